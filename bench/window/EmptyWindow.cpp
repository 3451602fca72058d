// The floor for the window benchmarks: the least a windowed SDL program does before its first frame is
// on screen, and while it shows. It opens a window of the phone's size (or WIDTHxHEIGHT pixels, the
// argument), fills it with one colour and waits to be closed. SDL turns SIGTERM into SDL_QUIT.
#include <SDL.h>

#include <cstdio>

namespace {

// The colour the benchmark looks for; nothing else on an empty X screen is this colour.
constexpr Uint8 kRed = 40, kGreen = 200, kBlue = 120;

void fill(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, kRed, kGreen, kBlue, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 320, height = 568;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: empty_window [WIDTHxHEIGHT]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    fill(renderer);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_QUIT) break;
        // A window shown after the first present, or uncovered, needs its pixels again.
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN))
            fill(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
