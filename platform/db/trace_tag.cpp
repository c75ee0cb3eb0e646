#include "platform/db/trace_tag.h"

#include <cstring>

namespace orv::db {

namespace {
constexpr char kOpen[] = "/*ORA:";
}

// Escapes: '\' -> "\\", and a '/' that follows '*' -> "\/"; so the tag never holds "*/".
std::string EncodeTraceTag(std::string_view original) {
  std::string out = kOpen;
  out.reserve(original.size() + 10);
  for (std::size_t i = 0; i < original.size(); ++i) {
    const char c = original[i];
    if (c == '\\') out += "\\\\";
    else if (c == '/' && i > 0 && original[i - 1] == '*') out += "\\/";
    else out += c;
  }
  out += "*/";
  return out;
}

bool DecodeTraceTag(const char* sql, std::string& original) {
  if (std::strncmp(sql, kOpen, sizeof kOpen - 1) != 0) return false;
  const char* p = sql + sizeof kOpen - 1;
  const char* end = std::strstr(p, "*/");
  if (!end) return false;
  original.clear();
  for (; p < end; ++p) {
    if (*p == '\\' && p + 1 < end && (p[1] == '\\' || p[1] == '/')) {
      original += p[1];
      ++p;
    } else {
      original += *p;
    }
  }
  return true;
}

}  // namespace orv::db
