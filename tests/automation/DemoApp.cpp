/*
 * Builds the small app that the driver tests run against: a window whose root is a hand-made tab
 * controller with a bar of two titled buttons at the bottom, switching between a form screen and
 * an empty one. The form screen puts text fields, buttons and a result label in an offset panel,
 * with a three-row table below it. It is the delegate of its name field, its table and its login
 * alert, and writes each outcome into the result label. Selecting a row presents a navigation
 * stack around a detail screen that can close itself. didFinishLaunchingWithOptions makes and
 * shows the window.
 */
#include "DemoApp.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace demo {

namespace {

using plat::Rect;

// Sets the title for the normal state only. The tab buttons pass an empty outlet and are found by
// their text.
std::shared_ptr<plat::Button> makeButton(const Rect& frame, const std::string& title,
                                         const std::string& outlet) {
    auto button = std::make_shared<plat::Button>(frame);
    button->setTitle(title, plat::ControlState::Normal);
    button->setOutletName(outlet);
    return button;
}

class DetailScreen : public plat::ViewController {
  public:
    DetailScreen() : ViewController("") {}
    void viewDidLoad() override {
        // A title of its own making: a label inside a plain view.
        auto title = std::make_shared<plat::View>(Rect{0, 0, 180, 20});
        auto label = std::make_shared<plat::Label>(Rect{0, 0, 180, 20});
        label->setText("详情");
        title->addSubview(label);
        // A title view rather than a title string: the driver's stack reply reads 详情 from its
        // label.
        navigationItem().setTitleView(title);
        auto close = makeButton({10, 10, 80, 30}, "关闭", "btnClose");
        // close: dismisses the navigation stack that FormScreen presented this screen in.
        close->addTarget(
            this, "close:", [this](plat::Control&) { dismissViewControllerAnimated(true); },
            plat::ControlEvent::TouchUpInside);
        view()->addSubview(close);
    }
};

// The second tab's screen. It has no table, so row commands fail while it is shown.
class OtherScreen : public plat::ViewController {
  public:
    OtherScreen() : ViewController("") {}
};

// The first tab's screen. It is the delegate of its name field, its table and its login alert, so
// all their callbacks land here.
class FormScreen : public plat::ViewController,
                   public plat::TextFieldDelegate,
                   public plat::TableViewDataSource,
                   public plat::TableViewDelegate,
                   public plat::AlertViewDelegate {
  public:
    FormScreen() : ViewController("") {}

    void viewDidLoad() override {
        // The form sits in a panel, so window coordinates differ from the panel's own.
        auto panel = std::make_shared<plat::View>(Rect{10, 100, 300, 300});
        view()->addSubview(panel);

        // name_ is kept as a member because lgIn reads its text. Tag 7 is what the tree reply
        // shows for it.
        name_ = std::make_shared<plat::TextField>(Rect{20, 20, 200, 30});
        name_->setOutletName("txtName");
        name_->setTag(7);
        name_->setDelegate(this);
        panel->addSubview(name_);

        // pass gets no delegate, so the no-digit rule does not apply to it; only the secure flag
        // changes how it shows.
        auto pass = std::make_shared<plat::TextField>(Rect{20, 60, 200, 30});
        pass->setOutletName("txtPass");
        pass->setSecureTextEntry(true);
        panel->addSubview(pass);

        auto go = makeButton({20, 100, 80, 30}, "登录", "btnGo");
        go->addTarget(
            this, "lgIn:", [this](plat::Control&) { lgIn(); }, plat::ControlEvent::TouchUpInside);
        panel->addSubview(go);

        for (const char* outlet : {"twinA", "twinB"}) {
            // Two buttons share the title 同名 and the action twin:, placed at x 110 and 200.
            // Wrapping in std::string makes the comparison by characters, not by pointer.
            auto twin =
                makeButton({outlet == std::string("twinA") ? 110.0 : 200.0, 100, 80, 30}, "同名", outlet);
            const std::string name = outlet;
            // Each twin captures its own outlet name and writes it into the label.
            twin->addTarget(
                this, "twin:", [this, name](plat::Control&) { result_->setText(name); },
                plat::ControlEvent::TouchUpInside);
            panel->addSubview(twin);
        }

        auto later = makeButton({20, 140, 80, 30}, "稍后", "btnLater");
        // The action captures nothing, since the alert it opens has no delegate.
        later->addTarget(
            this, "later:", [](plat::Control&) { showSelfClosingAlert(); },
            plat::ControlEvent::TouchUpInside);
        panel->addSubview(later);

        auto hidden = makeButton({110, 140, 80, 30}, "隐藏", "btnHidden");
        // Hidden, so the driver refuses to tap it.
        hidden->setHidden(true);
        hidden->addTarget(
            this, "hidden:", [this](plat::Control&) { result_->setText("hidden tapped"); },
            plat::ControlEvent::TouchUpInside);
        panel->addSubview(hidden);

        // The twin and hidden actions read result_ only when tapped, which is after viewDidLoad
        // has finished, so creating it after them is in time.
        result_ = std::make_shared<plat::Label>(Rect{20, 180, 260, 20});
        result_->setOutletName("lblResult");
        panel->addSubview(result_);

        // The table belongs to the screen's view, not the panel, and starts at y 400 below the
        // panel.
        table_ = std::make_shared<plat::TableView>(Rect{0, 400, 320, 110}, plat::TableViewStyle::Plain);
        table_->setOutletName("tblList");
        table_->setDataSource(this);
        table_->setDelegate(this);
        view()->addSubview(table_);
    }

    // Names have no digits.
    bool shouldChangeCharactersInRange(plat::TextField&, plat::TextRange, const std::string& text) override {
        // Any inserted text that holds a digit is refused whole. Typed one character at a time,
        // only the digits drop.
        return text.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(plat::TextField& field) override {
        result_->setText("return:" + field.text());
        // Resigning ends editing, so a later return with no outlet finds no field being edited.
        field.resignFirstResponder();
        return true;
    }

    // Three rows in every section, whatever its number, so row 3 is out of range.
    long numberOfRowsInSection(plat::TableView&, long) override { return 3; }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView&,
                                                               const plat::IndexPath& path) override {
        auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "row");
        // The row text is 行 plus the row number, so row 1 reads 行1.
        cell->textLabel().setText("行" + std::to_string(path.row));
        return cell;
    }
    // The first row is a heading: it selects nothing.
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& path) override {
        if (path.row == 0) return std::nullopt;
        return path;
    }
    void didSelectRowAtIndexPath(plat::TableView& table, const plat::IndexPath& path) override {
        // Deselects first so the row does not stay selected, then presents a navigation controller
        // around a new DetailScreen.
        table.deselectRowAtIndexPath(path, true);
        presentViewController(std::make_shared<plat::NavigationController>(std::make_shared<DetailScreen>()),
                              true);
    }

    void didDismissWithButtonIndex(plat::AlertView&, long index) override {
        // Index 0 is the cancel button 取消 and index 1 is 确定.
        result_->setText("button " + std::to_string(index));
    }

  private:
    void lgIn() {
        plat::Log::line("lgIn tapped");
        // The name is stored under "customer" in the standard defaults, where the defaults command
        // reads it.
        plat::UserDefaults::standard().set("customer", name_->text());
        // Cancel 取消 plus one other button 确定; this screen receives the dismissal.
        auto alert = std::make_shared<plat::AlertView>("提示", "你好" + name_->text(), this, "取消",
                                                       std::vector<std::string>{"确定"});
        alert->show();
    }

    static void showSelfClosingAlert() {
        // No delegate and an empty cancel title, so the alert lists no buttons.
        auto alert = std::make_shared<plat::AlertView>("", "请稍候", nullptr, "");
        alert->show();
        // A one-shot timer 1.5 seconds later dismisses the alert. Its capture keeps the alert
        // alive until then.
        plat::Timer::scheduled(1.5, false,
                               [alert](plat::Timer&) { alert->dismissWithClickedButtonIndex(0, false); });
    }

    std::shared_ptr<plat::TextField> name_;
    std::shared_ptr<plat::Label> result_;
    std::shared_ptr<plat::TableView> table_;
};

