/*
 * Computes a 64-bit fingerprint of a view by feeding a small FNV-1a hasher the view's dynamic
 * type, bounds, background, layer style and content mode, and then the fields of each UI class the
 * view turns out to be. The helpers in the anonymous namespace each take the one shared Hasher and
 * append their fields, and viewLook() calls them in a fixed order. The value depends on the order
 * of every call, so moving, adding or removing a field changes the fingerprint of every view.
 */
#include "platform/render/ViewLook.h"

#include <string>
#include <typeinfo>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace plat {
namespace {

// FNV-1a: fast, and a collision only costs one missed redraw of that view.
class Hasher {
  public:
    // Each byte is XORed into the state and the state is then multiplied, so the same bytes in
    // another order give another value.
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    // The raw bit pattern is hashed, so 0.0 and -0.0 give different fingerprints.
    void number(double v) { bytes(&v, sizeof v); }
    void number(std::uint64_t v) { bytes(&v, sizeof v); }
    template <typename Enum>
    void choice(Enum v) {
        number(static_cast<std::uint64_t>(v));
    }
    void flag(bool v) { number(static_cast<std::uint64_t>(v)); }
    void text(const std::string& s) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // hashes differently from "a" then "bc".
        number(static_cast<std::uint64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void rect(const Rect& r) {
        number(r.x());
        number(r.y());
        number(r.width());
        number(r.height());
    }
    void colour(const Color& c) {
        number(c.r());
        number(c.g());
        number(c.b());
        number(c.a());
    }
    void colour(const std::optional<Color>& c) {
        // The presence flag keeps an unset colour apart from every set one, a fully transparent
        // one included.
        flag(c.has_value());
        if (c) colour(*c);
    }
    void font(const Font& f) {
        number(f.pointSize());
        flag(f.isBold());
    }
    void image(const Image* i) {
        flag(i != nullptr);
        // An image counts only by its file path, so different contents under the same path give
        // the same fingerprint.
        if (i) text(i->path().string());
    }
    void insets(const EdgeInsets& e) {
        number(e.top);
        number(e.left);
        number(e.bottom);
        number(e.right);
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void label(Hasher& h, const Label& l) {
    h.text(l.text());
    h.font(l.font());
    h.colour(l.currentTextColor());
    h.choice(l.textAlignment());
    h.number(static_cast<std::uint64_t>(l.numberOfLines()));
    h.choice(l.lineBreakMode());
    h.flag(l.isEnabled());
    h.number(l.minimumFontSize());
}

void imageView(Hasher& h, const ImageView& v) {
    h.image(v.currentImage().get());
    // A button's image is drawn darker while pressed and paler while disabled.
    if (auto* button = dynamic_cast<const Button*>(v.superview()); button && &button->imageView() == &v) {
        h.flag(button->isHighlighted() && button->adjustsImageWhenHighlighted());
        h.flag(!button->isEnabled() && button->adjustsImageWhenDisabled());
    }
}

void textField(Hasher& h, const TextField& f) {
    h.text(f.text());
    h.text(f.placeholder());
    h.colour(f.placeholderColor());
    h.font(f.font());
    h.colour(f.textColor());
    h.choice(f.textAlignment());
    h.flag(f.isSecureTextEntry());
    h.choice(f.borderStyle());
    h.flag(f.isEditing());
}

void textView(Hasher& h, const TextView& v) {
    h.text(v.text());
    h.font(v.font());
    h.colour(v.textColor());
    h.choice(v.textAlignment());
    h.flag(v.isEditing());
    // The content height is hashed too, so text that changes the height of the scrollable area
    // counts as a change.
    h.number(v.contentSize().height);
}

void pageControl(Hasher& h, const PageControl& p) {
    h.number(static_cast<std::uint64_t>(p.numberOfPages()));
    h.number(static_cast<std::uint64_t>(p.currentPage()));
    h.flag(p.hidesForSinglePage());
    h.colour(p.pageIndicatorTintColor());
    h.colour(p.currentPageIndicatorTintColor());
}

void navigationBar(Hasher& h, const NavigationBar& b) {
    h.image(b.backgroundImage().get());
    h.colour(b.barTintColor());
    h.choice(b.barStyle());
}

void tableView(Hasher& h, const TableView& t) {
    h.choice(t.separatorStyle());
    h.colour(t.separatorColor());
    h.insets(t.separatorInset());
}

void tableViewCell(Hasher& h, const TableViewCell& c) {
    h.flag(c.isSelected());
    h.flag(c.isHighlighted());
    h.choice(c.selectionStyle());
    h.choice(c.accessoryType());
}

}  // namespace

std::uint64_t viewLook(const View& view) {
    Hasher h;
    // The class's hash code keeps apart views of different classes whose hashed fields are all
    // equal.
    h.number(static_cast<std::uint64_t>(typeid(view).hash_code()));
    h.rect(view.bounds());
    h.colour(view.backgroundColor());
    const Layer& layer = view.layer();
    h.number(layer.cornerRadius());
    h.number(layer.borderWidth());
    h.colour(layer.borderColor());
    h.flag(layer.masksToBounds());
    h.choice(view.contentMode());
    // These checks are independent, not else-if: a view matching several of the classes adds every
    // matching part, in this order.
    if (auto* control = dynamic_cast<const Control*>(&view)) h.choice(control->state());
    if (auto* l = dynamic_cast<const Label*>(&view)) label(h, *l);
    if (auto* i = dynamic_cast<const ImageView*>(&view)) imageView(h, *i);
    // A button adds its current background image and the rectangle its backgroundRectForBounds()
    // gives for its present bounds.
    if (auto* b = dynamic_cast<const Button*>(&view)) {
        h.image(b->currentBackgroundImage().get());
        h.rect(b->backgroundRectForBounds(b->bounds()));
    }
    if (auto* f = dynamic_cast<const TextField*>(&view)) textField(h, *f);
    if (auto* t = dynamic_cast<const TextView*>(&view)) textView(h, *t);
    if (auto* s = dynamic_cast<const Switch*>(&view)) h.flag(s->isOn());
    if (auto* p = dynamic_cast<const PageControl*>(&view)) pageControl(h, *p);
    if (auto* b = dynamic_cast<const NavigationBar*>(&view)) navigationBar(h, *b);
    if (auto* t = dynamic_cast<const TableView*>(&view)) tableView(h, *t);
    if (auto* c = dynamic_cast<const TableViewCell*>(&view)) tableViewCell(h, *c);
    return h.value();
}

}  // namespace plat
