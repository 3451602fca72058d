#include "platform/window/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/AlertLayout.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/window/XErrors.h"

namespace plat {
namespace {

// How far a press inside a scroll view must move before the scroll view takes it from a control.
constexpr double kDragSlop = 10;
// Work posted from other threads wakes SDL's wait through an event of its own; the loop looks again at
// least this often all the same.
constexpr double kLongestWait = 1;

struct SdlWindowDestroy {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Window surfaces the frame is drawn into directly: 32 bits a pixel, blue in the lowest byte (the
// alpha byte, if any, is opaque, as every frame is).
bool takesFramesDirectly(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The scroll view a drag starting on view should move, when a control inside it holds the touch now;
// nullptr when the touch already reaches the scroll view by being handed up the tree.
ScrollView* scrollViewBehindControl(View* view) {
    bool throughControl = false;
    for (View* v = view; v; v = v->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(v)) {
            if (!throughControl || !scroll->isScrollEnabled()) return nullptr;
            const Size content = scroll->contentSize();
            const Size visible = scroll->frame().size;
            return content.width > visible.width || content.height > visible.height ? scroll : nullptr;
        }
        if (dynamic_cast<Control*>(v)) throughControl = true;
    }
    return nullptr;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// What a person without a display can do instead.
constexpr char kDrawInstead[] = "draw the first screen with qelk --screenshot=FILE";

// Where the app can show its window when no driver is chosen: the displays the environment names, as
// SDL's driver names in SDL's own order, and what to say when none of them opens. A display nobody
// named is not looked for (SDL would try a default Wayland socket too, and a Wayland client without its
// runtime folder complains on standard error by itself).
struct NamedDisplays {
    std::string drivers;
    std::string notOpened;
};

NamedDisplays namedDisplays() {
    NamedDisplays named;
    std::vector<std::string> reasons;
    if (isSet("DISPLAY")) {
        named.drivers = "x11";
        reasons.push_back(std::string("the X display \"") + std::getenv("DISPLAY") + "\" cannot be opened");
    }
    if (isSet("WAYLAND_DISPLAY")) {
        const std::string name = std::getenv("WAYLAND_DISPLAY");
        // A name that is no path is a socket in the runtime folder, which must be an absolute path.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (name.front() == '/' || (runtime != nullptr && runtime[0] == '/')) {
            named.drivers += named.drivers.empty() ? "wayland" : ",wayland";
            reasons.push_back("the Wayland display \"" + name + "\" cannot be opened");
        } else {
            reasons.push_back("the Wayland display \"" + name + "\" cannot be found without XDG_RUNTIME_DIR");
        }
    }
    if (reasons.empty()) return named;
    named.notOpened = "no display: " + reasons.front();
    for (std::size_t i = 1; i < reasons.size(); ++i) named.notOpened += " and " + reasons[i];
    named.notOpened += std::string("; ") + kDrawInstead;
    return named;
}

// A whole text as a number in [low, high]; nothing for anything else.
std::optional<double> parseNumber(std::string_view text, double low, double high) {
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !(v >= low && v <= high)) return std::nullopt;
    return v;
}

std::optional<Size> parseSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = parseNumber(text.substr(0, x), 100, 4000);
    auto h = parseNumber(text.substr(x + 1), 100, 4000);
    if (!w || !h) return std::nullopt;
    return Size{*w, *h};
}

}  // namespace

struct WindowHost::Impl {
    Window& window;
    Options options;
    bool sdlStarted = false;
    std::unique_ptr<SDL_Window, SdlWindowDestroy> sdlWindow;
    // The window's pixels as SDL keeps them; the frame drawn into it stays there between turns.
    SDL_Surface* surface = nullptr;
    // The frame, for a window surface of another pixel format: copied into it after each drawing.
    std::optional<PixelBuffer> converted;
    double frameScale = 1;
    Renderer renderer;
    bool closed = false;
    bool exposed = false;
    int frames = 0;

    // The touch in progress.
    bool pressed = false;
    Point touchStart;
    std::weak_ptr<Object> touchedAlive;
    View* touched = nullptr;
    bool dragChecked = false;
    std::weak_ptr<Object> pressedAlert;
    long pressedAlertButton = -1;

    Impl(Window& w, Options o) : window(w), options(std::move(o)) {}

    Point toScreen(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(sdlWindow.get(), &ww, &wh);
        const Size screen = window.frame().size;
        return {ww > 0 ? x * screen.width / ww : 0, wh > 0 ? y * screen.height / wh : 0};
    }

    AlertView* topAlert() const {
        const auto& alerts = Application::shared().openAlerts();
        return alerts.empty() ? nullptr : alerts.back().get();
    }