// Tabs of its own making: the screens are children, the buttons are tagged with the tab's index.
class DemoTabRoot : public plat::ViewController {
  public:
    DemoTabRoot() : ViewController("") {}

    void viewDidLoad() override {
        const Rect bounds = plat::Screen::mainScreen().bounds();
        // The content area is the screen less a 49-point bar at the bottom; on a 667-high screen
        // the bar starts at 618.
        content_ = std::make_shared<plat::View>(Rect{0, 0, bounds.width(), bounds.height() - 49});
        view()->addSubview(content_);
        auto bar = std::make_shared<plat::View>(Rect{0, bounds.height() - 49, bounds.width(), 49});
        view()->addSubview(bar);
        const char* titles[] = {"甲", "乙"};
        for (long i = 0; i < 2; ++i) {
            // Buttons at x 30 and 130, 9 points down in the bar. The tag holds the tab's index.
            auto button = makeButton({30 + i * 100.0, 9, 30, 30}, titles[i], "");
            button->setTag(i);
            button->addTarget(
                this, "selectItem:", [this, i](plat::Control&) { select(i); },
                plat::ControlEvent::TouchUpInside);
            bar->addSubview(button);
        }
        // Both children are added now, but only the first one's view goes into the content area.
        // The second's view waits for select.
        addChildViewController(std::make_shared<FormScreen>());
        addChildViewController(std::make_shared<OtherScreen>());
        auto& first = childViewControllers()[0];
        first->view()->setFrame(content_->bounds());
        content_->addSubview(first->view());
    }

  private:
    void select(long index) {
        // Tapping the tab already shown does nothing.
        if (index == current_) return;
        plat::ViewController* from = childViewControllers()[static_cast<std::size_t>(current_)].get();
        plat::ViewController* to = childViewControllers()[static_cast<std::size_t>(index)].get();
        // The views are swapped inside the transition's block: the old view leaves, and the new
        // one is sized to the content area and added.
        transitionFromChild(from, to, false, [this, from, to] {
            from->view()->removeFromSuperview();
            to->view()->setFrame(content_->bounds());
            content_->addSubview(to->view());
        });
        // The block captures from and to directly, so updating current_ after the call does not
        // change what it swaps.
        current_ = index;
    }

    std::shared_ptr<plat::View> content_;
    long current_ = 0;
};

}  // namespace

bool DemoAppDelegate::didFinishLaunchingWithOptions(plat::Application&) {
    // The window takes the main screen's bounds, so the tree's window frame matches the launched
    // size.
    window_ = std::make_shared<plat::Window>(plat::Screen::mainScreen().bounds());
    window_->setBackgroundColor(plat::Color::white());
    window_->setRootViewController(std::make_shared<DemoTabRoot>());
    window_->makeKeyAndVisible();
    return true;
}

}  // namespace demo
