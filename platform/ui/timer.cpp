#include "platform/ui/timer.h"

#include "platform/ui/application.h"

namespace orv::ui {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  if (app_ != nullptr) TApplication::Access::RemoveTimer(*app_, this);
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  Update();
}

bool TTimer::Running() const { return enabled_ && interval_ > 0 && static_cast<bool>(on_timer_); }

void TTimer::Update() {
  if (!Running()) {
    if (app_ != nullptr) TApplication::Access::RemoveTimer(*app_, this);
    app_ = nullptr;
    return;
  }
  if (!HasApplication()) return;
  TApplication& app = Application();
  if (app_ != &app) {
    if (app_ != nullptr) TApplication::Access::RemoveTimer(*app_, this);
    app_ = &app;
    TApplication::Access::AddTimer(app, this);
  }
  Access::Schedule(*this, app.GetClock().Now());
}

void TTimer::Access::Schedule(TTimer& timer, rtl::TDateTime now) {
  timer.due_ = now + timer.interval_ / 86400000.0;
}

void TTimer::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == app_) app_ = nullptr;
}

void TTimer::Describe(TextView& view) const {
  view.value = std::to_string(interval_) + " ms";
  if (!enabled_) view.flags.push_back("disabled");
}

}  // namespace orv::ui
