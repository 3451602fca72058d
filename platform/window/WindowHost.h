#pragma once
// Shows a window of the toolkit on the desktop through SDL2 and runs the app's loop there: mouse presses
// become touches on the view under the pointer (or presses of an open alert's buttons), typed text and
// the Return and Backspace keys go to the first responder, and the window redraws what it shows
// wherever that changes. The loop waits for SDL events and the main run loop's next timer.
//
// A program's main:
//     plat::WindowHost::install(plat::WindowHost::optionsFromArguments(argc, argv));
//     return plat::Application::run(argc, argv, "AppDelegate");

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/FrameStats.h"
#include "platform/ui/Geometry.h"

namespace plat {

class Window;

class WindowHost {
  public:
    struct Options {
        // The phone's screen in points.
        Size screen{320, 568};
        // Pixels per point; 0: 2 where the display has room for it, else 1.
        double scale = 0;
        std::string title;
        // When set, the installed loop draws one frame of the key window into this PNG and returns,
        // without opening a window (no display needed).
        std::filesystem::path screenshot;
    };

    // Reads --screen=375x667, --scale=1 and --screenshot=PATH; other arguments are left alone.
    static Options optionsFromArguments(int argc, char** argv);
    // Called before Application::run(): sets the screen size, makes text measure as it is drawn, and
    // installs the main loop that shows the key window (or takes the screenshot) until it is closed.
    static void install(Options options);

    // Opens the SDL window showing the window; isOpen() says whether that worked (the reason is logged).
    // The window must outlive the host.
    explicit WindowHost(Window& window);
    WindowHost(Window& window, Options options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool isOpen() const;
    // Runs until the window is closed (or close() is called); returns the exit code, 0.
    int run();
    // One turn of the loop: waits up to maxWaitSeconds (less when a timer falls due sooner) for an SDL
    // event, handles every waiting event, fires due timers and posted work, and redraws if anything
    // shown changed.
    void processEvents(double maxWaitSeconds);
    void close();
    bool isClosed() const;

    // The frame as shown now, drawn into a PNG at the window's scale.
    [[nodiscard]] bool screenshot(const std::filesystem::path& path);

    // Pixels per point of the frames drawn.
    double scale() const;
    // The SDL window's id and the SDL window position of a screen point (for events made by tests).
    std::uint32_t windowId() const;
    Point windowPosition(Point screenPoint) const;
    // Frames drawn so far (turns that changed some pixels) and what the last one drew.
    int framesDrawn() const;
    const FrameStats& lastFrame() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
