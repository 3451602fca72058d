#include "platform/ui/NibAttributes.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"

namespace plat {
namespace {

using Json = nlohmann::ordered_json;

const Json& asJson(const void* p) { return *static_cast<const Json*>(p); }

// Accepts an array of minCount to maxCount numbers, integers converted to double. With the range 3
// to 4, [1, 0.5, 0] gives {1, 0.5, 0}, while [1, "a", 0] or five numbers gives nullopt.
std::optional<std::vector<double>> numbers(const Json& v, std::size_t minCount, std::size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return std::nullopt;
    std::vector<double> out;
    for (auto& x : v) {
        if (!x.is_number()) return std::nullopt;
        out.push_back(x.get<double>());
    }
    return out;
}

// Splits on '|' and ORs each part's bit onto Normal. "highlighted|selected" gives
// Highlighted|Selected, and "normal" gives Normal. Any unknown part rejects the whole name, and so
// does an empty part from "", "a||b" or a trailing '|'.
std::optional<ControlState> stateNamed(const std::string& name) {
    auto bits = static_cast<std::uint32_t>(ControlState::Normal);
    std::size_t start = 0;
    // The test is <= so that a trailing '|' produces a final empty part, which is then rejected.
    while (start <= name.size()) {
        auto end = name.find('|', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "highlighted")
            bits |= static_cast<std::uint32_t>(ControlState::Highlighted);
        else if (part == "disabled")
            bits |= static_cast<std::uint32_t>(ControlState::Disabled);
        else if (part == "selected")
            bits |= static_cast<std::uint32_t>(ControlState::Selected);
        else if (part != "normal")
            return std::nullopt;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return static_cast<ControlState>(bits);
}

}  // namespace

NibAttributes::NibAttributes(const void* node, std::string fileName, NibOwner* owner, Object* ownerObject)
    : node_(node), fileName_(std::move(fileName)), owner_(owner), ownerObject_(ownerObject) {}

// An empty key answers the node itself; perState() relies on this for a plain value. A node that
// is not an object has no keys.
const void* NibAttributes::value(const std::string& key) const {
    const Json& node = asJson(node_);
    if (key.empty()) return &node;
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

bool NibAttributes::has(const std::string& key) const { return value(key) != nullptr; }

void NibAttributes::warn(const std::string& what) const { Log::line(fileName_ + ": " + what); }

std::optional<std::string> NibAttributes::string(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    warn("\"" + key + "\" should be a text");
    return std::nullopt;
}

std::optional<double> NibAttributes::number(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    warn("\"" + key + "\" should be a number");
    return std::nullopt;
}

// Only JSON integers are accepted (signed or unsigned), so 12.0 is rejected as not a whole number.
std::optional<long> NibAttributes::integer(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<long>();
    warn("\"" + key + "\" should be a whole number");
    return std::nullopt;
}

std::optional<bool> NibAttributes::boolean(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    warn("\"" + key + "\" should be true or false");
    return std::nullopt;
}

// Accepts a name known to Color::fromName, [r, g, b] or [r, g, b, a] (alpha defaults to 1), or an
// object with an optional numeric "alpha" plus "white" or "rgb255" (exactly three numbers).
// "white" wins when both are present. For example, {"rgb255": [255, 128, 0], "alpha": 0.5} gives
// Color::rgb255(255, 128, 0, 0.5).
std::optional<Color> NibAttributes::color(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_string()) {
        if (auto c = Color::fromName(v->get<std::string>())) return c;
    } else if (auto n = numbers(*v, 3, 4)) {
        return Color((*n)[0], (*n)[1], (*n)[2], n->size() == 4 ? (*n)[3] : 1.0);
    } else if (v->is_object()) {
        // A non-numeric "alpha" is ignored without a warning, and 1.0 is used.
        double alpha = v->contains("alpha") && (*v)["alpha"].is_number() ? (*v)["alpha"].get<double>() : 1.0;
        if (v->contains("white") && (*v)["white"].is_number())
            return Color::white((*v)["white"].get<double>(), alpha);
        if (v->contains("rgb255"))
            if (auto c = numbers((*v)["rgb255"], 3, 3))
                return Color::rgb255((*c)[0], (*c)[1], (*c)[2], alpha);
    }
    warn("\"" + key + "\" is not a colour");
    return std::nullopt;
}

std::optional<Rect> NibAttributes::rect(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (auto n = numbers(*v, 4, 4)) return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
    warn("\"" + key + "\" should be [x, y, width, height]");
    return std::nullopt;
}

std::optional<Size> NibAttributes::size(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (auto n = numbers(*v, 2, 2)) return Size{(*n)[0], (*n)[1]};
    warn("\"" + key + "\" should be [width, height]");
    return std::nullopt;
}

std::optional<Point> NibAttributes::point(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (auto n = numbers(*v, 2, 2)) return Point{(*n)[0], (*n)[1]};
    warn("\"" + key + "\" should be [x, y]");
    return std::nullopt;
}

std::optional<EdgeInsets> NibAttributes::insets(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (auto n = numbers(*v, 4, 4)) return EdgeInsets{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
    warn("\"" + key + "\" should be [top, left, bottom, right]");
    return std::nullopt;
}

// A bare number gives the system font at that size. In the object form "size" must be numeric, and
// a missing or non-boolean "bold" counts as not bold.
std::optional<Font> NibAttributes::font(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_number()) return Font::systemFontOfSize(v->get<double>());
    if (v->is_object() && v->contains("size") && (*v)["size"].is_number()) {
        bool bold = v->contains("bold") && (*v)["bold"].is_boolean() && (*v)["bold"].get<bool>();
        return Font((*v)["size"].get<double>(), bold);
    }
    warn("\"" + key + "\" should be a size or {\"size\": n, \"bold\": true}");
    return std::nullopt;
}

// A value of the wrong kind is warned about through string(); an absent key gives nullptr.
std::shared_ptr<Image> NibAttributes::image(const std::string& key) const {
    auto name = string(key);
    return name ? Image::imageNamed(*name) : nullptr;
}

// Any non-string element rejects the whole list. An empty array gives an empty list.
std::optional<std::vector<std::string>> NibAttributes::stringList(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return std::nullopt;
    if (v->is_array()) {
        std::vector<std::string> out;
        for (auto& x : *v) {
            if (!x.is_string()) break;
            out.push_back(x.get<std::string>());
        }
        if (out.size() == v->size()) return out;
    }
    warn("\"" + key + "\" should be a list of texts");
    return std::nullopt;
}

// An object whose every key is a state name gives one entry per key, in file order (ordered_json).
// An empty object, an object with any other key, or a non-object becomes the single Normal entry.
// For example, {"normal": "Go", "highlighted": "Stop"} gives two entries, while {"size": 12} gives
// one Normal entry, so a font object is not mistaken for a state map.
std::vector<std::pair<ControlState, NibAttributes>> NibAttributes::perState(const std::string& key) const {
    std::vector<std::pair<ControlState, NibAttributes>> out;
    auto* v = static_cast<const Json*>(value(key));
    if (!v) return out;
    if (v->is_object() && !v->empty()) {
        std::vector<std::pair<ControlState, NibAttributes>> states;
        for (auto it = v->begin(); it != v->end(); ++it) {
            auto state = stateNamed(it.key());
            if (!state) {
                states.clear();
                break;
            }
            states.emplace_back(*state, NibAttributes(&it.value(), fileName_, owner_, ownerObject_));
        }
        if (!states.empty()) return states;
    }
    out.emplace_back(ControlState::Normal, NibAttributes(v, fileName_, owner_, ownerObject_));
    return out;
}

// A value that is not an object answers nullopt without a warning.
std::optional<NibAttributes> NibAttributes::child(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    if (!v || !v->is_object()) return std::nullopt;
    return NibAttributes(v, fileName_, owner_, ownerObject_);
}

// Only the exact string "owner" counts.
bool NibAttributes::connectsToOwner(const std::string& key) const {
    auto* v = static_cast<const Json*>(value(key));
    return v && v->is_string() && v->get<std::string>() == "owner";
}

}  // namespace plat
