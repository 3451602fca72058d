/*
 * Gives one shared Screen, built on the first mainScreen call.
 */
#include "platform/ui/Screen.h"

namespace plat {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

}  // namespace plat
