/*
 * Wraps plat::Json so that failures become empty values: a bad parse becomes an empty object, a
 * missing text becomes "", and a member that is not an object becomes nullptr. A list becomes its
 * usable rows in reverse order.
 */
#include "shell/ReplyJson.h"

#include "platform/foundation/Log.h"

ReplyJson::Json ReplyJson::parse(const std::string& reply) {
    if (auto json = plat::Json::parse(reply)) return std::move(*json);
    plat::Log::line("JSON解析失败jsonData");
    return Json::object();
}

std::string ReplyJson::textOrEmpty(const Json& object, const std::string& key) {
    return plat::Json::text(object, key).value_or("");
}

const ReplyJson::Json* ReplyJson::object(const Json& object, const std::string& key) {
    const Json* value = plat::Json::member(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

std::vector<const ReplyJson::Json*> ReplyJson::rowsLastFirst(const Json& list, const std::string& rowKey) {
    std::vector<const Json*> rows;
    if (!list.is_array()) return rows;
    // Walks the array backward so the last element comes first; for example, [a, 5, b] with no
    // rowKey gives pointers to b and then a. The pointers point into `list`, so they stay valid
    // only while it lives unchanged.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->is_object()) continue;
        if (!rowKey.empty() && textOrEmpty(*it, rowKey).empty()) continue;
        rows.push_back(&*it);
    }
    return rows;
}
