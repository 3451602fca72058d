/*
 * Keeps the permission state for the whole process in one function-local static, so every
 * LocationManager and the static calls read and change the same status, prompt answer and request
 * log; request is the one path by which a status gets decided.
 */
#include "platform/map/LocationManager.h"

namespace plat {
namespace {

struct State {
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    bool grants = true;
    std::vector<std::string> requests;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

AuthorizationStatus LocationManager::authorizationStatus() { return state().status; }

bool LocationManager::isAuthorized() {
    return state().status == AuthorizationStatus::AuthorizedAlways ||
           state().status == AuthorizationStatus::AuthorizedWhenInUse;
}

void LocationManager::requestAlwaysAuthorization() {
    request("always", AuthorizationStatus::AuthorizedAlways);
}

void LocationManager::requestWhenInUseAuthorization() {
    request("whenInUse", AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationManager::requestForMapView() { request("whenInUse", AuthorizationStatus::AuthorizedWhenInUse); }

void LocationManager::request(const char* kind, AuthorizationStatus granted) {
    State& s = state();
    s.requests.emplace_back(kind);
    // Every request is logged, but only one made while undecided sets a status; later ones, or any
    // after setAuthorizationStatus, leave it as it is.
    if (s.status != AuthorizationStatus::NotDetermined) return;
    s.status = s.grants ? granted : AuthorizationStatus::Denied;
}

void LocationManager::setPromptAnswer(bool grants) { state().grants = grants; }

void LocationManager::setAuthorizationStatus(AuthorizationStatus status) { state().status = status; }

std::vector<std::string> LocationManager::requests() { return state().requests; }

void LocationManager::reset() { state() = State{}; }

}  // namespace plat
