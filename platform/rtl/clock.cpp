#include "platform/rtl/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/rtl/datetime.h"

namespace orv::rtl {

TDateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  if (ms < 0) ms += 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                    static_cast<Word>(local.tm_mday)) +
         EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                    static_cast<Word>(local.tm_sec > 59 ? 59 : local.tm_sec), static_cast<Word>(ms));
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
