#include "parcel/AreaField.h"

#include <memory>

#include "shell/ChooseAreaViewController.h"

std::vector<std::string> AreaField::parts(const std::string& area) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t blank = area.find(' '); blank != std::string::npos; blank = area.find(' ', start)) {
        out.push_back(area.substr(start, blank - start));
        start = blank + 1;
    }
    out.push_back(area.substr(start));
    return out;
}

bool AreaField::isComplete(const std::vector<std::string>& parts) {
    return parts.size() >= 3 && !parts[0].empty() && !parts[1].empty() && !parts[2].empty();
}

void AreaField::beginEditing(bool& toggle, PassValueDelegate& opener, plat::NavigationController* stack) {
    if (toggle) {
        toggle = false;
        return;
    }
    toggle = true;
    auto picker = std::make_shared<ChooseAreaViewController>();
    picker->setDelegate(&opener);
    if (stack) stack->pushViewController(picker, true);
}
