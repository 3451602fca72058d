// Draws the app's images into a folder (Bund.bundle/images/ by default): flat icons in the brand blue and
// greys, the home banners, the navigation bar and button backgrounds and the thin underline images.
// Every image is drawn at twice its size in points.
//
// Build and run with tools/images/make-images.sh; the app's build does not use this program.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Each canvas is kScale times its size in points, and open scales the context by the same factor,
// so the drawing code works in points; a 30-point tab icon becomes a 60 x 60 pixel PNG.
constexpr int kScale = 2;

struct Rgb {
    double r, g, b;
};

// Converts 0 to 255 channel values to the 0 to 1 range cairo takes; for example 153 becomes 0.6.
constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

const Rgb kBlue = rgb(0, 150, 253);
const Rgb kDeepBlue = rgb(0, 118, 214);
const Rgb kPaleBlue = rgb(102, 192, 254);
const Rgb kWhite = rgb(255, 255, 255);
const Rgb kGrey = rgb(153, 153, 153);
const Rgb kLightGrey = rgb(221, 221, 221);
const Rgb kPaleGrey = rgb(242, 242, 242);
// The trace row's highlighted texts use this green; its highlighted dot matches them.
const Rgb kTraceGreen = rgb(59, 142, 0);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Glyphs are drawn as round-capped strokes in a 100 x 100 box, in the current source colour.
using Glyph = std::function<void(cairo_t*)>;

// Width, round caps and round joins stay on the context for every later stroke until they are set
// again, so each glyph sets them before its first stroke.
void strokeWidth(cairo_t* cr, double w) {
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Only adds to the path; the caller strokes it. The first point starts a new sub-path and the
// others extend it, and close joins the last point back to the first. An empty list adds nothing.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, bool close = false) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first) {
            cairo_move_to(cr, x, y);
            first = false;
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    if (close) cairo_close_path(cr);
}

// Four quarter arcs go clockwise from the top right corner, and cairo draws the straight edges
// between them. The new sub-path keeps the box from joining whatever point the path already ends
// at.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Fills at once with the current source and clears the path, so anything built before it is filled
// along with the dot.
void dot(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
}

void house(cairo_t* cr) {
    strokeWidth(cr, 8);
    polyline(cr, {{12, 50}, {50, 16}, {88, 50}});
    cairo_stroke(cr);
    polyline(cr, {{24, 42}, {24, 86}, {76, 86}, {76, 42}});
    cairo_stroke(cr);
    polyline(cr, {{42, 86}, {42, 64}, {58, 64}, {58, 86}});
    cairo_stroke(cr);
}