    void press(Point p) {
        pressed = true;
        touchStart = p;
        dragChecked = false;
        if (AlertView* alert = topAlert()) {
            pressedAlert = alert->weak_from_this();
            pressedAlertButton = AlertLayout::of(*alert, window.frame().size).buttonAt(p);
            renderer.setPressedAlertButton(pressedAlertButton >= 0 ? std::optional<long>(pressedAlertButton)
                                                                   : std::nullopt);
            return;
        }
        View* hit = window.hitTest(p);
        if (!hit) return;
        auto keep = hit->weak_from_this().lock();
        if (!keep) return;
        touched = hit;
        touchedAlive = keep;
        hit->touchesBegan(Touch{p});
    }

    void move(Point p) {
        if (!pressed) return;
        if (auto alert = pressedAlert.lock()) {
            const long over =
                AlertLayout::of(static_cast<AlertView&>(*alert), window.frame().size).buttonAt(p);
            renderer.setPressedAlertButton(over == pressedAlertButton && over >= 0 ? std::optional<long>(over)
                                                                                   : std::nullopt);
            return;
        }
        auto keep = touchedAlive.lock();
        if (!keep) return;
        if (!dragChecked && std::hypot(p.x - touchStart.x, p.y - touchStart.y) >= kDragSlop) {
            dragChecked = true;
            // A drag that starts on a button of a scrolling banner scrolls the banner instead.
            if (ScrollView* scroll = scrollViewBehindControl(touched)) {
                touched->touchesCancelled(Touch{p});
                keep = scroll->weak_from_this().lock();
                if (!keep) return;
                touched = scroll;
                touchedAlive = keep;
                scroll->touchesBegan(Touch{touchStart});
            }
        }
        touched->touchesMoved(Touch{p});
    }

    void release(Point p) {
        if (!pressed) return;
        pressed = false;
        if (auto alert = pressedAlert.lock()) {
            pressedAlert.reset();
            renderer.setPressedAlertButton(std::nullopt);
            auto& view = static_cast<AlertView&>(*alert);
            const long index = pressedAlertButton;
            pressedAlertButton = -1;
            if (index >= 0 && view.isVisible() &&
                AlertLayout::of(view, window.frame().size).buttonAt(p) == index) {
                view.tapButton(index);
            }
            return;
        }
        auto keep = touchedAlive.lock();
        touchedAlive.reset();
        View* view = touched;
        touched = nullptr;
        if (keep) view->touchesEnded(Touch{p});
    }

    void cancelTouch() {
        pressed = false;
        pressedAlert.reset();
        pressedAlertButton = -1;
        renderer.setPressedAlertButton(std::nullopt);
        auto keep = touchedAlive.lock();
        touchedAlive.reset();
        View* view = touched;
        touched = nullptr;
        if (keep) view->touchesCancelled(Touch{touchStart});
    }

    // The first responder, kept alive while it handles a key (a handler may close its screen).
    std::shared_ptr<Object> responder(View*& view) const {
        view = window.firstResponder();
        return view ? view->weak_from_this().lock() : nullptr;
    }

    void typeText(const char* text) {
        if (topAlert()) return;
        View* view = nullptr;
        auto keep = responder(view);
        if (!keep) return;
        if (auto* field = dynamic_cast<TextField*>(view)) {
            field->insertText(text);
        } else if (auto* textView = dynamic_cast<TextView*>(view)) {
            textView->insertText(text);
        }
    }

