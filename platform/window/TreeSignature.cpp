/*
 * Folds what a window would show into one 64-bit FNV-1a hash. visit walks the view tree depth
 * first, adding each view's type and hidden flag and, for shown views, geometry, colours, layer
 * settings, text and per-type state. of() lays the window out first, then adds the top alert's
 * texts and the first responder's address. Since type hashes and addresses go in as raw values,
 * two signatures are comparable only within one run.
 */
#include "platform/window/TreeSignature.h"

#include <cstring>
#include <string>
#include <typeinfo>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

// FNV-1a: fast, and collisions only cost a missed frame until the next change.
class Hasher {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // Each byte is XORed in, then multiplied, so the same bytes in another order give
            // another value.
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    // Doubles go in by bit pattern, so 0.0 and -0.0 hash differently.
    void number(double v) { bytes(&v, sizeof v); }
    void number(std::uint64_t v) { bytes(&v, sizeof v); }
    void flag(bool v) { number(static_cast<std::uint64_t>(v)); }
    void text(const std::string& s) {
        // The length goes first, so "ab"+"c" and "a"+"bc" differ.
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
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void visit(Hasher& h, const View& view) {
    h.number(static_cast<std::uint64_t>(typeid(view).hash_code()));
    h.flag(view.isHidden());
    // A hidden view adds only its type and flag; changes inside its subtree leave the signature
    // unchanged.
    if (view.isHidden()) return;
    h.rect(view.frame());
    h.rect(view.bounds());
    h.number(view.alpha());
    h.colour(view.backgroundColor());
    h.number(view.layer().cornerRadius());
    h.number(view.layer().borderWidth());
    h.colour(view.layer().borderColor());
    h.flag(view.layer().masksToBounds());
    h.text(view.displayedText());
    if (auto* control = dynamic_cast<const Control*>(&view)) {
        h.number(static_cast<std::uint64_t>(control->state()));
    }
    if (auto* label = dynamic_cast<const Label*>(&view)) h.colour(label->currentTextColor());
    if (auto* field = dynamic_cast<const TextField*>(&view)) {
        h.text(field->text());
        h.text(field->placeholder());
        h.flag(field->isEditing());
    }
    if (auto* textView = dynamic_cast<const TextView*>(&view)) h.flag(textView->isEditing());
    if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        h.flag(cell->isSelected());
        h.flag(cell->isHighlighted());
    }
    // Null subviews are counted but not visited.
    h.number(static_cast<std::uint64_t>(view.subviews().size()));
    for (const auto& sub : view.subviews()) {
        if (sub) visit(h, *sub);
    }
}

}  // namespace

std::uint64_t TreeSignature::of(Window& window) {
    // Layout comes first, so pending layout changes show in the frames hashed.
    window.layoutIfNeeded();
    Hasher h;
    visit(h, window);
    const auto& alerts = Application::shared().openAlerts();
    h.number(static_cast<std::uint64_t>(alerts.size()));
    // Alerts below the top one count only through the alert count.
    if (!alerts.empty() && alerts.back()) {
        h.text(alerts.back()->title());
        h.text(alerts.back()->message());
        for (const auto& title : alerts.back()->buttonTitles()) h.text(title);
    }
    const View* responder = window.firstResponder();
    // The address counts, so moving focus between two views changes the signature even when
    // nothing else does.
    h.bytes(&responder, sizeof responder);
    return h.value();
}

}  // namespace plat
