#pragma once
// The bar at the top of a navigation stack. It shows the top item: the title view (or a title label)
// centred, the left item's view 5 points from the left edge, the right item's 5 points from the right.
// The item views are subviews of the bar; other subviews (a subclass's own) are left alone by layout.
// Subclasses may override setNeedsLayout(), layoutSubviews() and drawRect(); the bar calls the virtual
// setNeedsLayout() whenever its items change.

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace plat {

class Label;

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

class NavigationBar : public View {
  public:
    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    ~NavigationBar() override;

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    void setBarStyle(int style) { barStyle_ = static_cast<BarStyle>(style); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    NavigationItem* topItem() const;
    NavigationItem* backItem() const;

    // The view showing the title now (the item's title view, or the bar's own label), if any.
    View* titleViewShown() const { return shownTitle_.get(); }

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;

  private:
    void showTopItem();

    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = false;
    std::optional<Color> tintColor_;
    std::optional<Color> barTintColor_;
    std::shared_ptr<Image> backgroundImage_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::shared_ptr<View> shownTitle_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> shownLeft_;
    std::shared_ptr<View> shownRight_;
};

}  // namespace plat
