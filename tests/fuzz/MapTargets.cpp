// Fuzz targets of the map-service answers (place search, reverse geocode) and the store lookup. Their
// transfers go through HttpGet, which hands on any UTF-8 text of a 2xx answer; the targets hand the
// input to the same readers and screens the same way.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/MorViewController.h"
#include "account/StoreSettings.h"
#include "parcel/NearbyLocationViewController.h"
#include "platform/foundation/Utf8.h"
#include "platform/map/MapView.h"
#include "platform/map/SearchClient.h"
#include "platform/ui/Label.h"
#include "shell/LocateMeSession.h"
#include "tests/fuzz/FuzzKit.h"

namespace fuzz {
namespace {

std::optional<std::string> fetched(const std::string& input) {
    // Bytes that are not UTF-8 give none: the screens are then handed no text, and the Reply built
    // from "" expects nothing.
    if (!plat::Utf8::isValid(input)) return std::nullopt;
    return input;
}

// The places a search answer names: an "ok" status, and rows that are objects with numeric positions.
std::vector<const Reply::Json*> placesOf(const Reply& reply) {
    std::vector<const Reply::Json*> out;
    // {"status":"ok","places":[{"lat":1,"lng":2},{"lat":"1"}]} names one place: the second row's
    // lat is text and it has no lng.
    if (reply.textOr("status") != "ok") return out;
    for (const Reply::Json* row : reply.rows("places")) {
        if (!row->is_object()) continue;
        auto lat = row->find("lat");
        auto lng = row->find("lng");
        if (lat == row->end() || lng == row->end() || !lat->is_number() || !lng->is_number()) continue;
        out.push_back(row);
    }
    return out;
}

const Reply::Json* addressOf(const Reply& reply) {
    const Reply::Json* address = reply.member("address");
    // Requires both an "ok" status and an object "address"; an address of any other kind counts as
    // none.
    return reply.textOr("status") == "ok" && address && address->is_object() ? address : nullptr;
}

plat::MapView* mapIn(plat::View& view) {
    // The search is depth-first with the view itself first, so the first map found in child order
    // wins.
    if (auto* map = dynamic_cast<plat::MapView*>(&view)) return map;
    for (const auto& child : view.subviews()) {
        if (auto* map = mapIn(*child)) return map;
    }
    return nullptr;
}

// The nearby-sites map: pins for the places of a search, the address of the fix on its label.
class NearbyTarget : public Target {
  public:
    NearbyTarget() : screen_(std::make_shared<NearbyLocationViewController>()), client_("fuzzkey", nullptr) {
        world_.showInStack(screen_);
        // Found once and reused for every input. It points into the screen's views, which live as
        // long as screen_.
        map_ = mapIn(*screen_->view());
        require(map_ != nullptr, "the nearby screen has no map");
    }

    void run(const std::string& input) override {
        const auto text = fetched(input);
        // A non-UTF-8 input becomes an empty Reply, so both expected lists are empty and no place
        // or address may be read.
        const Reply reply(text.value_or(""));

        const std::vector<plat::Place> places =
            text ? plat::SearchClient::readPlaces(*text) : std::vector<plat::Place>();
        const auto expected = placesOf(reply);
        require(places.size() == expected.size(), "read " + std::to_string(places.size()) + " places for " +
                                                      std::to_string(expected.size()) + " place objects");
        for (std::size_t i = 0; i < places.size(); ++i) {
            // Latitudes are compared exactly: both sides come from the same number in the same
            // text.
            require(places[i].name == Reply::textOf(*expected[i], "name").value_or("") &&
                        places[i].location.latitude == (*expected[i])["lat"].get<double>(),
                    "place " + std::to_string(i) + " is not the answer's");
        }
        const std::size_t pinsBefore = map_->annotations().size();
        screen_->onPlaceSearchDone(client_, plat::PlaceAroundRequest(), places);
        // No places leaves the pins as they were. Otherwise there is one pin per place: 3 pins and
        // an answer with 2 places must leave 2.
        require(map_->annotations().size() == (places.empty() ? pinsBefore : places.size()),
                "the map shows " + std::to_string(map_->annotations().size()) + " pins for " +
                    std::to_string(places.size()) + " places");
        const plat::MapRegion& region = map_->region();
        require(std::isfinite(region.center.latitude) && std::isfinite(region.center.longitude) &&
                    std::isfinite(region.latitudeDelta) && std::isfinite(region.longitudeDelta),
                "the map region is not finite after the pins");

        const auto address = text ? plat::SearchClient::readReGeocode(*text) : std::nullopt;
        const Reply::Json* expectedAddress = addressOf(reply);
        require(address.has_value() == (expectedAddress != nullptr),
                "an address was read from an answer without one");
        // Read first, because an answer without an address must leave the label unchanged.
        const std::string before = screen_->address()->text();
        screen_->onReGeocodeSearchDone(client_, plat::ReGeocodeRequest(), address);
        const std::string expectedText =
            expectedAddress ? Reply::textOf(*expectedAddress, "formatted").value_or("") : before;
        require(screen_->address()->text() == expectedText, "the address label is not the answer's address");
        // Closes whatever the callbacks opened, so alerts do not pile up across runs.
        world_.takeAlerts();
    }

