#pragma once
// What one automation command answers: success with the reply's extra members, or a failure with a
// message meant for the person who wrote the script. Members keep the order they were given in, after
// "ok", so a reply reads as it was built.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace plat {

class AutomationResult {
  public:
    // fields must be a JSON object; its members go into the reply beside "ok".
    static AutomationResult success(nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
        return AutomationResult(true, {}, std::move(fields));
    }
    static AutomationResult failure(std::string error) {
        return AutomationResult(false, std::move(error), nlohmann::ordered_json::object());
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const nlohmann::ordered_json& fields() const { return fields_; }

    // {"ok":true, ...fields} or {"ok":false,"error":"..."}.
    nlohmann::ordered_json reply() const {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["ok"] = ok_;
        if (!ok_) {
            out["error"] = error_;
            return out;
        }
        for (const auto& [key, value] : fields_.items()) {
            if (key != "ok") out[key] = value;
        }
        return out;
    }

  private:
    AutomationResult(bool ok, std::string error, nlohmann::ordered_json fields)
        : ok_(ok), error_(std::move(error)), fields_(std::move(fields)) {}

    bool ok_;
    std::string error_;
    nlohmann::ordered_json fields_;
};

}  // namespace plat
