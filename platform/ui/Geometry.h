/*
 * Defines point, size, inset and rectangle value types with member-wise equality and stream
 * output. Rect stores origin and size; its min, max and mid accessors derive the edges from them.
 * inset() and offsetBy() return new rects and leave the original unchanged.
 */
#pragma once
// Plane geometry of the view tree, in points. The four value types travel together everywhere (a frame
// is a Rect made of a Point and a Size; insets shrink a Rect), so they share one header.

#include <ostream>

namespace plat {

struct Point {
    double x = 0;
    double y = 0;
    // Equality compares the doubles exactly.
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Width and height are never normalised, so they may be zero or negative.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // Zero or negative width or height counts as empty.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Half-open on the far edges, like a hit test expects.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // The comparisons are strict, so rects that only share an edge do not intersect. For example,
    // (0,0,10,10) and (10,0,5,5) fail at 10 < 10. An empty rect intersects nothing.
    bool intersects(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() &&
               r.minY() < maxY();
    }
    // The result is not clamped. A width of 10 with left 4 and right 8 gives width -2, which
    // isEmpty() then reports.
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom};
    }
    // Only the origin moves; the size is kept.
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << "," << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << "(" << s.width << "x" << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    // A Rect prints as (x,y,width,height).
    return os << "(" << r.x() << "," << r.y() << "," << r.width() << "," << r.height() << ")";
}
inline std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
    // Insets print in field order: top, left, bottom, right.
    return os << "{" << e.top << "," << e.left << "," << e.bottom << "," << e.right << "}";
}

}  // namespace plat
