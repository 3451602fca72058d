#pragma once
// The courier API: checks a signed request and answers its service. Every reply is one JSON
// object {"code", "message", "data"}; success is code "1000" with message "成功", and every
// refusal has another code and another message, so it fails whichever test a screen applies.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/CourierStore.h"

namespace courier {

struct ApiReply {
    int status = 200;     // HTTP status
    std::string service;  // the service code when it is one of ours, else ""
    std::string code;     // the reply's "code"
    std::string body;     // the JSON text
};

class CourierServices {
  public:
    struct Settings {
        std::string appCode;
        std::string digestSecret;
        int passwordIterations = 100'000;
        std::function<std::int64_t()> clock;
        // Where the SMS codes go: the stand-in has no SMS gateway.
        std::function<void(std::string_view)> log;
    };

    CourierServices(CourierStore& store, Settings settings);

    // The path every request goes to.
    static constexpr char kPath[] = "/qelk-server/api/customerAppApi.do";

    // Answers the request target (path and query, as received).
    ApiReply handle(std::string_view target);
    // Answers one service whose request has already been checked (params: the JSON object).
    nlohmann::ordered_json answer(std::string_view service, const nlohmann::json& params);

  private:
    using Json = nlohmann::ordered_json;

    Json appUser(const nlohmann::json& params);
    Json sendIdentifyCode(const nlohmann::json& params);
    Json checkIdentifyCode(const nlohmann::json& params);
    Json track(const nlohmann::json& params);
    Json appOrder(const nlohmann::json& params);
    Json appOrderQuery(const nlohmann::json& params);
    Json senderAddressBook(const nlohmann::json& params);
    // The address book's operations, after senderAddressBook has checked the request's common members.
    Json queryAddresses(const std::string& customer);
    Json addAddress(const std::string& customer, const nlohmann::json& book);
    Json updateAddress(const std::string& customer, const nlohmann::json& book);
    Json deleteAddress(const std::string& customer, const std::string& id);
    Json complaint(const nlohmann::json& params);
    Json siteQuery(const nlohmann::json& params);
    Json expressAgingQuery(const nlohmann::json& params);

    std::int64_t now() const { return settings_.clock(); }

    CourierStore& store_;
    Settings settings_;
};

}  // namespace courier
