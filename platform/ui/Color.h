#pragma once
// An RGBA colour with components from 0 to 1, and the named colours the screens use.

#include <optional>
#include <ostream>
#include <string>

namespace plat {

class Color {
  public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1.0)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    // A grey of the given white level (0 black .. 1 white).
    static constexpr Color white(double level, double alpha = 1.0) { return {level, level, level, alpha}; }
    // Components given out of 255, alpha out of 1.
    static constexpr Color rgb255(double red, double green, double blue, double alpha = 1.0) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return white(0.5); }
    static constexpr Color lightGray() { return white(2.0 / 3.0); }
    static constexpr Color darkGray() { return white(1.0 / 3.0); }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }

    // "white", "lightGray", "#RRGGBB", "#RRGGBBAA"; nothing for anything else.
    static std::optional<Color> fromName(const std::string& name);

    // Components, 0 to 1.
    constexpr double r() const { return red_; }
    constexpr double g() const { return green_; }
    constexpr double b() const { return blue_; }
    constexpr double a() const { return alpha_; }
    Color withAlpha(double alpha) const { return {red_, green_, blue_, alpha}; }

    // "rgba(r,g,b,a)" with components out of 1, shortest form; for dumps and failure messages.
    std::string describe() const;

    friend constexpr bool operator==(const Color&, const Color&) = default;

  private:
    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.describe(); }

}  // namespace plat
