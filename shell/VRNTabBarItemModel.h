#pragma once
// The description of one tab of the app's own tab bar: which screen it shows and how its button looks.
// The bar writes itemIndex when it builds the buttons; the tab root reads it back to find the screen.

#include <string>

struct VRNTabBarItemModel {
    long itemIndex = 0;
    std::string controllerName;
    std::string itemImageName;
    std::string itemTitle;
    std::string selectedItemImageName;
};
