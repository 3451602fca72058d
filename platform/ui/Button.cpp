/*
 * Stores the title, title colour, image and background image in maps keyed by ControlState. lookup
 * resolves the current state by trying the exact state, then Selected for
 * highlighted-and-selected, then Normal. Every setter and every state change calls refresh, which
 * copies the resolved values into the title label and image view subviews and marks the button for
 * layout and display. layoutSubviews insets the bounds to a content rect, then places the image
 * just left of the title. The pair is centred horizontally and each part centred vertically.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/NibAttributes.h"

namespace plat {

Button::Button(ButtonType type) : Button(Rect{}, type) {}

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    // Defaults: a 15-point system font with centred text, and an image shown at the centre of its
    // view.
    titleLabel_->setFont(Font::systemFontOfSize(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_->setContentMode(ContentMode::Center);
    View::addSubview(imageView_);
    View::addSubview(titleLabel_);
    // Runs once so the subviews match the empty maps from the start: no title, default colour, no
    // image.
    refresh();
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

template <class T>
std::optional<T> Button::lookup(const std::map<ControlState, T>& map, ControlState state) {
    // Example: Highlighted with only a Normal title gives the Normal title; Disabled with no
    // entries at all gives nullopt.
    if (auto it = map.find(state); it != map.end()) return it->second;
    // A pressed selected button looks selected unless it has its own attributes.
    if (state == (ControlState::Highlighted | ControlState::Selected)) {
        if (auto it = map.find(ControlState::Selected); it != map.end()) return it->second;
    }
    if (auto it = map.find(ControlState::Normal); it != map.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    // nullopt removes the state's entry, so that state falls back to Normal again.
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
    return lookup(titleColors_, state);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    // Null images are never stored, since setImage erases the entry for them, so an empty lookup
    // maps to nullptr.
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

// Empty when neither the state nor the fallbacks have a title.
std::string Button::currentTitle() const { return titleForState(state()).value_or(""); }

Color Button::currentTitleColor() const {
    if (auto c = titleColorForState(state())) return *c;
    // With no colour set at any fallback, Custom buttons use white and every other type a fixed
    // RGB colour.
    return type_ == ButtonType::Custom ? Color::white() : Color::rgb255(0, 122, 255);
}

std::shared_ptr<Image> Button::currentImage() const { return imageForState(state()); }

std::shared_ptr<Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    // Insets affect only frames, so layout is marked and no refresh is needed.
    markNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleEdgeInsets_ = insets;
    markNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageEdgeInsets_ = insets;
    markNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    // The base class updates the state first, so refresh resolves the attributes of the new state.
    Control::setEnabled(enabled);
    refresh();
}

void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refresh();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refresh();
}

void Button::refresh() {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    // A new title or image changes the subviews' frames, hence the layout mark.
    markNeedsLayout();
    setNeedsDisplay();
}

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentEdgeInsets_); }

Rect Button::imageRectForContentRect(const Rect& content) const {
    auto image = currentImage();
    // Without an image, a zero-size rect at the content centre; layoutSubviews also hides the
    // image view.
    if (!image) return {content.midX(), content.midY(), 0, 0};
    Size is = image->size();
    // The image is clamped to the content; a negative content width counts as 0.
    is.width = std::min(is.width, std::max(0.0, content.width()));
    is.height = std::min(is.height, std::max(0.0, content.height()));
    std::string title = currentTitle();
    double tw = title.empty() ? 0 : titleLabel_->font().sizeOfText(title).width;
    // Example: content x 0, width 100, image 20, title 40 gives x = (100-20-40)/2 = 20, and the
    // title rect below starts at 40, right after the image.
    tw = std::min(tw, std::max(0.0, content.width() - is.width));
    double x = content.x() + (content.width() - is.width - tw) / 2;
    // The image insets are applied after centring, so they shift or shrink only the final rect.
    return Rect{x, content.midY() - is.height / 2, is.width, is.height}.inset(imageEdgeInsets_);
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    std::string title = currentTitle();
    if (title.empty()) return {content.midX(), content.midY(), 0, 0};
    auto image = currentImage();
    double iw = image ? std::min(image->size().width, std::max(0.0, content.width())) : 0;
    Size ts = titleLabel_->font().sizeOfText(title);
    // The title gets only the width the image leaves, so a long title is narrowed rather than
    // overlapping the image.
    ts.width = std::min(ts.width, std::max(0.0, content.width() - iw));
    ts.height = std::min(ts.height, std::max(0.0, content.height()));
    double x = content.x() + (content.width() - iw - ts.width) / 2 + iw;
    return Rect{x, content.midY() - ts.height / 2, ts.width, ts.height}.inset(titleEdgeInsets_);
}

void Button::layoutSubviews() {
    Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    imageView_->setHidden(!currentImage());
    titleLabel_->setFrame(titleRectForContentRect(content));
    titleLabel_->setHidden(currentTitle().empty());
}

Size Button::sizeThatFits(Size) const {
    // The offered size is ignored. The widths are summed and the larger height is taken, plus the
    // content insets. Title and image insets are not counted. Example: title 40x18, image 20x20,
    // insets 5 all round gives 70x30.
    Size ts = currentTitle().empty() ? Size{} : titleLabel_->font().sizeOfText(currentTitle());
    Size is = currentImage() ? currentImage()->size() : Size{};
    // The background image sets the size only when there is neither title nor image.
    if (auto bg = currentBackgroundImage(); bg && ts.width == 0 && is.width == 0) is = bg->size();
    return {ts.width + is.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            std::max(ts.height, is.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void Button::applyNibAttributes(const NibAttributes& a) {
    Control::applyNibAttributes(a);
    // "system" gives System; any other value gives Custom.
    if (auto t = a.string("buttonType")) type_ = *t == "system" ? ButtonType::System : ButtonType::Custom;
    // Each per-state value goes through its setter, so absent values leave existing entries
    // untouched.
    for (auto& [state, v] : a.perState("title"))
        if (auto s = v.string("")) setTitle(*s, state);
    for (auto& [state, v] : a.perState("titleColor"))
        if (auto c = v.color("")) setTitleColor(*c, state);
    for (auto& [state, v] : a.perState("image"))
        if (auto img = v.image("")) setImage(img, state);
    for (auto& [state, v] : a.perState("backgroundImage"))
        if (auto img = v.image("")) setBackgroundImage(img, state);
    // The font is set on the label directly; the final refresh marks the layout its new size
    // needs.
    if (auto f = a.font("font")) titleLabel_->setFont(*f);
    if (auto i = a.insets("contentEdgeInsets")) setContentEdgeInsets(*i);
    if (auto i = a.insets("titleEdgeInsets")) setTitleEdgeInsets(*i);
    if (auto i = a.insets("imageEdgeInsets")) setImageEdgeInsets(*i);
    if (auto b = a.boolean("adjustsImageWhenHighlighted")) setAdjustsImageWhenHighlighted(*b);
    // The type and font changes above do not refresh on their own; the type also changes the
    // default title colour.
    refresh();
}

}  // namespace plat
