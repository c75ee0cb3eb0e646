#include "platform/rtl/resource_strings.h"

#include <array>
#include <cstddef>

namespace orv::rtl {
namespace {

constexpr std::size_t kCount = static_cast<std::size_t>(ResString::NotEditing) + 1;

constexpr std::array<const char*, kCount> kEnglish = {
    "'%s' is not a valid floating point value",
    "'%s' is not a valid integer value",
    "'%s' is not a valid boolean value",
    "'%s' is not a valid date",
    "'%s' is not a valid time",
    "'%s' is not a valid date and time",
    "Field '%s' must have a value",
    "%s is not a valid value for field '%s'. The allowed range is %s to %s",
    "'%s' is not a valid boolean value for field '%s'",
    "Field '%s' cannot be modified",
    "Dataset not in edit or insert mode",
};

// The library's translations (one copy per library, like its format settings).
std::array<std::string, kCount>& Translations() {
  static std::array<std::string, kCount> t;
  return t;
}

}  // namespace

std::string ResText(ResString id) {
  const auto i = static_cast<std::size_t>(id);
  const std::string& t = Translations()[i];
  return t.empty() ? kEnglish[i] : t;
}

void SetResText(ResString id, std::string text) { Translations()[static_cast<std::size_t>(id)] = std::move(text); }

std::string FormatRes(ResString id, std::initializer_list<std::string_view> args) {
  const std::string text = ResText(id);
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace orv::rtl
