#pragma once
// What the renderer drew in one frame: enough for tests to see that text came out in real glyphs, that
// images were found, and which texts were painted (a secure field's text never is). Asked for, it also
// keeps how each text was set, for tests that read the screen as drawn.

#include <string>
#include <vector>

#include "platform/render/PixelBuffer.h"
#include "platform/ui/Geometry.h"

namespace plat {

class View;

// One text as it was set and drawn; rectangles in window points.
struct TextRecord {
    const View* view = nullptr;      // whose drawing it is (nullptr: an alert's)
    std::string text;                // as given to the text engine
    std::vector<std::string> lines;  // the lines shown, each the part of the text it holds
    bool whole = false;              // the lines shown reach the end of the text
    bool ellipsized = false;         // a line ends in "…" in place of what did not fit
    bool hyphenAdded = false;        // a line was broken inside a word with a hyphen of the engine's
    bool keepsEndVisible = false;    // a field being typed into: its start may be cut
    Rect box;                        // where the text was placed
    Rect ink;                        // what the shown lines' glyphs cover
    Rect painterClip;                // what the text drawing let through
    Rect clip;                       // what the clipping views around it let through
};

struct FrameStats {
    int views = 0;                        // views drawn; hidden views and their subtrees are not counted
    int texts = 0;                        // pieces of text drawn
    int glyphs = 0;                       // glyphs drawn
    int unknownGlyphs = 0;                // glyphs no installed font has (drawn as boxes)
    int images = 0;                       // images drawn
    int missingImages = 0;                // images asked for whose file could not be read as a PNG
    std::vector<std::string> drawnTexts;  // every text drawn, in drawing order
    std::vector<PixelRect> areas;         // the pixels drawn again; the whole buffer for a full frame
    std::vector<TextRecord> textRecords;  // only while Renderer::setRecordsTexts(true)
};

}  // namespace plat
