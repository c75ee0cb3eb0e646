#pragma once
// The lexical forms of XML Schema's simple types as the envelopes write and read them,
// independent of any locale. The Parse functions return false for a text of the wrong form
// or out of range; leading and trailing XML blanks are allowed, as XML Schema collapses them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::soap::xsd {

std::string_view TrimBlanks(std::string_view text);

std::string FormatInteger(std::int64_t value);
bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& value);

std::string FormatBoolean(bool value);  // "true" / "false"
bool ParseBoolean(std::string_view text, bool& value);  // also "1" / "0"

std::string FormatDouble(double value);  // shortest round trip; "INF", "-INF", "NaN"
bool ParseDouble(std::string_view text, double& value);

bool IsDecimal(std::string_view text);

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);  // blanks allowed

}  // namespace orv::soap::xsd
