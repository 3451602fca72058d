/*
 * A table row view: a white 320 by 44 cell with a content view of the same size as its own
 * subview, into which the text label, detail label and image view are added only when first asked
 * for. The selected and highlighted flags meet in applyHighlight, which walks the content view's
 * tree and switches the highlighted look of its labels and image views. Layout narrows the content
 * view by the accessory width, puts the image at the left margin, then places the labels according
 * to the cell style. Interface-file attributes turn names into style, selection style and
 * accessory type, and warn on unknown names.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <map>

#include "platform/ui/Control.h"
#include "platform/ui/NibAttributes.h"

namespace plat {
namespace {
// Gap at the left of the image, between the image and the text, and at the right of the text.
constexpr double kMargin = 15;
// Taken off the content view's right edge whenever the accessory type is anything but None.
constexpr double kAccessoryWidth = 33;
}  // namespace

TableViewCell::TableViewCell() : TableViewCell(TableViewCellStyle::Default) {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 44})) {
    setBackgroundColor(Color::white());
    View::addSubview(contentView_);
}

Label& TableViewCell::textLabel() {
    // Made once; later calls return the same label. Subtitle cells get an 18-point system font,
    // every other style the default font.
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(style_ == TableViewCellStyle::Subtitle ? Font::systemFontOfSize(18)
                                                                   : Font::defaultFont());
        contentView_->addSubview(textLabel_);
        markNeedsLayout();
    }
    return *textLabel_;
}

Label* TableViewCell::detailTextLabel() {
    // The default style never has a detail label, so callers must check for nullptr.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // Subtitle: 12-point black text under the main label; Value1 and Value2: 17-point gray,
        // with Value1 also right-aligned.
        detailTextLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Subtitle ? Color::black()
                                                                              : Color::gray());
        if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
        markNeedsLayout();
    }
    return detailTextLabel_.get();
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView_->addSubview(imageView_);
        markNeedsLayout();
    }
    return *imageView_;
}

// The animated flag is ignored; the state is stored and the look is updated at once.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    applyHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    applyHighlight();
}

// Clears both flags so a reused cell does not show the previous row's highlight; text, image and
// other content stay as they were.
void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    applyHighlight();
}

void TableViewCell::applyHighlight() {
    // With selection style None nothing is highlighted, even though isSelected() can still report
    // true.
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    highlightTree(*contentView_, on);
    setNeedsDisplay();
}

void TableViewCell::highlightTree(View& view, bool highlighted) {
    for (auto& child : view.subviews()) {
        if (auto* label = dynamic_cast<Label*>(child.get()))
            label->setHighlighted(highlighted);
        else if (auto* image = dynamic_cast<ImageView*>(child.get()))
            image->setHighlighted(highlighted);
        // A control's own children are skipped; the control itself is switched only if it is also
        // a Label or ImageView.
        if (dynamic_cast<Control*>(child.get())) continue;  // a control keeps its own state
        highlightTree(*child, highlighted);
    }
}

// Resizes the content view at once, so its width is right before the next layout pass; for example
// a 320-wide cell with an accessory gets a 287-wide content view.
void TableViewCell::setFrame(const Rect& frame) {
    View::setFrame(frame);
    double accessory = accessoryType_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
    contentView_->setFrame({0, 0, std::max(0.0, frame.width() - accessory), frame.height()});
}

// Recomputes the content frame from the bounds because setAccessoryType() does not resize the
// content view.
void TableViewCell::layoutSubviews() {
    double accessory = accessoryType_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
    Rect content{0, 0, std::max(0.0, bounds().width() - accessory), bounds().height()};
    contentView_->setFrame(content);
    double x = kMargin;
    // The image takes room only when it holds an image. Its height is capped at the content
    // height, its width is kept, and it is centred vertically. Example: a 40×60 image in a 44-high
    // cell becomes 40×44 at y 0, and the text starts at 15+40+15 = 70.
    if (imageView_ && imageView_->image()) {
        Size is = imageView_->image()->size();
        is.height = std::min(is.height, content.height());
        imageView_->setFrame({x, (content.height() - is.height) / 2, is.width, is.height});
        x += is.width + kMargin;
    }
    // Room left for the labels, never negative; continuing the example, a 320-wide content view
    // leaves 320−70−15 = 235.
    double width = std::max(0.0, content.width() - x - kMargin);
    double lineH = textLabel_ ? textLabel_->font().lineHeight() : 0;
    switch (style_) {
        case TableViewCellStyle::Subtitle: {
            double detailH = detailTextLabel_ ? detailTextLabel_->font().lineHeight() : 0;
            // The two lines are centred as a pair; a label that was never made adds no height.
            double top = (content.height() - lineH - detailH) / 2;
            if (textLabel_) textLabel_->setFrame({x, top, width, lineH});
            if (detailTextLabel_) detailTextLabel_->setFrame({x, top + lineH, width, detailH});
            break;
        }
        case TableViewCellStyle::Value1:
        case TableViewCellStyle::Value2: {
            // Both labels split the width equally and take the full height.
            double half = width / 2;
            if (textLabel_) textLabel_->setFrame({x, 0, half, content.height()});
            if (detailTextLabel_) detailTextLabel_->setFrame({x + half, 0, half, content.height()});
            break;
        }
        case TableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame({x, 0, width, content.height()});
            break;
    }
}

// Empty when no text label was ever made; does not create one.
std::string TableViewCell::displayedText() const { return textLabel_ ? textLabel_->text() : std::string{}; }

// Only the stored style changes; labels already made keep the fonts and colours of the old style.
// The frame is applied after the base attributes so the content view is resized too.
void TableViewCell::applyNibAttributes(const NibAttributes& a) {
    View::applyNibAttributes(a);
    if (auto r = a.rect("frame")) setFrame(*r);
    if (auto s = a.string("reuseIdentifier")) setReuseIdentifier(*s);
    if (auto s = a.string("style")) {
        static const std::map<std::string, TableViewCellStyle> styles = {
            {"default", TableViewCellStyle::Default},
            {"value1", TableViewCellStyle::Value1},
            {"value2", TableViewCellStyle::Value2},
            {"subtitle", TableViewCellStyle::Subtitle}};
        if (auto it = styles.find(*s); it != styles.end())
            style_ = it->second;
        else
            a.warn("unknown cell style \"" + *s + "\"");
    }
    if (auto s = a.string("selectionStyle")) {
        static const std::map<std::string, TableViewCellSelectionStyle> styles = {
            {"none", TableViewCellSelectionStyle::None},
            {"blue", TableViewCellSelectionStyle::Blue},
            {"gray", TableViewCellSelectionStyle::Gray},
            {"default", TableViewCellSelectionStyle::Default}};
        if (auto it = styles.find(*s); it != styles.end())
            setSelectionStyle(it->second);
        else
            a.warn("unknown selectionStyle \"" + *s + "\"");
    }
    if (auto s = a.string("accessoryType")) {
        static const std::map<std::string, TableViewCellAccessoryType> types = {
            {"none", TableViewCellAccessoryType::None},
            {"disclosureIndicator", TableViewCellAccessoryType::DisclosureIndicator},
            {"detailDisclosureButton", TableViewCellAccessoryType::DetailDisclosureButton},
            {"checkmark", TableViewCellAccessoryType::Checkmark}};
        if (auto it = types.find(*s); it != types.end())
            setAccessoryType(it->second);
        else
            a.warn("unknown accessoryType \"" + *s + "\"");
    }
}

}  // namespace plat