    void key(SDL_Keycode code) {
        if (topAlert()) return;
        View* view = nullptr;
        auto keep = responder(view);
        if (!keep) return;
        auto* field = dynamic_cast<TextField*>(view);
        auto* textView = dynamic_cast<TextView*>(view);
        if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
            if (field) field->pressReturn();
            if (textView) textView->insertText("\n");
        } else if (code == SDLK_BACKSPACE) {
            if (field) field->deleteBackward();
            if (textView) textView->deleteBackward();
        }
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed) cancelTouch();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SHOWN)
                    exposed = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) press(toScreen(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.state & SDL_BUTTON_LMASK) move(toScreen(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) release(toScreen(event.button.x, event.button.y));
                break;
            case SDL_TEXTINPUT:
                typeText(event.text.text);
                break;
            case SDL_KEYDOWN:
                key(event.key.keysym.sym);
                break;
            default:
                break;
        }
    }

    bool open() {
        // Without this SDL drops a press that reaches it together with the window's focus (with no
        // window manager the focus arrives late, when the first pointer events wake the loop), so the
        // first tap on a fresh window would be lost. Here a tap is always a tap.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Frames are drawn on the CPU and handed to the window as pixels. Left to itself SDL would
        // first try OpenGL for that (on a machine without a GPU, a software rasteriser that costs a
        // second of start-up and tens of megabytes), and redraw the whole window each time.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A person waiting for a window that is drawn into nothing would wait for good: with no X or
        // Wayland display that opens and no driver chosen, say so in one line and open nothing.
        const bool driverChosen = isSet("SDL_VIDEODRIVER");
        const NamedDisplays named = driverChosen ? NamedDisplays{} : namedDisplays();
        if (!driverChosen && named.notOpened.empty()) {
            Log::line(std::string("no display: set DISPLAY, or ") + kDrawInstead);
            return false;
        }
        if (!driverChosen && named.drivers.empty()) {
            Log::line(named.notOpened);
            return false;
        }
        dropEventsSentToGoneWindows();
        // Only the named displays are tried, so SDL never falls back to drawing into memory.
        if (!driverChosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, named.drivers.c_str());
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!driverChosen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!started) {
            Log::line(driverChosen ? std::string("Window: SDL cannot start its video: ") + SDL_GetError()
                                   : named.notOpened);
            return false;
        }
        sdlStarted = true;
        const Size screen = window.frame().size;
        double scale = options.scale;
        if (scale <= 0) {
            SDL_Rect usable{};
            scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * screen.width &&
                            usable.h >= 2 * screen.height
                        ? 2
                        : 1;
        }
        sdlWindow.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED,
                                         static_cast<int>(std::lround(screen.width * scale)),
                                         static_cast<int>(std::lround(screen.height * scale)),
                                         SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
        if (!sdlWindow) {
            Log::line(std::string("Window: SDL cannot open a window: ") + SDL_GetError());
            return false;
        }
        // The first frame is drawn while the window is still hidden and shown with it.
        if (!draw()) {
            Log::line(std::string("Window: SDL cannot draw into the window: ") + SDL_GetError());
            return false;
        }
        SDL_ShowWindow(sdlWindow.get());
        SDL_UpdateWindowSurface(sdlWindow.get());
        SDL_StartTextInput();
        // Work posted from other threads wakes the loop's wait through an event of SDL's. Under X, SDL
        // delivers that wake-up as an X event sent to the window over a connection of its own, so it
        // must never be sent once the window is going (see ~WindowHost).
        if (const Uint32 wakeEvent = SDL_RegisterEvents(1); wakeEvent != static_cast<Uint32>(-1)) {
            RunLoop::main().setWakeHandler([wakeEvent] {
                SDL_Event event{};
                event.type = wakeEvent;
                SDL_PushEvent(&event);
            });
        }
        // From here on the window takes input and a close ends the run (scripts wait for this line).
        Log::line("Window: shown");
        return true;
    }

    // Draws what changed since the last frame into the window surface (all of it on a new surface);
    // the areas drawn go to the screen. False when the window has no surface.
    bool draw() {
        SDL_Surface* now = SDL_GetWindowSurface(sdlWindow.get());
        if (now == nullptr || now->w <= 0 || now->h <= 0) return false;
        if (now != surface) {
            surface = now;
            converted.reset();
            renderer.forgetShownFrame();
        }
        frameScale = static_cast<double>(surface->w) / std::max(1.0, window.frame().width());
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        std::vector<PixelRect> areas;
        if (takesFramesDirectly(surface->format->format)) {
            PixelBuffer pixels(static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h,
                               surface->pitch);
            areas = renderer.renderChanges(window, pixels, frameScale);
        } else {
            if (!converted) converted.emplace(surface->w, surface->h);
            areas = renderer.renderChanges(window, *converted, frameScale);
            for (const PixelRect& a : areas) {
                const std::size_t from = static_cast<std::size_t>(a.y) * converted->stride() + a.x * 4u;
                auto* to = static_cast<std::uint8_t*>(surface->pixels) +
                           static_cast<std::size_t>(a.y) * surface->pitch +
                           static_cast<std::size_t>(a.x) * surface->format->BytesPerPixel;
                SDL_ConvertPixels(a.width, a.height, SDL_PIXELFORMAT_ARGB8888, converted->data() + from,
                                  converted->stride(), surface->format->format, to, surface->pitch);
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!areas.empty()) {
            std::vector<SDL_Rect> rects;
            for (const PixelRect& a : areas) rects.push_back({a.x, a.y, a.width, a.height});
            SDL_UpdateWindowSurfaceRects(sdlWindow.get(), rects.data(), static_cast<int>(rects.size()));
            ++frames;
        }
        return true;
    }

    void turn(double maxWait) {
        RunLoop& loop = RunLoop::main();
        double wait = std::max(0.0, maxWait);
        if (auto next = loop.nextFireDate()) wait = std::clamp(*next - loop.now(), 0.0, wait);
        SDL_Event event;
        const int ms = static_cast<int>(std::ceil(wait * 1000));
        if (ms > 0 ? SDL_WaitEventTimeout(&event, ms) : SDL_PollEvent(&event)) {
            handle(event);
            while (SDL_PollEvent(&event)) handle(event);
        }
        loop.runOnce(0);
        if (closed) return;
        draw();
        // A window uncovered or shown again gets its pixels from the surface, without drawing.
        if (exposed) SDL_UpdateWindowSurface(sdlWindow.get());
        exposed = false;
    }
};

