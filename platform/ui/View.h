#pragma once
// A rectangle of the screen in a tree of views: the base of every visible thing. A view owns its
// subviews; its superview pointer is non-owning (a parent clears it when it lets a child go).
//
// Layout is deterministic: setNeedsLayout() only marks the view; layoutSubviews() runs once per marked
// view at the next layoutIfNeeded() over the tree (the test harness and the renderer call it on the
// window). Property setters never call the virtual setNeedsLayout(), so an override may set properties
// or add subviews without recursion; a change of the frame's size does call it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Object.h"
#include "platform/ui/Touch.h"

namespace plat {

class NibAttributes;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

class View : public Object {
  public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // --- geometry -------------------------------------------------------------------------------
    // Frame in the superview's bounds coordinates.
    const Rect& frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    // Bounds: the own coordinate system; its origin is the scroll offset of a scroll view.
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);

    // --- tree -------------------------------------------------------------------------------------
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds on top of the other subviews; a view that has another superview leaves it first.
    virtual void addSubview(std::shared_ptr<View> view);
    void insertSubviewAt(std::shared_ptr<View> view, std::size_t index);
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* ancestor) const;
    // The window this view is in, walking up the superviews; nullptr when not in a window.
    virtual Window* window() const;
    // The first view with the tag, depth-first, this view included.
    View* viewWithTag(long tag);
    // Called after the superview changed (nullptr when removed).
    virtual void didMoveToSuperview() {}

    // --- attributes -------------------------------------------------------------------------------
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    // Clear unless set.
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    bool clipsToBounds() const { return layer_.masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    const std::string& accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::string hint) { accessibilityHint_ = std::move(hint); }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    // The outlet name an interface file bound this view to ("" when none); tests find views by it.
    const std::string& outletName() const { return outletName_; }
    void setOutletName(std::string name) { outletName_ = std::move(name); }
    // True when neither this view nor a superview is hidden, and it is in a window.
    bool isVisibleOnScreen() const;

    // --- layout -----------------------------------------------------------------------------------
    virtual void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews() on this view if marked, then on every subview, top-down.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const;
    // Keeps the origin and takes the size sizeThatFits() gives.
    void sizeToFit();

    // --- drawing ----------------------------------------------------------------------------------
    // The renderer draws the background and layer, calls drawRect() with the bounds, then draws the
    // subviews. The base draws nothing.
    virtual void drawRect(const Rect& rect);
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // --- hit testing and coordinates ----------------------------------------------------------------
    // The deepest visible, interaction-enabled view under p (in this view's bounds coordinates).
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const;
    // Converts between this view's bounds coordinates and other's; other == nullptr means the window.
    Point convertPointToView(Point p, const View* other) const;
    Point convertPointFromView(Point p, const View* other) const;
    Rect convertRectToView(const Rect& r, const View* other) const;

    // --- touches (the window delivers them to the hit view; the base hands them to the superview) ----
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // --- keyboard focus ---------------------------------------------------------------------------
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    bool isFirstResponder() const;
    // Resigns the first responder if it is this view or inside it. force ignores a delegate's refusal.
    bool endEditing(bool force);

    // --- interface files --------------------------------------------------------------------------
    // Reads this class's attributes from an interface-file node. Overrides read their own keys and call
    // the base first.
    virtual void applyNibAttributes(const NibAttributes& attributes);
    // Called on every view made from an interface file once all its outlets and actions are set.
    virtual void awakeFromNib() {}

    // --- inspection -------------------------------------------------------------------------------
    // The text the view shows (a label's text, a button's current title, ...); "" for plain views.
    virtual std::string displayedText() const { return {}; }

    // The screen whose root view this is (nullptr for other views); set by ViewController.
    ViewController* viewController() const { return viewController_; }
    void setViewController(ViewController* controller) { viewController_ = controller; }

  protected:
    // Marks for layout without calling the virtual setNeedsLayout().
    void markNeedsLayout() { needsLayout_ = true; }

  private:
    void detachFromSuperview();

    Rect frame_;
    Point boundsOrigin_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    long tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1.0;
    Color backgroundColor_ = Color::clear();
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::string accessibilityHint_;
    Layer layer_;
    std::string outletName_;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    ViewController* viewController_ = nullptr;
};

}  // namespace plat
