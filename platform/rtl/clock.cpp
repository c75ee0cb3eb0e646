#include "platform/rtl/clock.h"

#include <chrono>
#include <thread>

#include "platform/base/wall_clock.h"

namespace orv::rtl {

TDateTime SystemClock::Now() const {
  const base::LocalInstant now = base::LocalNow();
  return static_cast<TDateTime>(now.day) + static_cast<TDateTime>(now.ms) / 86400000.0;
}

const Clock& TheSystemClock() {
  static const SystemClock clock;
  return clock;
}

void SystemSleeper::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FakeSleeper::Sleep(int milliseconds) {
  calls_.push_back(milliseconds);
  if (clock_ != nullptr && milliseconds > 0) clock_->AdvanceMilliseconds(milliseconds);
}

}  // namespace orv::rtl
