#pragma once
// The component model lives in the run-time library (datasets are components too); the form
// layer uses it under its own namespace.

#include "platform/rtl/component.h"

namespace orv::ui {

using rtl::ComponentDeleter;
using rtl::Create;
using rtl::CreateUnowned;
using rtl::EComponentError;
using rtl::SetTextField;
using rtl::TComponent;
using rtl::TextView;
using rtl::TNotifyEvent;
using rtl::TObject;
using rtl::TOperation;
using rtl::Unowned;
using enum rtl::TOperation;

}  // namespace orv::ui
