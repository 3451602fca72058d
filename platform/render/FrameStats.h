#pragma once
// What the renderer drew in one frame: enough for tests to see that text came out in real glyphs, that
// images were found, and which texts were painted (a secure field's text never is).

#include <string>
#include <vector>

#include "platform/render/PixelBuffer.h"

namespace plat {

struct FrameStats {
    int views = 0;                        // views drawn; hidden views and their subtrees are not counted
    int texts = 0;                        // pieces of text drawn
    int glyphs = 0;                       // glyphs drawn
    int unknownGlyphs = 0;                // glyphs no installed font has (drawn as boxes)
    int images = 0;                       // images drawn
    int missingImages = 0;                // images asked for whose file could not be read as a PNG
    std::vector<std::string> drawnTexts;  // every text drawn, in drawing order
    std::vector<PixelRect> areas;         // the pixels drawn again; the whole buffer for a full frame
};

}  // namespace plat
