#pragma once
// One row of a table: a content view with the standard text label, detail label and image, or the
// views of its interface file. While selected or highlighted (and its selection style is not None) the
// labels and image views inside it show their highlighted look.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/View.h"

namespace plat {

enum class TableViewCellStyle { Default = 0, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None = 0, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator, DetailDisclosureButton, Checkmark };

class TableViewCell : public View, public NibOwner {
  public:
    TableViewCell();
    explicit TableViewCell(TableViewCellStyle style, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

    // The view that holds the row's content; the views an interface file lists under a cell go here.
    View& contentView() { return *contentView_; }
    const std::shared_ptr<View>& contentViewPtr() const { return contentView_; }
    // The standard label and image, made on first use (the detail label only for the styles with one;
    // nullptr for the default style).
    Label& textLabel();
    Label* detailTextLabel();
    ImageView& imageView();
    bool hasTextLabel() const { return textLabel_ != nullptr; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type) { accessoryType_ = type; }

    bool isSelected() const { return selected_; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setSelected(bool selected, bool animated);
    virtual void setHighlighted(bool highlighted, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }

    // Called when the table hands the cell out again from its reuse pool.
    virtual void prepareForReuse();

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    std::string displayedText() const override;
    void applyNibAttributes(const NibAttributes& attributes) override;

  private:
    void applyHighlight();
    static void highlightTree(View& view, bool highlighted);

    TableViewCellStyle style_ = TableViewCellStyle::Default;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace plat