// The body is the upper half of a circle of radius 32 centred on the bottom edge at y 88, closed
// along its base. It spans x 18 to 82 and rises to y 56, below the head that ends at y 48.
void person(cairo_t* cr) {
    strokeWidth(cr, 8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 32, 16, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 88, 32, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

// The teeth and the rim form one closed outline. Each tooth goes from the inner radius up to the
// outer one and back, over 4 × half ≈ 0.71 rad of its 2π/8 ≈ 0.79 rad share, and an arc along the
// inner radius leads to the next tooth.
void gear(cairo_t* cr) {
    strokeWidth(cr, 7);
    const int teeth = 8;
    const double outer = 40, inner = 31, half = kPi / teeth * 0.45;
    for (int i = 0; i < teeth; ++i) {
        double a = 2 * kPi * i / teeth;
        double pts[4][2] = {
            {inner, a - 2 * half}, {outer, a - half}, {outer, a + half}, {inner, a + 2 * half}};
        for (int k = 0; k < 4; ++k) {
            double x = 50 + pts[k][0] * std::cos(pts[k][1]), y = 50 + pts[k][0] * std::sin(pts[k][1]);
            // Only the very first point moves; every later point, and each cairo_arc, continues
            // the same path.
            if (i == 0 && k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        double next = 2 * kPi * (i + 1) / teeth;
        cairo_arc(cr, 50, 50, inner, a + 2 * half, next - 2 * half);
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 12, 0, 2 * kPi);
    cairo_stroke(cr);
}

// The handle starts about 26.9 from the lens centre, on the ring's stroke, which reaches out to
// 29, so the two overlap.
void magnifier(cairo_t* cr) {
    strokeWidth(cr, 8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 43, 43, 25, 0, 2 * kPi);
    cairo_stroke(cr);
    strokeWidth(cr, 12);
    polyline(cr, {{62, 62}, {84, 84}});
    cairo_stroke(cr);
}

void parcel(cairo_t* cr) {
    strokeWidth(cr, 7);
    polyline(cr, {{50, 12}, {86, 30}, {86, 70}, {50, 88}, {14, 70}, {14, 30}}, true);
    cairo_stroke(cr);
    polyline(cr, {{14, 30}, {50, 48}, {86, 30}});
    cairo_stroke(cr);
    polyline(cr, {{50, 48}, {50, 88}});
    cairo_stroke(cr);
    polyline(cr, {{32, 21}, {68, 39}, {68, 52}});
    cairo_stroke(cr);
}

// The body's bottom line at y 70 runs through the wheels, which span y 67 to 85.
void truck(cairo_t* cr) {
    strokeWidth(cr, 7);
    polyline(cr, {{8, 26}, {60, 26}, {60, 70}, {8, 70}}, true);
    cairo_stroke(cr);
    polyline(cr, {{60, 40}, {78, 40}, {92, 56}, {92, 70}, {60, 70}});
    cairo_stroke(cr);
    for (double x : {26.0, 76.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, 76, 9, 0, 2 * kPi);
        // Each wheel is first filled with CLEAR, which erases the body line inside it and leaves a
        // hole. save and restore limit the operator to that fill. fill_preserve keeps the circle
        // so that the rim can then be stroked.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill_preserve(cr);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
}

// Adds an arc around (cx, cy) of radius r, a line down to the tip (cx, tipY) and a closing edge.
// asin needs r no greater than tipY − cy; for the pin that ratio is 28 / 50 = 0.56.
void pinPath(cairo_t* cr, double cx, double cy, double r, double tipY) {
    double a = std::asin(r / (tipY - cy));
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, kPi / 2 + (kPi / 2 - a), 2 * kPi + (kPi / 2 - a));
    cairo_line_to(cr, cx, tipY);
    cairo_close_path(cr);
}

void pin(cairo_t* cr) {
    strokeWidth(cr, 8);
    pinPath(cr, 50, 40, 28, 90);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 40, 10, 0, 2 * kPi);
    cairo_stroke(cr);
}

void pinNearby(cairo_t* cr) {
    strokeWidth(cr, 7);
    pinPath(cr, 50, 32, 22, 72);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 32, 8, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_save(cr);
    // The scale squashes the circle of radius 36 into an ellipse 36 wide and 10.8 high. The stroke
    // comes after cairo_restore, so the pen is not squashed with it.
    cairo_translate(cr, 50, 80);
    cairo_scale(cr, 1.0, 0.3);
    cairo_new_sub_path(cr);
    // Two arcs, one on the lower half and one on the upper, leave gaps of 0.3π rad at each side.
    cairo_arc(cr, 0, 0, 36, 0.15 * kPi, 0.85 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 36, 1.15 * kPi, 1.85 * kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
}

void wrench(cairo_t* cr) {
    strokeWidth(cr, 12);
    polyline(cr, {{18, 82}, {52, 48}});
    cairo_stroke(cr);
    strokeWidth(cr, 9);
    // The head is a ring with a gap of 2 × open = 1.1 rad. The gap faces up and to the right, away
    // from the handle, which leaves the centre toward 3π/4. The arc runs the long way round.
    const double open = 0.55, toward = -kPi / 4;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 64, 36, 20, toward + open, toward - open + 2 * kPi);
    cairo_stroke(cr);
}

void storefront(cairo_t* cr) {
    strokeWidth(cr, 7);
    polyline(cr, {{14, 40}, {22, 16}, {78, 16}, {86, 40}}, true);
    cairo_stroke(cr);
    polyline(cr, {{22, 46}, {22, 86}, {78, 86}, {78, 46}});
    cairo_stroke(cr);
    polyline(cr, {{42, 86}, {42, 62}, {58, 62}, {58, 86}});
    cairo_stroke(cr);
    polyline(cr, {{14, 40}, {86, 40}});
    cairo_stroke(cr);
}

void clock(cairo_t* cr) {
    strokeWidth(cr, 8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 36, 0, 2 * kPi);
    cairo_stroke(cr);
    polyline(cr, {{50, 28}, {50, 50}, {66, 60}});
    cairo_stroke(cr);
}

void prohibited(cairo_t* cr) {
    strokeWidth(cr, 9);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 36, 0, 2 * kPi);
    cairo_stroke(cr);
    // d ≈ 25.5, so the bar runs from (24.5, 24.5) to (75.5, 75.5), both points on the ring at 45
    // degrees.
    double d = 36 * std::cos(kPi / 4);
    polyline(cr, {{50 - d, 50 - d}, {50 + d, 50 + d}});
    cairo_stroke(cr);
}

void documentLines(cairo_t* cr) {
    strokeWidth(cr, 7);
    roundedRect(cr, 22, 12, 56, 76, 8);
    cairo_stroke(cr);
    for (double y : {34.0, 50.0, 66.0}) {
        // The last line ends at 54 instead of 64, so it is shorter than the two above it.
        polyline(cr, {{36, y}, {y == 66.0 ? 54.0 : 64.0, y}});
        cairo_stroke(cr);
    }
}

// Only builds the path, a box with a tail below it; the callers stroke it.
void bubblePath(cairo_t* cr) {
    roundedRect(cr, 12, 16, 76, 54, 12);
    polyline(cr, {{30, 70}, {26, 88}, {48, 70}});
}

void complaint(cairo_t* cr) {
    strokeWidth(cr, 7);
    bubblePath(cr);
    cairo_stroke(cr);
    strokeWidth(cr, 8);
    polyline(cr, {{50, 29}, {50, 47}});
    cairo_stroke(cr);
    dot(cr, 50, 59, 5);
}

void feedback(cairo_t* cr) {
    strokeWidth(cr, 7);
    bubblePath(cr);
    cairo_stroke(cr);
    for (double x : {34.0, 50.0, 66.0}) dot(cr, x, 43, 5.5);
}

void idCard(cairo_t* cr) {
    strokeWidth(cr, 7);
    roundedRect(cr, 10, 22, 80, 56, 8);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 32, 43, 8, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 32, 68, 13, kPi, 2 * kPi);
    cairo_stroke(cr);
    polyline(cr, {{54, 40}, {76, 40}});
    cairo_stroke(cr);
    polyline(cr, {{54, 56}, {70, 56}});
    cairo_stroke(cr);
}

void lock(cairo_t* cr) {
    strokeWidth(cr, 8);
    roundedRect(cr, 20, 44, 60, 44, 8);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    // cairo_arc first draws a line from (33, 44) up to the arc's start at (33, 30), so the shackle
    // is one stroke down both sides.
    cairo_move_to(cr, 33, 44);
    cairo_arc(cr, 50, 30, 17, kPi, 2 * kPi);
    cairo_line_to(cr, 67, 44);
    cairo_stroke(cr);
    dot(cr, 50, 62, 6);
    polyline(cr, {{50, 62}, {50, 74}});
    cairo_stroke(cr);
}

void power(cairo_t* cr) {
    strokeWidth(cr, 8);
    cairo_new_sub_path(cr);
    // A gap of 2 × 0.65 = 1.3 rad is left around the top, and the stem runs down through it to y
    // 50.
    cairo_arc(cr, 50, 54, 32, -kPi / 2 + 0.65, 3 * kPi / 2 - 0.65);
    cairo_stroke(cr);
    polyline(cr, {{50, 12}, {50, 50}});
    cairo_stroke(cr);
}

void info(cairo_t* cr) {
    strokeWidth(cr, 8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 36, 0, 2 * kPi);
    cairo_stroke(cr);
    dot(cr, 50, 32, 5.5);
    polyline(cr, {{50, 46}, {50, 70}});
    cairo_stroke(cr);
}

void upgrade(cairo_t* cr) {
    strokeWidth(cr, 8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 36, 0, 2 * kPi);
    cairo_stroke(cr);
    polyline(cr, {{50, 70}, {50, 32}});
    cairo_stroke(cr);
    polyline(cr, {{36, 46}, {50, 32}, {64, 46}});
    cairo_stroke(cr);
}

void tick(cairo_t* cr) {
    strokeWidth(cr, 10);
    polyline(cr, {{22, 52}, {42, 72}, {78, 32}});
    cairo_stroke(cr);
}

// Owns both cairo objects until save destroys them, so each canvas is saved only once. w and h are
// kept in points.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    int w, h;  // in points
};

