/*
 * A grid cell is a custom button. Any view added to it is made untouchable, so touches land on the
 * button itself. loadContent fills the cell from an interface file and widens the file's layout to
 * the cell's width at that moment.
 */
#include "shell/UIGridViewCell.h"

#include "platform/ui/Nib.h"
#include "shell/ScreenWidth.h"

UIGridViewCell::UIGridViewCell() : UIGridViewCell(plat::Rect{}) {}

UIGridViewCell::UIGridViewCell(const plat::Rect& frame) : plat::Button(frame, plat::ButtonType::Custom) {
    bindOutlet("view", view_);
}

void UIGridViewCell::addSubview(std::shared_ptr<plat::View> view) {
    plat::View* added = view.get();
    plat::Button::addSubview(std::move(view));
    if (!added) return;
    added->setExclusiveTouch(false);
    // A null view skips these settings.
    added->setUserInteractionEnabled(false);
}

void UIGridViewCell::loadContent(const std::string& nibName) {
    plat::Nib::required(nibName)->instantiateRequired(this);
    // The file is laid out for one column width; the grid's columns follow the screen.
    ScreenWidth::widenRow(*view_, frame().width());
    view_->setFrame(frame());
    addSubview(view_);
}
