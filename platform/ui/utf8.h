#pragma once
// The edits' caret and selection count characters as the base counts them.

#include "platform/base/utf8.h"

namespace orv::ui {
namespace utf8 = base::utf8;
}  // namespace orv::ui
