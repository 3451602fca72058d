#pragma once
// One cell of a grid: a button that the whole cell's area taps, with its look in a content view. Views
// added to it never take a touch, so a tap anywhere on the cell reaches the cell's own action.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/NibOwner.h"

class UIGridViewCell : public plat::Button, public plat::NibOwner {
  public:
    UIGridViewCell();
    explicit UIGridViewCell(const plat::Rect& frame);

    // The position the cell shows now.
    std::int32_t rowIndex() const { return rowIndex_; }
    void setRowIndex(std::int32_t row) { rowIndex_ = row; }
    std::int32_t colIndex() const { return colIndex_; }
    void setColIndex(std::int32_t column) { colIndex_ = column; }
    // The content from the cell's interface file.
    const std::shared_ptr<plat::View>& view() const { return view_; }
    void setView(std::shared_ptr<plat::View> view) { view_ = std::move(view); }

    void addSubview(std::shared_ptr<plat::View> view) override;

  protected:
    // Loads the interface file with this cell as owner (it fills view and the subclass's outlets), gives
    // the content the cell's frame and adds it; plat::InterfaceFileError when the file is missing or
    // refused.
    void loadContent(const std::string& nibName);

  private:
    std::int32_t rowIndex_ = 0;
    std::int32_t colIndex_ = 0;
    std::shared_ptr<plat::View> view_;
};
