#pragma once
// The client's original statement rides at the head of its translated SQL as a comment, so
// that the trace hook of whichever engine copy opened the connection can record what the
// client sent. "*/" inside the original is escaped so the comment stays one comment.

#include <string>
#include <string_view>

namespace orv::db {

std::string EncodeTraceTag(std::string_view original);  // "/*ORA:...*/"
// True when `sql` starts with a tag; `original` then holds the decoded text.
bool DecodeTraceTag(const char* sql, std::string& original);

}  // namespace orv::db
