#pragma once
// Conversions between the system's UTF-8 texts and the Windows-1252 ("ANSI") bytes that
// files and BLOBs written by the original desktop programs hold.

#include <string>
#include <string_view>

namespace orv::rtl {

bool IsValidUtf8(std::string_view bytes);
// Windows-1252 bytes to UTF-8 (the five bytes that code page leaves unassigned map to the
// control characters of the same number).
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 to Windows-1252; a character the code page lacks, or a malformed byte, becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// The text of a file's bytes: a UTF-8 byte-order mark is dropped, valid UTF-8 is kept,
// anything else is read as Windows-1252.
std::string TextFromFileBytes(std::string_view bytes);

}  // namespace orv::rtl
