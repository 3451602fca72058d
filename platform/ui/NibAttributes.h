#pragma once
// Read access to the attributes of one view node of an interface file, for View::applyNibAttributes.
// Each getter answers none when the key is absent or of the wrong kind (the loader logs the latter).
// Value forms are described in NIB_FORMAT.md.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/Object.h"

namespace plat {

class NibAttributes {
  public:
    // node is a JSON object of the file (kept opaque here); owner is the object outlets bind to.
    NibAttributes(const void* node, std::string fileName, NibOwner* owner, Object* ownerObject);

    bool has(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    std::optional<long> integer(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<Color> color(const std::string& key) const;
    std::optional<Rect> rect(const std::string& key) const;
    std::optional<Size> size(const std::string& key) const;
    std::optional<Point> point(const std::string& key) const;
    std::optional<EdgeInsets> insets(const std::string& key) const;
    std::optional<Font> font(const std::string& key) const;
    std::shared_ptr<Image> image(const std::string& key) const;
    std::optional<std::vector<std::string>> stringList(const std::string& key) const;
    // A per-state map such as {"normal": ..., "highlighted": ...}, with its values as attribute nodes.
    // A plain value (not a map) counts as the normal state.
    std::vector<std::pair<ControlState, NibAttributes>> perState(const std::string& key) const;
    // The attribute as a node of its own, e.g. for {"key": {"size": 12}}.
    std::optional<NibAttributes> child(const std::string& key) const;

    // True when the key's value is "owner": the attribute connects to the file's owner.
    bool connectsToOwner(const std::string& key) const;
    // The owner as the interface it is connected as (nullptr when it is not one; logged).
    template <class Interface>
    Interface* ownerAs(const std::string& key) const {
        if (!connectsToOwner(key)) return nullptr;
        return ownerCast<Interface>(key);
    }

    // The owner as Interface when it is one, without complaint (nullptr otherwise).
    template <class Interface>
    Interface* ownerIfIs() const {
        Interface* typed = nullptr;
        if (ownerObject_) typed = dynamic_cast<Interface*>(ownerObject_);
        if (!typed && owner_) typed = dynamic_cast<Interface*>(owner_);
        return typed;
    }

    NibOwner* owner() const { return owner_; }
    Object* ownerObject() const { return ownerObject_; }
    const std::string& fileName() const { return fileName_; }
    // Logs a problem with this node ("<file>: <what>").
    void warn(const std::string& what) const;

  private:
    template <class Interface>
    Interface* ownerCast(const std::string& key) const {
        Interface* typed = nullptr;
        if (ownerObject_) typed = dynamic_cast<Interface*>(ownerObject_);
        if (!typed && owner_) typed = dynamic_cast<Interface*>(owner_);
        if (!typed) warn("owner does not take the connection \"" + key + "\"");
        return typed;
    }
    // Value at key as an opaque JSON pointer, nullptr when absent.
    const void* value(const std::string& key) const;

    const void* node_;
    std::string fileName_;
    NibOwner* owner_;
    Object* ownerObject_;
};

}  // namespace plat
