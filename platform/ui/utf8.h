#pragma once
// Code points of UTF-8 texts, for the edits, whose caret and selection count characters.
// Malformed bytes decode as U+FFFD, one per byte.

#include <string>
#include <string_view>

namespace orv::ui::utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
std::string Encode(char32_t c);
// Number of characters.
int Length(std::string_view text);

}  // namespace orv::ui::utf8
