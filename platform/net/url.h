#pragma once
// Addresses: their parts, query strings with every value encoded, and the form of an address
// that may stand in a message.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::net {

struct UrlParts {
  std::string scheme;  // lower case: "http", "https"
  std::string host;    // without brackets for an IPv6 address
  int port = 0;        // the given port, else the scheme's default
  std::string path;    // "/" when the address has none
  std::string query;   // without the "?"
};

// The parts of an absolute http or https address. Throws ENetError (InvalidUrl) for anything
// else; the message does not repeat the address's user part.
UrlParts ParseUrl(std::string_view url);

// Percent-encoding of a query value or path segment: every byte but the unreserved letters,
// digits and "-._~" becomes %XX (a blank is %20).
std::string UrlEncode(std::string_view value);

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// "k1=v1&k2=v2" with each name and value encoded, in the given order.
std::string BuildQuery(const QueryParams& params);
// The address followed by "?" (or "&" when it holds a query already) and the encoded query.
std::string AppendQuery(std::string_view url, const QueryParams& params);

// True for "localhost", any 127.x.y.z address and ::1.
bool IsLoopbackHost(std::string_view host);

// The address as messages show it: scheme, host, port and path, without the user part and
// the query (either may hold what is not for a log). An address that does not parse shows
// as "(invalid address)".
std::string RedactUrl(std::string_view url);

}  // namespace orv::net
