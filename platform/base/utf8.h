#pragma once
// UTF-8 texts counted and cut by character. A character is a well-formed sequence (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF); a byte that starts none is a
// character of its own, one byte long, so that every count, cut and walk agrees and a text is
// never split inside a character. The lowest layer: it includes nothing of the project.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::base::utf8 {

// The character that starts at byte `at` (< text.size()).
struct Char {
  char32_t code = 0;       // its code point; the byte's own value when not valid
  std::size_t length = 1;  // its bytes
  bool valid = true;       // false for a byte that starts no well-formed sequence
};
Char At(std::string_view text, std::size_t at);

// Characters of the text.
int Length(std::string_view text);
// The byte where character n (0-based) starts: 0 for n <= 0, text.size() from the end on.
std::size_t Offset(std::string_view text, int n);
// The first n characters (none for n <= 0, all when there are fewer).
std::string_view Left(std::string_view text, int n);
// count characters from character start (0-based); empty past the end or for count <= 0.
std::string_view Mid(std::string_view text, int start, int count);

bool IsValid(std::string_view text);

// Code points; a byte that starts no well-formed sequence decodes as U+FFFD.
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t code);
std::string Encode(char32_t code);
std::string Encode(std::u32string_view text);

}  // namespace orv::base::utf8
