#pragma once
// The clock every time-based feature reads: wall time as seconds since 1970-01-01 00:00 UTC.
// The app runs on the system clock; tests install a manual clock and advance it by hand
// (the run loop advances it and fires what falls due).

#include <memory>

namespace plat {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;

    // The process-wide clock (the system clock until another is installed).
    static Clock& current();
    static void setCurrent(std::shared_ptr<Clock> clock);
    // Shorthand for current().now().
    static double seconds();
};

class SystemClock final : public Clock {
  public:
    double now() const override;
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start = 1'765'000'000.0) : now_(start) {}
    double now() const override { return now_; }
    void set(double seconds) { now_ = seconds; }
    void advance(double seconds) { now_ += seconds; }

  private:
    double now_;
};

}  // namespace plat
