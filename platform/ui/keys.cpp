#include "platform/ui/keys.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/rtl/format.h"

namespace orv::ui {
namespace {

struct KeyName {
  Word key;
  const char* name;
};

// The names the class library writes; the first name of a key is the one written.
constexpr std::array<KeyName, 18> kKeyNames{{
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_ESCAPE, "Esc"},
    {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_ESCAPE, "Escape"},
    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},
}};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && rtl::SameText(text.substr(0, prefix.size()), prefix);
}

Word KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
    return 0;
  }
  for (const KeyName& k : kKeyNames) {
    if (rtl::SameText(name, k.name)) return k.key;
  }
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<Word>(VK_F1 + n - 1);
  }
  return 0;
}

}  // namespace

TShortCut TextToShortCut(std::string_view text) {
  TShiftState shift;
  static constexpr std::array<std::pair<const char*, TShiftStateItem>, 3> kModifiers{
      {{"Shift+", ssShift}, {"Ctrl+", ssCtrl}, {"Alt+", ssAlt}}};
  bool found = true;
  while (found) {
    found = false;
    for (const auto& [prefix, item] : kModifiers) {
      std::string_view p(prefix);
      if (text.size() > p.size() && StartsWithNoCase(text, p)) {
        shift.Include(item);
        text.remove_prefix(p.size());
        found = true;
      }
    }
  }
  if (text.empty()) return {};
  Word key = KeyFromName(text);
  if (key == 0) return {};
  return TShortCut{key, shift};
}

std::string ShortCutToText(TShortCut shortcut) {
  if (shortcut.IsNone()) return "";
  std::string text;
  if (shortcut.Shift.Contains(ssShift)) text += "Shift+";
  if (shortcut.Shift.Contains(ssCtrl)) text += "Ctrl+";
  if (shortcut.Shift.Contains(ssAlt)) text += "Alt+";
  Word key = shortcut.Key;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    text += static_cast<char>(key);
    return text;
  }
  if (key >= VK_F1 && key <= VK_F12) return text + "F" + std::to_string(key - VK_F1 + 1);
  for (const KeyName& k : kKeyNames) {
    if (k.key == key) return text + k.name;
  }
  return text + "#" + std::to_string(key);
}

char32_t KeyChar(Word key, TShiftState shift) {
  if (shift.Contains(ssAlt)) return 0;
  bool upper = shift.Contains(ssShift);
  if (shift.Contains(ssCtrl)) {
    if (key >= 'A' && key <= 'Z') return static_cast<char32_t>(key - 'A' + 1);
    return 0;
  }
  if (key >= 'A' && key <= 'Z') return upper ? key : static_cast<char32_t>(key - 'A' + 'a');
  if (key >= '0' && key <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return upper ? static_cast<char32_t>(kShifted[key - '0']) : key;
  }
  switch (key) {
    case VK_RETURN:
      return U'\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_SPACE:
      return U' ';
    case VK_OEM_COMMA:
      return upper ? U'<' : U',';
    case VK_OEM_PERIOD:
      return upper ? U'>' : U'.';
    case VK_OEM_MINUS:
      return upper ? U'_' : U'-';
    case VK_OEM_PLUS:
      return upper ? U'+' : U'=';
    default:
      return 0;
  }
}

TShortCut KeyForChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return {static_cast<Word>(c - 'a' + 'A'), {}};
  if (c >= 'A' && c <= 'Z') return {static_cast<Word>(c), {ssShift}};
  if (c >= '0' && c <= '9') return {static_cast<Word>(c), {}};
  if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) return {static_cast<Word>('A' + c - 1), {ssCtrl}};
  switch (c) {
    case U'\r':
      return {VK_RETURN, {}};
    case U'\t':
      return {VK_TAB, {}};
    case 27:
      return {VK_ESCAPE, {}};
    case 8:
      return {VK_BACK, {}};
    case U' ':
      return {VK_SPACE, {}};
    case U',':
      return {VK_OEM_COMMA, {}};
    case U'.':
      return {VK_OEM_PERIOD, {}};
    case U'-':
      return {VK_OEM_MINUS, {}};
    case U'=':
      return {VK_OEM_PLUS, {}};
    case U'+':
      return {VK_OEM_PLUS, {ssShift}};
    case U'_':
      return {VK_OEM_MINUS, {ssShift}};
    default:
      break;
  }
  static constexpr char kShifted[] = ")!@#$%^&*(";
  for (int d = 0; d < 10; ++d) {
    if (c == static_cast<char32_t>(kShifted[d])) return {static_cast<Word>('0' + d), {ssShift}};
  }
  return {};
}

}  // namespace orv::ui
