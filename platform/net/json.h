#pragma once
// JSON through nlohmann-json. Objects keep their members in the order they were added or
// read, as the service clients build and log them.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace orv::net {

using Json = nlohmann::ordered_json;

// Text that is no JSON, or JSON that is not what the caller expects.
class EJsonError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// The value of a JSON text. Throws EJsonError naming the byte where the text goes wrong.
Json ParseJson(std::string_view text);

// Compact text of a value, UTF-8 as it is. Throws EJsonError for a string that is no valid
// UTF-8.
std::string DumpJson(const Json& value);

}  // namespace orv::net