WindowHost::Options WindowHost::optionsFromArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc && argv[i]; ++i) {
        std::string_view arg = argv[i];
        auto value = [&arg](std::string_view name) -> std::optional<std::string_view> {
            if (arg.substr(0, name.size()) != name) return std::nullopt;
            return arg.substr(name.size());
        };
        if (auto v = value("--screen=")) {
            if (auto size = parseSize(*v))
                options.screen = *size;
            else
                Log::line("Window: --screen wants WIDTHxHEIGHT in points, e.g. 375x667");
        } else if (auto s = value("--scale=")) {
            if (auto scale = parseNumber(*s, 1, 4))
                options.scale = *scale;
            else
                Log::line("Window: --scale wants a number from 1 to 4");
        } else if (auto p = value("--screenshot=")) {
            options.screenshot = std::filesystem::path(std::string(*p));
        }
    }
    return options;
}

void WindowHost::install(Options options) {
    Application::shared().setScreenSize(options.screen);
    TextMetrics::installAsFontMeasurer();
    Application::shared().setMainLoop([options]() -> int {
        Window* window = Application::shared().keyWindow();
        if (!window) {
            Log::line("Window: the application made no key window");
            return 1;
        }
        if (!options.screenshot.empty()) {
            RunLoop::main().runOnce(0);
            Renderer renderer;
            if (renderer.renderToPng(*window, options.screenshot, options.scale > 0 ? options.scale : 2))
                return 0;
            Log::line("Window: cannot write the screenshot");
            return 1;
        }
        WindowHost host(*window, options);
        return host.isOpen() ? host.run() : 1;
    });
}

WindowHost::WindowHost(Window& window) : WindowHost(window, Options{}) {}

WindowHost::WindowHost(Window& window, Options options)
    : impl_(std::make_unique<Impl>(window, std::move(options))) {
    if (!impl_->open()) {
        impl_->surface = nullptr;
        impl_->sdlWindow.reset();
    }
}

WindowHost::~WindowHost() {
    if (impl_->pressed) impl_->cancelTouch();
    // Wake-ups stop before the window goes: the handler runs under the run loop's lock, so once it is
    // removed no thread is sending one to the window. (One sent just before may still reach the X
    // server after the window; XErrors.cpp drops the error that comes back.)
    if (impl_->sdlStarted) RunLoop::main().setWakeHandler(nullptr);
    impl_->surface = nullptr;
    impl_->sdlWindow.reset();
    if (impl_->sdlStarted) {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool WindowHost::isOpen() const { return impl_->surface != nullptr; }

int WindowHost::run() {
    while (isOpen() && !impl_->closed) impl_->turn(kLongestWait);
    return 0;
}

void WindowHost::processEvents(double maxWaitSeconds) {
    if (isOpen() && !impl_->closed) impl_->turn(maxWaitSeconds);
}

void WindowHost::close() { impl_->closed = true; }

bool WindowHost::isClosed() const { return impl_->closed; }

bool WindowHost::screenshot(const std::filesystem::path& path) {
    return impl_->renderer.renderToPng(impl_->window, path, impl_->frameScale);
}

double WindowHost::scale() const { return impl_->frameScale; }

std::uint32_t WindowHost::windowId() const {
    return impl_->sdlWindow ? SDL_GetWindowID(impl_->sdlWindow.get()) : 0;
}

Point WindowHost::windowPosition(Point screenPoint) const {
    int ww = 0, wh = 0;
    if (impl_->sdlWindow) SDL_GetWindowSize(impl_->sdlWindow.get(), &ww, &wh);
    const Size screen = impl_->window.frame().size;
    return {screen.width > 0 ? screenPoint.x * ww / screen.width : 0,
            screen.height > 0 ? screenPoint.y * wh / screen.height : 0};
}

int WindowHost::framesDrawn() const { return impl_->frames; }

const FrameStats& WindowHost::lastFrame() const { return impl_->renderer.lastFrame(); }

}  // namespace plat
