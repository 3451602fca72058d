#pragma once
// Formats and reads dates by a fixed pattern (y, M, d, H, m, s, S and literal text such as "-", "|",
// "年", "月") on the Gregorian calendar in the device's time zone, with ASCII digits whatever the
// user's language. Reading is strict: the whole text must be what the pattern writes for a real date,
// except that numbers may have fewer (or more) leading zeros ("2015-3-9" reads as "yyyy-MM-dd").

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class DateFormatter {
  public:
    explicit DateFormatter(std::string pattern);
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // date: seconds since 1970 (Clock::seconds()).
    std::string format(double date) const;
    // Fields the pattern lacks take their earliest value (1970, January, the 1st, 00:00:00).
    std::optional<double> parse(std::string_view text) const;

    const std::string& pattern() const { return pattern_; }
    const std::string& timeZone() const { return zone_; }

  private:
    struct Impl;
    std::string pattern_;
    std::string zone_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
