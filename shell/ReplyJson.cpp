#include "shell/ReplyJson.h"

#include "platform/foundation/Log.h"

ReplyJson::Json ReplyJson::parse(const std::string& reply) {
    Json json = Json::parse(reply, nullptr, false);
    if (json.is_discarded()) {
        plat::Log::line("JSON解析失败jsonData");
        return Json::object();
    }
    return json;
}

namespace {
const ReplyJson::Json* member(const ReplyJson::Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

std::optional<std::string> ReplyJson::text(const Json& object, const std::string& key) {
    const Json* value = member(object, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) return value->dump();
    return std::nullopt;
}

std::string ReplyJson::textOrEmpty(const Json& object, const std::string& key) {
    return text(object, key).value_or("");
}

const ReplyJson::Json* ReplyJson::object(const Json& object, const std::string& key) {
    const Json* value = member(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

const ReplyJson::Json* ReplyJson::array(const Json& object, const std::string& key) {
    const Json* value = member(object, key);
    return value != nullptr && value->is_array() ? value : nullptr;
}
