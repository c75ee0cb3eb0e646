#pragma once
// The local clock and the wait, behind interfaces so that tests run on a fake clock and
// never really sleep. Callers hold a reference to the clock they were given; the caller
// that made it owns it.

#include <vector>

#include "platform/rtl/types.h"

namespace orv::rtl {

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now, to the millisecond.
  virtual TDateTime Now() const = 0;
};

// The computer's clock in the process's time zone (on the deployment's pinned day, if any:
// platform/base/wall_clock.h).
class SystemClock : public Clock {
 public:
  TDateTime Now() const override;
};

// A clock that stands where the test puts it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(TDateTime now = 0) : now_(now) {}
  TDateTime Now() const override { return now_; }
  void Set(TDateTime now) { now_ = now; }
  void AdvanceMilliseconds(double ms) { now_ += ms / 86400000.0; }

 private:
  TDateTime now_;
};

// One shared system clock; it holds no state.
const Clock& TheSystemClock();

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Blocks the calling thread for the given milliseconds (0 or less returns at once).
  virtual void Sleep(int milliseconds) = 0;
};

class SystemSleeper : public Sleeper {
 public:
  void Sleep(int milliseconds) override;
};

// Records each wait instead of waiting and, when given a fake clock, moves it on by the
// wait, so that code which sleeps and then reads the clock sees the time pass.
class FakeSleeper : public Sleeper {
 public:
  explicit FakeSleeper(FakeClock* clock = nullptr) : clock_(clock) {}
  void Sleep(int milliseconds) override;
  const std::vector<int>& Calls() const { return calls_; }

 private:
  FakeClock* clock_;  // not owned; may be null
  std::vector<int> calls_;
};

}  // namespace orv::rtl
