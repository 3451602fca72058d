/*
 * Tests WindowHost, which shows a Window in an SDL window and turns SDL mouse, text and key events
 * into touches and text input. It runs under SDL's dummy video driver, so no display is needed.
 * The fixture resets the application, gives the main run loop a manual clock, and opens the host
 * at scale 2 over a 320x568 window; TearDown undoes these steps. The helpers push synthetic SDL
 * events at points given in window points, converted by windowPosition. click, type and key then
 * call processEvents(0) themselves, while a bare mouse() only queues its event. The tests cover
 * buttons, fields, alerts, paging, map pins, table rows, redrawing, screenshots and argument
 * parsing.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/map/MapView.h"
#include "platform/map/PointAnnotation.h"
#include "platform/render/AlertLayout.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"

namespace plat {
namespace {

// A window under SDL's display-less video driver, a manual clock, and helpers that push SDL events the
// way a mouse and a keyboard would.
class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // CI may pick the offscreen driver instead; either needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Paths::setResources(QELK_BIN_DIR);
        Application::shared().reset();
        // With a manual clock, timers and animations move only when a test advances the clock.
        RunLoop::main().useManualClock(std::make_shared<ManualClock>());
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        WindowHost::Options options;
        options.scale = 2;
        host = std::make_unique<WindowHost>(*window, options);
        ASSERT_TRUE(host->isOpen());
    }
    // The host is dropped first, so the SDL window closes before the application and the clock are
    // reset.
    void TearDown() override {
        host.reset();
        Application::shared().reset();
        RunLoop::main().useManualClock(nullptr);
        Paths::reset();
    }

    // Motion events carry the left-button mask, so they count as drags. Button events take their
    // pressed or released state from the type. The event is only queued here, and a later
    // processEvents call delivers it.
    void mouse(Uint32 type, Point screenPoint) {
        const Point at = host->windowPosition(screenPoint);
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = host->windowId();
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = static_cast<Sint32>(at.x);
            event.motion.y = static_cast<Sint32>(at.y);
        } else {
            event.button.windowID = host->windowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<Sint32>(at.x);
            event.button.y = static_cast<Sint32>(at.y);
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void click(Point p) {
        mouse(SDL_MOUSEBUTTONDOWN, p);
        mouse(SDL_MOUSEBUTTONUP, p);
        // Down and up are handled in the same pass, as one click.
        host->processEvents(0);
    }
    void type(const std::string& text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = host->windowId();
        // The event is zero-filled, so copying at most one byte less than the buffer always leaves
        // a terminator. Longer text is cut short.
        text.copy(event.text.text, sizeof event.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        host->processEvents(0);
    }
    void key(SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = host->windowId();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = code;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        host->processEvents(0);
    }

    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> view) {
        window->addSubview(view);
        return view;
    }

    std::shared_ptr<Window> window;
    std::unique_ptr<WindowHost> host;
};

TEST_F(WindowHostTest, ButtonHighlightsOnPressAndActsOnReleaseInside) {
    auto button = add(std::make_shared<Button>(Rect{40, 100, 120, 44}));
    int taps = 0;
    button->addAction(
        "go:", [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);

    // (100, 120) lies inside the button, which spans x 40 to 160 and y 100 to 144.
    mouse(SDL_MOUSEBUTTONDOWN, {100, 120});
    host->processEvents(0);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(taps, 0);
    mouse(SDL_MOUSEBUTTONUP, {100, 120});
    host->processEvents(0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(taps, 1);

    // Pressed, dragged off the button and released outside: no action.
    mouse(SDL_MOUSEBUTTONDOWN, {100, 120});
    // Moving to y 300 takes the finger off the button before release.
    mouse(SDL_MOUSEMOTION, {100, 300});
    mouse(SDL_MOUSEBUTTONUP, {100, 300});
    host->processEvents(0);
    EXPECT_EQ(taps, 1);

    // A click beside the button reaches nothing.
    click({200, 120});
    EXPECT_EQ(taps, 1);
}

struct DigitsOnly : TextFieldDelegate {
    bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& replacement) override {
        // Refuses any replacement that contains a non-digit.
        return replacement.find_first_not_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }
    int returns = 0;
};

TEST_F(WindowHostTest, TypedTextGoesToTheClickedFieldThroughItsDelegate) {
    auto name = add(std::make_shared<TextField>(Rect{20, 100, 280, 40}));
    auto phone = add(std::make_shared<TextField>(Rect{20, 160, 280, 40}));
    DigitsOnly digits;
    phone->setDelegate(&digits);

    type("lost");  // no field has the keyboard yet
    click({100, 120});
    ASSERT_EQ(window->firstResponder(), name.get());
    type("ab");
    // Backspace removes the last whole character, not just its last byte.
    type("中文");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(name->text(), "ab中");

    // y 180 lies inside the second field, which spans y 160 to 200.
    click({100, 180});
    ASSERT_EQ(window->firstResponder(), phone.get());
    type("138");
    type("x");  // refused by the delegate's rule
    // Return is counted once through textFieldShouldReturn and does not change the text.
    key(SDLK_RETURN);
    EXPECT_EQ(phone->text(), "138");
    EXPECT_EQ(digits.returns, 1);
    EXPECT_EQ(name->text(), "ab中");
}

struct AlertJournal : AlertViewDelegate {
    void clickedButtonAtIndex(AlertView&, long index) override { clicked.push_back(index); }
    std::vector<long> clicked;
};

TEST_F(WindowHostTest, AnOpenAlertTakesEveryClickAndItsButtonsAnswer) {
    auto under = add(std::make_shared<Button>(Rect{0, 0, 320, 568}));
    int taps = 0;
    under->addAction(
        "under:", [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    AlertJournal journal;
    auto alert = std::make_shared<AlertView>("提示", "确定要退出当前账号吗？", &journal, "取消",
                                             std::vector<std::string>{"确定"});
    alert->show();
    host->processEvents(0);
    // The clicks aim at the rects that AlertLayout computes for the alert on a 320x568 screen.
    const AlertLayout layout = AlertLayout::of(*alert, {320, 568});
    ASSERT_EQ(layout.buttons.size(), 2u);

    click({10, 10});  // outside the box: swallowed
    mouse(SDL_MOUSEBUTTONDOWN, layout.buttons[0].center());
    mouse(SDL_MOUSEBUTTONUP, layout.buttons[1].center());  // pressed one button, released on the other
    host->processEvents(0);
    EXPECT_TRUE(alert->isVisible());
    // A press on one button and a release on the other counts as neither, so the alert stays up.
    EXPECT_TRUE(journal.clicked.empty());

    click(layout.buttons[1].center());
    EXPECT_EQ(journal.clicked, std::vector<long>{1});
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->dismissedButtonIndex(), 1);
    // The full-screen button under the alert got no tap while the alert was up.
    EXPECT_EQ(taps, 0);

    click({10, 10});  // with the alert gone the screen answers again
    EXPECT_EQ(taps, 1);
}

struct ScrollJournal : ScrollViewDelegate {
    void scrollViewDidEndDecelerating(ScrollView&) override { ++ended; }
    int ended = 0;
};

TEST_F(WindowHostTest, DragOnAPagingBannerButtonScrollsToTheNextPage) {
    auto banner = add(std::make_shared<ScrollView>(Rect{0, 64, 320, 120}));
    banner->setContentSize({960, 120});
    banner->setPagingEnabled(true);
    ScrollJournal journal;
    banner->setDelegate(&journal);
    auto page = std::make_shared<Button>(Rect{0, 0, 320, 120});
    int taps = 0;
    page->addAction(
        "open:", [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    banner->addSubview(page);

    // The drag starts on a button inside the banner, which spans y 64 to 184, and moves 200 points
    // left. The scroll view takes the touch, so the button neither stays highlighted nor fires.
    mouse(SDL_MOUSEBUTTONDOWN, {250, 120});
    for (double x = 230; x >= 50; x -= 20) mouse(SDL_MOUSEMOTION, {x, 121});
    mouse(SDL_MOUSEBUTTONUP, {50, 121});
    host->processEvents(0);
    EXPECT_FALSE(page->isHighlighted());
    // One second lets the deceleration finish. The offset, about 200 at release, is nearer page
    // 320 than page 0, so the banner settles there.
    RunLoop::main().advance(1);
    host->processEvents(0);

    EXPECT_EQ(taps, 0);
    EXPECT_EQ(banner->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(journal.ended, 1);
}

TEST_F(WindowHostTest, AMouseDragMovesADraggablePinToWhereItIsLetGo) {
    auto map = add(std::make_shared<MapView>(Rect{0, 0, 320, 568}));
    map->setCenterCoordinate({22.55, 113.95}, false);
    auto site = std::make_shared<PointAnnotation>();
    site->setCoordinate({22.55, 113.95});
    map->addAnnotation(site);
    map->viewForAnnotation(*site)->setDraggable(true);
    host->processEvents(0);
    const Point tip = map->pointForCoordinate(site->coordinate());  // (160, 284); the pin's middle 12 above

    mouse(SDL_MOUSEBUTTONDOWN, {160, 272});
    // Five steps of (10, 8) end at (210, 312), 50 right and 40 down from the press. So the pin's
    // tip is expected at its old point moved by (50, 40).
    for (double step = 1; step <= 5; ++step) mouse(SDL_MOUSEMOTION, {160 + 10 * step, 272 + 8 * step});
    mouse(SDL_MOUSEBUTTONUP, {210, 312});
    host->processEvents(0);

    const Coordinate expected = map->coordinateForPoint({tip.x + 50, tip.y + 40});
    EXPECT_NEAR(site->coordinate().latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(site->coordinate().longitude, expected.longitude, 1e-9);
    // Dragging the pin does not open its callout.
    EXPECT_FALSE(map->viewForAnnotation(*site)->isCalloutShown());
}

struct Rows : TableViewDataSource, TableViewDelegate {
    // Three rows in every section, with a new cell made on each request.
    long numberOfRowsInSection(TableView&, long) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel().setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    std::vector<IndexPath> selected;
};

TEST_F(WindowHostTest, ClickOnARowSelectsItThroughTheTable) {
    auto table = add(std::make_shared<TableView>(Rect{0, 64, 320, 300}, TableViewStyle::Plain));
    Rows rows;
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->setRowHeight(60);
    host->processEvents(0);

    // The table starts at y 64 and rows are 60 tall, so row 1 spans y 124 to 184 and its middle is
    // 154.
    click({160, 64 + 60 + 30});  // the middle of row 1
    EXPECT_EQ(rows.selected, std::vector<IndexPath>{(IndexPath{0, 1})});
}

TEST_F(WindowHostTest, RedrawsWhenATimerChangesTheScreenAndOnlyThen) {
    auto label = add(std::make_shared<Label>(Rect{20, 100, 280, 40}));
    label->setText("60");
    host->processEvents(0);
    // The first pass drew the label. After it, passes with nothing changed must draw no frame.
    const int settled = host->framesDrawn();
    host->processEvents(0);
    host->processEvents(0);
    EXPECT_EQ(host->framesDrawn(), settled);  // nothing changed, nothing drawn

    // A one-shot timer due in one second. At 0.5 seconds it has not fired, so no frame is drawn.
    auto timer = Timer::scheduled(1, false, [&](Timer&) { label->setText("59"); });
    RunLoop::main().manualClock()->advance(0.5);
    host->processEvents(0);
    EXPECT_EQ(host->framesDrawn(), settled);
    // The loop itself fires the due timer, then draws the change.
    RunLoop::main().manualClock()->advance(0.5);
    host->processEvents(0);
    EXPECT_EQ(host->framesDrawn(), settled + 1);
    // drawnTexts lists the strings drawn in the last frame, so the timer's new text must appear
    // among them.
    const auto& texts = host->lastFrame().drawnTexts;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "59"), texts.end());
}

TEST_F(WindowHostTest, TheWindowShowsTheWholeFrameAfterRedrawingOnlyAClickedSwitch) {
    add(std::make_shared<Label>(Rect{20, 100, 280, 40}))->setText("推送通知");
    auto toggle = add(std::make_shared<Switch>(Rect{200, 200, 51, 31}));
    toggle->addAction(
        "flip:", [&](Control&) { toggle->setOn(!toggle->isOn()); }, ControlEvent::TouchUpInside);
    host->processEvents(0);
    const int before = host->framesDrawn();

    click({225, 215});
    ASSERT_TRUE(toggle->isOn());
    EXPECT_EQ(host->framesDrawn(), before + 1);
    long drawn = 0;
    // The redraw covers only some areas. Their total is above zero and below a tenth of the
    // 640x1136 pixels in the whole window at scale 2.
    for (const PixelRect& a : host->lastFrame().areas) drawn += static_cast<long>(a.width) * a.height;
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 640L * 1136 / 10);

    // The window surface is then compared with a fresh render of the whole window, to show that
    // redrawing only the switch left the rest of the frame intact.
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(host->windowId()));
    ASSERT_NE(surface, nullptr);
    // The comparison needs a surface with 4 bytes per pixel before reading its pixels through
    // PixelBuffer.
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    Renderer fresh;
    const PixelBuffer whole = fresh.renderWindow(*window, host->scale());
    const PixelBuffer shown(static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h,
                            surface->pitch);
    ASSERT_EQ(shown.width(), whole.width());
    int stale = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const Rgba a = whole.pixel(x, y), b = shown.pixel(x, y);
            stale += a.r == b.r && a.g == b.g && a.b == b.b ? 0 : 1;  // the surface keeps no alpha
        }
    EXPECT_EQ(stale, 0);
}

TEST_F(WindowHostTest, ScreenshotIsTheFrameAtTheWindowScale) {
    add(std::make_shared<Label>(Rect{20, 100, 280, 40}))->setText("首页");
    const auto png =
        std::filesystem::temp_directory_path() / ("window-shot-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(host->screenshot(png));
    // A 320x568 window at scale 2 gives a 640x1136 image.
    EXPECT_EQ(Image::imageWithContentsOfFile(png)->size(), (Size{640, 1136}));
    std::filesystem::remove(png);
}

TEST(WindowHostOptions, ReadsScreenScaleAndScreenshotArguments) {
    struct Case {
        std::vector<std::string> args;
        Size screen;
        double scale;
        std::string screenshot;
    } cases[] = {
        {{}, {320, 568}, 0, ""},
        {{"--screen=375x667"}, {375, 667}, 0, ""},
        {{"--scale=1", "--screenshot=/tmp/a.png"}, {320, 568}, 1, "/tmp/a.png"},
        {{"--screen=375", "--scale=9", "--other"}, {320, 568}, 0, ""},  // malformed: defaults kept
    };
    for (const auto& c : cases) {
        // The parser takes char pointers, so the strings are cast. c.args keeps them alive during
        // the call, and argv[0] stands for the program name.
        std::vector<char*> argv{const_cast<char*>("qelk")};
        for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        auto options = WindowHost::optionsFromArguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.screen, c.screen) << c.args.size();
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.screenshot.string(), c.screenshot);
    }
}

}  // namespace
}  // namespace plat
