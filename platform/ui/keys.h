#pragma once
// Keys as the system's handlers see them: virtual-key codes (the Windows numbers, so that
// VK_RETURN is 13 as the handlers compare it), shift states, and menu short cuts.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace orv::ui {

using Word = std::uint16_t;

inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F5 = 0x74;
inline constexpr Word VK_F6 = 0x75;
inline constexpr Word VK_F7 = 0x76;
inline constexpr Word VK_F8 = 0x77;
inline constexpr Word VK_F9 = 0x78;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F11 = 0x7A;
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_OEM_PLUS = 0xBB;
inline constexpr Word VK_OEM_COMMA = 0xBC;
inline constexpr Word VK_OEM_MINUS = 0xBD;
inline constexpr Word VK_OEM_PERIOD = 0xBE;
// Letters and digits are their upper-case ASCII codes: 'A' .. 'Z', '0' .. '9'.

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl };
using enum TShiftStateItem;
using TShiftState = EnumSet<TShiftStateItem>;

// A menu short cut: a key with its shift state. The empty short cut (key 0) matches nothing.
struct TShortCut {
  Word Key = 0;
  TShiftState Shift;
  bool IsNone() const { return Key == 0; }
  bool operator==(const TShortCut&) const = default;
};

inline constexpr TShortCut ShortCut(Word key, TShiftState shift) { return TShortCut{key, shift}; }

// Reads "Ctrl+N", "Alt+Enter", "Ctrl+Del", "Shift+F3", "Esc", "Ins", "F3", "Enter", ...
// (modifier names and key names are compared without regard to case). An empty or unknown
// text gives the empty short cut.
TShortCut TextToShortCut(std::string_view text);

// Writes the short cut as TextToShortCut reads it ("Ctrl+Del"); "" for the empty one.
std::string ShortCutToText(TShortCut shortcut);

// The character a key press produces (what a key-press handler receives): Enter '\r',
// Esc 27, Backspace 8, Space ' ', letters by shift (Ctrl+letter gives its control code:
// Ctrl+C is 3), digits, the separator keys. 0 for keys without a character (arrows, function
// keys, Tab, Ins, Del, Alt+anything).
char32_t KeyChar(Word key, TShiftState shift);

// The key and shift state that type the character c on a plain keyboard; key 0 when no key
// of the virtual-key table types it (accented letters and other characters are then
// delivered as a character only).
TShortCut KeyForChar(char32_t c);

}  // namespace orv::ui
