#pragma once
// The window: the top of the view tree. It shows its root screen, or the screen presented on top of it,
// and holds the first responder (the view that takes typed text).

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace plat {

class Window : public View {
  public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // Makes this the application's key window and shows it: the root screen appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    // The view taking keyboard input, or nullptr.
    View* firstResponder() const;
    // Used by the responders themselves.
    void setFirstResponder(View* view);

    // The screen whose view fills the window now: the root, or the top of what it presents.
    ViewController* topScreen() const;

    // A touch at a window point: the hit view gets began then ended. Returns the hit view (which the
    // touch may have released; compare, do not use).
    View* sendTap(Point windowPoint);
    // A press at from that moves to `to` in a few steps and lifts there: the view hit at from gets began,
    // the moves, then ended, as a finger dragging it would give them. Returns the hit view as sendTap.
    View* sendDrag(Point from, Point to);

    Window* window() const override { return const_cast<Window*>(this); }

    // Every live window, oldest first.
    static std::vector<Window*> all();

  private:
    friend class ViewController;
    // Puts the screen's view in the window, full size, on top of what is shown.
    void attachScreenView(ViewController& controller);
    // Takes the screen's view out of the window (ending any editing inside it first).
    void detachScreenView(ViewController& controller);

    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
    std::weak_ptr<Object> firstResponder_;
    View* firstResponderRaw_ = nullptr;
};

}  // namespace plat
