/*
 * Opens the area picker on alternate begins of editing by flipping a flag that the caller owns.
 */
#include "parcel/AreaField.h"

#include <memory>

#include "shell/ChooseAreaViewController.h"

void AreaField::beginEditing(bool& toggle, PassValueDelegate& opener, plat::NavigationController* stack) {
    if (toggle) {
        toggle = false;
        return;
    }
    // The flag is set before the push, so the next begin of editing only clears it instead of
    // opening the picker again.
    toggle = true;
    auto picker = std::make_shared<ChooseAreaViewController>();
    picker->setDelegate(&opener);
    if (stack) stack->pushViewController(picker, true);
}
