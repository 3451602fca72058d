#pragma once
// The area field of the send and address forms: province, city and county joined by single blanks,
// filled by the area picker, which opens on every other begin of editing so that the customer can also
// type into the field in between.

#include <string>

#include "platform/ui/NavigationController.h"
#include "shell/PassValueDelegate.h"

class AreaField {
  public:
    // The field began editing: opens the picker for the opener when the screen kind's toggle is clear
    // and sets it; otherwise only clears it.
    static void beginEditing(bool& toggle, PassValueDelegate& opener, plat::NavigationController* stack);
};
