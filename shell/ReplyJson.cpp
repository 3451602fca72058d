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

std::vector<const ReplyJson::Json*> ReplyJson::keyedRows(const Json& object, const std::string& listKey,
                                                         const std::string& rowKey) {
    std::vector<const Json*> rows;
    for (const Json& row : plat::Json::rows(object, listKey)) {
        if (!plat::Json::text(row, rowKey).value_or("").empty()) rows.push_back(&row);
    }
    return rows;
}

const ReplyJson::Json* ReplyJson::object(const Json& object, const std::string& key) {
    const Json* value = plat::Json::member(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

std::vector<const ReplyJson::Json*> ReplyJson::objectRowsLastFirst(const Json& object, const std::string& key) {
    const Json& rows = plat::Json::rows(object, key);
    std::vector<const Json*> out;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->is_object()) out.push_back(&*it);
    }
    return out;
}
