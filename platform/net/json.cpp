#include "platform/net/json.h"

namespace orv::net {

Json ParseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw EJsonError("Invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  }
}

std::string DumpJson(const Json& value) {
  try {
    return value.dump();
  } catch (const Json::type_error& e) {
    throw EJsonError(std::string("JSON text cannot be written: ") + e.what());
  }
}

}  // namespace orv::net