// open(320, 44) gives a 640 x 88 pixel surface, which starts fully transparent.
Canvas open(int wPt, int hPt) {
    Canvas c{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wPt * kScale, hPt * kScale), nullptr, wPt, hPt};
    c.cr = cairo_create(c.surface);
    cairo_scale(c.cr, kScale, kScale);
    return c;
}

// The context goes first, then the surface is written and destroyed whether or not the write
// worked, and the outcome is printed either way.
bool save(Canvas& c, const std::string& dir, const std::string& name) {
    cairo_destroy(c.cr);
    std::string file = dir + "/" + name;
    bool ok = cairo_surface_write_to_png(c.surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(c.surface);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
    return ok;
}

// Draws a glyph into the square (x, y, size, size) of the canvas. The glyph is drawn opaque in its own
// group and then laid on with the alpha, so crossing strokes do not darken and the glyph's cut-outs
// (the truck's wheels) show what lies below.
void placeGlyph(cairo_t* cr, const Glyph& glyph, double x, double y, double size, Rgb colour,
                double alpha = 1.0) {
    // push_group saves the context state and pop_group restores it. The translate and scale
    // therefore end with the group and need no save of their own.
    cairo_push_group(cr);
    setColour(cr, colour);
    cairo_translate(cr, x, y);
    // Maps the glyph's 100-unit box onto the square. At size 26 the scale is 0.26, so a stroke
    // width of 8 becomes 2.08 points.
    cairo_scale(cr, size / 100.0, size / 100.0);
    glyph(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// A white glyph on a filled circle: the list and shortcut icons.
void circleIcon(cairo_t* cr, double size, Rgb fill, Rgb glyphColour, const Glyph& glyph) {
    setColour(cr, fill);
    // The glyph's square is inset by 22% on each side. At size 50 it is 28 points wide and starts
    // at (11, 11).
    dot(cr, size / 2, size / 2, size / 2);
    placeGlyph(cr, glyph, size * 0.22, size * 0.22, size * 0.56, glyphColour);
}

bool listIcon(const std::string& dir, const std::string& name, int sizePt, const Glyph& glyph) {
    Canvas c = open(sizePt, sizePt);
    circleIcon(c.cr, sizePt, kBlue, kWhite, glyph);
    return save(c, dir, name);
}

bool tabIcon(const std::string& dir, const std::string& name, Rgb colour, const Glyph& glyph) {
    Canvas c = open(30, 30);
    // The glyph's square is 26 points, inset 2 points on each side of the 30-point canvas.
    placeGlyph(c.cr, glyph, 2, 2, 26, colour);
    return save(c, dir, name);
}

// A step of the order progress: reached steps are blue discs, steps not yet reached grey rings.
bool stepIcon(const std::string& dir, const std::string& name, bool reached, const Glyph& glyph) {
    Canvas c = open(40, 40);
    if (reached) {
        circleIcon(c.cr, 40, kBlue, kWhite, glyph);
    } else {
        setColour(c.cr, kPaleGrey);
        dot(c.cr, 20, 20, 20);
        setColour(c.cr, kLightGrey);
        // Sets the width directly, so the caps and joins are whatever the fresh context has. A
        // ring of radius 19 and width 2 reaches exactly to the canvas edge at 20. The fill before
        // it cleared the path, so the arc starts a fresh one.
        cairo_set_line_width(c.cr, 2);
        cairo_arc(c.cr, 20, 20, 19, 0, 2 * kPi);
        cairo_stroke(c.cr);
        placeGlyph(c.cr, glyph, 40 * 0.22, 40 * 0.22, 40 * 0.56, kGrey);
    }
    return save(c, dir, name);
}

bool solid(const std::string& dir, const std::string& name, int wPt, int hPt, Rgb colour) {
    Canvas c = open(wPt, hPt);
    setColour(c.cr, colour);
    cairo_paint(c.cr);
    return save(c, dir, name);
}

bool navBar(const std::string& dir) {
    Canvas c = open(320, 44);
    setColour(c.cr, kBlue);
    cairo_paint(c.cr);
    setColour(c.cr, kDeepBlue);
    // The line is half a point, from y 43.5 to 44, which is a single pixel row at kScale 2.
    cairo_rectangle(c.cr, 0, 43.5, 320, 0.5);
    cairo_fill(c.cr);
    return save(c, dir, "login_bt.png");
}

bool backArrow(const std::string& dir) {
    Canvas c = open(20, 20);
    setColour(c.cr, kWhite);
    strokeWidth(c.cr, 2.5);
    polyline(c.cr, {{13, 3}, {6, 10}, {13, 17}});
    cairo_stroke(c.cr);
    return save(c, dir, "rs.png");
}

bool traceDot(const std::string& dir) {
    Canvas c = open(16, 16);
    // A halo at a quarter of the opacity with radius 8 lies under a solid dot of radius 5.
    setColour(c.cr, kTraceGreen, 0.25);
    dot(c.cr, 8, 8, 8);
    setColour(c.cr, kTraceGreen);
    dot(c.cr, 8, 8, 5);
    return save(c, dir, "bill_mark_pressed.png");
}

// The banners: a flat panel, two soft discs for depth, a large white glyph on the left half and a
// row of dashes like a road; the right bottom corner stays quiet for the page dots.
bool banner(const std::string& dir, const std::string& name, Rgb panel, Rgb disc, const Glyph& big,
            const Glyph& small) {
    Canvas c = open(320, 120);
    cairo_t* cr = c.cr;
    setColour(cr, panel);
    cairo_paint(cr);
    setColour(cr, disc, 0.55);
    // Both discs run off the canvas, one past the top right and one below the bottom left, so only
    // parts of them show.
    dot(cr, 262, 18, 70);
    setColour(cr, disc, 0.35);
    dot(cr, 40, 128, 52);
    placeGlyph(cr, big, 38, 14, 84, kWhite);
    placeGlyph(cr, small, 212, 30, 44, kWhite, 0.85);
    setColour(cr, kWhite, 0.6);
    // Draws dashes at x 140, 156, 172 and 188; the next x, 204, ends the loop.
    for (double x = 140; x < 200; x += 16) {
        cairo_rectangle(cr, x, 56, 9, 3);
        cairo_fill(cr);
    }
    return save(c, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
    // The folder is not created here, so a missing folder makes each save fail.
    std::string dir = argc > 1 ? argv[1] : "Bund.bundle/images";
    bool ok = true;

    // Using &= means a failed image does not stop the rest; every image is tried, and the exit
    // status is 1 if any one failed.
    ok &= tabIcon(dir, "bottom_btn_homepage_normal.png", kGrey, house);
    ok &= tabIcon(dir, "bottom_btn_homepage_pressed.png", kBlue, house);
    ok &= tabIcon(dir, "bottom_btn_mine_normal.png", kGrey, person);
    ok &= tabIcon(dir, "bottom_btn_mine_pressed.png", kBlue, person);
    ok &= tabIcon(dir, "bottom_btn_more_normal.png", kGrey, gear);
    ok &= tabIcon(dir, "bottom_btn_more_pressed.png", kBlue, gear);

    ok &= listIcon(dir, "homepage_item_1.png", 50, magnifier);
    ok &= listIcon(dir, "homepage_item_2.png", 50, parcel);
    ok &= listIcon(dir, "homepage_item_3.png", 50, pinNearby);
    ok &= listIcon(dir, "homepage_item_4.png", 50, wrench);

    ok &= banner(dir, "gga.png", kBlue, kPaleBlue, truck, pin);
    ok &= banner(dir, "ggb.png", kDeepBlue, kBlue, parcel, clock);

    ok &= navBar(dir);
    ok &= backArrow(dir);
    ok &= solid(dir, "blue.png", 160, 2, kBlue);
    ok &= solid(dir, "textview_line.png", 160, 2, kLightGrey);
    ok &= traceDot(dir);

    ok &= stepIcon(dir, "order_receive_1.png", true, parcel);
    ok &= stepIcon(dir, "order_delivery_1.png", true, truck);
    ok &= stepIcon(dir, "order_delivery_2.png", false, truck);
    ok &= stepIcon(dir, "order_sign_1.png", true, tick);
    ok &= stepIcon(dir, "order_sign_2.png", false, tick);

    ok &= listIcon(dir, "tools_contraband.png", 40, prohibited);
    ok &= listIcon(dir, "tools_network.png", 40, storefront);
    ok &= listIcon(dir, "tools_aging.png", 40, clock);

    ok &= listIcon(dir, "mine_order.png", 40, documentLines);
    ok &= listIcon(dir, "mine_address.png", 40, pin);
    ok &= listIcon(dir, "mine_complaint.png", 40, complaint);
    ok &= listIcon(dir, "mnie_data.png", 40, idCard);
    ok &= listIcon(dir, "mine_password.png", 40, lock);

    ok &= listIcon(dir, "more_about.png", 40, info);
    ok &= listIcon(dir, "more_feedback.png", 40, feedback);
    ok &= listIcon(dir, "more_logout.png", 40, power);
    ok &= listIcon(dir, "more_version.png", 40, upgrade);

    return ok ? 0 : 1;
}
