#pragma once
// The run-time layer's own messages that reach a user: a text that does not convert, a field
// left empty or given a value out of its range. Each is written in English here; the
// translation layer (i18n::TsiLang::AddResourceString) puts the session's language in its
// place, as it does for the forms' texts. "%s" in a text stands for its arguments, in order.

#include <initializer_list>
#include <string>
#include <string_view>

namespace orv::rtl {

enum class ResString {
  InvalidFloat,       // '%s' is not a valid floating point value
  InvalidInteger,     // '%s' is not a valid integer value
  InvalidBoolean,     // '%s' is not a valid boolean value
  InvalidDate,        // '%s' is not a valid date
  InvalidTime,        // '%s' is not a valid time
  InvalidDateTime,    // '%s' is not a valid date and time
  FieldRequired,      // Field '%s' must have a value
  FieldRange,         // %s is not a valid value for field '%s'. The allowed range is %s to %s
  FieldBoolean,       // '%s' is not a valid boolean value for field '%s'
  FieldReadOnly,      // Field '%s' cannot be modified
  NotEditing,         // Dataset not in edit or insert mode
};

// The text now in use (the English one until a translation is set).
std::string ResText(ResString id);
// Puts a translation in place; the empty text brings the English one back.
void SetResText(ResString id, std::string text);
// The text with each "%s" replaced by the next argument.
std::string FormatRes(ResString id, std::initializer_list<std::string_view> args);

}  // namespace orv::rtl
