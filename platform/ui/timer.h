#pragma once
// The timer: runs OnTimer every Interval milliseconds of the application's clock while it
// is enabled. It fires from the application's ProcessMessages (tests move a fake clock and
// call it), at most once per call however much time passed, as a user action (failures go to
// the exception handling), and is then due again Interval later.

#include "platform/rtl/types.h"
#include "platform/ui/component.h"

namespace orv::ui {

class TApplication;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Switching on (or changing Interval or OnTimer while on) starts a new interval from now.
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  TNotifyEvent OnTimer() const { return on_timer_; }
  void SetOnTimer(TNotifyEvent handler);

  // Whether the timer runs: enabled, with a positive interval and a handler.
  bool Running() const;

  void Describe(TextView& view) const override;

  struct Access;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Update();

  bool enabled_ = true;
  int interval_ = 1000;
  TNotifyEvent on_timer_;
  TApplication* app_ = nullptr;  // registered with, while running
  rtl::TDateTime due_ = 0;
};

struct TTimer::Access {
  // Due when now is within half a millisecond of the due time or past it (clock steps in
  // days add rounding).
  static bool Due(const TTimer& timer, rtl::TDateTime now) {
    return timer.Running() && now >= timer.due_ - 0.5 / 86400000.0;
  }
  static rtl::TDateTime DueAt(const TTimer& timer) { return timer.due_; }
  static void Schedule(TTimer& timer, rtl::TDateTime now);
  static void Fire(TTimer& timer) {
    if (timer.on_timer_) timer.on_timer_(&timer);
  }
  static void Detach(TTimer& timer) { timer.app_ = nullptr; }
};

}  // namespace orv::ui
