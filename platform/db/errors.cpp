#include "platform/db/errors.h"

#include <cstdio>

namespace orv::db {

std::string OraMessage(int code, const std::string& text) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
  return buf + text;
}

DbError::DbError(int code, const std::string& text)
    : std::runtime_error(OraMessage(code, text)), code_(code), text_(text) {}

}  // namespace orv::db