  private:
    // Members are built in declaration order, so world_ and its harness exist before screen_ is
    // created and shown, and they outlive it.
    World world_;
    std::shared_ptr<NearbyLocationViewController> screen_;
    plat::SearchClient client_;
    plat::MapView* map_ = nullptr;
};

// Locate-me of the forms: the area text handed to the form comes from an answer with an address.
class LocateTarget : public Target {
  public:
    LocateTarget() : client_("fuzzkey", nullptr) {
        session_ = LocateMeSession::start(
            {320, 480}, [this](const LocateMeSession::Result& address) { found_ = address; });
    }

    void run(const std::string& input) override {
        const auto text = fetched(input);
        const Reply reply(text.value_or(""));
        // Cleared so that a result left by the previous input cannot satisfy this one's check.
        found_.reset();
        session_->onReGeocodeSearchDone(client_, plat::ReGeocodeRequest(),
                                        text ? plat::SearchClient::readReGeocode(*text) : std::nullopt);
        const Reply::Json* expected = addressOf(reply);
        require(found_.has_value() == (expected != nullptr),
                "the form was handed an address the answer does not hold");
        if (!found_) return;
        // A missing part reads as "", so province A, city B and no district must give "A B " with
        // its trailing space.
        require(found_->areaText() == Reply::textOf(*expected, "province").value_or("") + " " +
                                          Reply::textOf(*expected, "city").value_or("") + " " +
                                          Reply::textOf(*expected, "district").value_or(""),
                "the area handed to the form is not the answer's");
    }

  private:
    // Declared first so that the world exists before the session starts and is torn down after it.
    World world_;
    plat::SearchClient client_;
    std::shared_ptr<LocateMeSession> session_;
    std::optional<LocateMeSession::Result> found_;
};

// The store check of the more tab: the new-version alert only for a store text that names a version
// other than the installed one.
class StoreTarget : public Target {
  public:
    StoreTarget() {
        // The check of the tab's first load finds nothing there.
        StoreSettings settings = StoreSettings::defaults();
        settings.lookupAddress = "http://127.0.0.1:1/lookup?id=";
        StoreSettings::set(settings);
        screen_ = std::make_shared<MorViewController>();
        world_.harness().show(screen_);
        // Discards whatever alert the first load left, so the first input starts with none open.
        world_.takeAlerts();
    }
    ~StoreTarget() override { StoreSettings::set(StoreSettings::defaults()); }

    void run(const std::string& input) override {
        const auto text = fetched(input);
        // Only this exact spelling, without spaces, counts as an unknown app; for it,
        // checkAppUpdate is not called at all.
        const bool unknownApp = text && text->find("\"resultCount\":0") != std::string::npos;
        if (text && !unknownApp) screen_->checkAppUpdate(*text);
        const auto alerts = world_.takeAlerts();

        std::optional<std::string> named;
        if (text && !unknownApp) {
            const std::string marker = "\"version\":";
            const std::size_t at = text->find(marker);
            // The expected version is the text from the first "version": to the next comma, quotes
            // removed. {"version":"2.1","n":1} gives 2.1, and "version":3} with no later comma
            // gives none.
            const std::size_t comma = at == std::string::npos ? at : text->find(',', at + marker.size());
            if (comma != std::string::npos) {
                named = text->substr(at + marker.size(), comma - at - marker.size());
                std::erase(*named, '"');
            }
        }
        if (!named || *named == screen_->version()) {
            require(alerts.empty(), "a store text naming no other version showed an alert");
            return;
        }
        // Exactly one alert with this message, and the screen's flag set to 1.
        require(alerts.size() == 1 && alerts[0] == "新版本" + *named + " 已发布！" && screen_->flag() == 1,
                "a store text naming version " + *named + " did not offer it once");
    }

  private:
    World world_;
    std::shared_ptr<MorViewController> screen_;
};

// These run at static initialisation, so the three names are in the registry before main reads it.
const Registrar nearby("nearby_map", [] { return std::make_unique<NearbyTarget>(); });
const Registrar locate("locate_me", [] { return std::make_unique<LocateTarget>(); });
const Registrar store("store_lookup", [] { return std::make_unique<StoreTarget>(); });

}  // namespace
}  // namespace fuzz
