// Addresses: encoding of query values, their parts, what a message may show of them.

#include <gtest/gtest.h>

#include "platform/net/http.h"
#include "platform/net/url.h"

namespace orv::net {
namespace {

TEST(Url, EncodeKeepsOnlyUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"", ""}, Case{"AZaz09-._~", "AZaz09-._~"}, Case{"a b", "a%20b"},
                        Case{"a&b=c", "a%26b%3Dc"}, Case{"#?/+%", "%23%3F%2F%2B%25"},
                        Case{"São", "S%C3%A3o"}, Case{"\r\n", "%0D%0A"}})
    EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

TEST(Url, QueriesAreBuiltInOrderAndAppendedToAnExistingOne) {
  QueryParams p = {{"grupo", "1&2"}, {"UF", "SP"}};
  EXPECT_EQ(BuildQuery(p), "grupo=1%262&UF=SP");
  EXPECT_EQ(AppendQuery("https://h/a", p), "https://h/a?grupo=1%262&UF=SP");
  EXPECT_EQ(AppendQuery("https://h/a?x=1", p), "https://h/a?x=1&grupo=1%262&UF=SP");
  EXPECT_EQ(AppendQuery("https://h/a", {}), "https://h/a");
}

TEST(Url, PartsOfAnAddress) {
  UrlParts p = ParseUrl("https://user:pw@Example.COM:8443/ManagerAPIWeb/nfe/conscad?grupo=1");
  EXPECT_EQ(p.scheme, "https");
  EXPECT_EQ(p.host, "example.com");
  EXPECT_EQ(p.port, 8443);
  EXPECT_EQ(p.path, "/ManagerAPIWeb/nfe/conscad");
  EXPECT_EQ(p.query, "grupo=1");
  EXPECT_EQ(ParseUrl("http://servidor").port, 80);
  EXPECT_EQ(ParseUrl("http://servidor").path, "/");
  EXPECT_EQ(ParseUrl("https://[::1]/x").host, "::1");
  for (const char* bad : {"servidor/x", "ftp://h/x", "file:///etc/passwd", "", "http://"}) {
    try {
      ParseUrl(bad);
      ADD_FAILURE() << bad;
    } catch (const ENetError& e) {
      EXPECT_EQ(e.Kind(), NetErrorKind::InvalidUrl) << bad;
    }
  }
}

TEST(Url, LoopbackHosts) {
  for (const char* yes : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1", "[::1]"})
    EXPECT_TRUE(IsLoopbackHost(yes)) << yes;
  for (const char* no : {"", "10.0.0.1", "127.0.0", "127.0.0.256", "128.0.0.1", "localhost.com", "127.0.0.1.nip"})
    EXPECT_FALSE(IsLoopbackHost(no)) << no;
}

TEST(Url, MessagesShowNeitherTheUserPartNorTheQuery) {
  EXPECT_EQ(RedactUrl("https://gerente:segredo@h:8443/api/x?token=abc"), "https://h:8443/api/x");
  EXPECT_EQ(RedactUrl("http://h"), "http://h/");
  EXPECT_EQ(RedactUrl("not an address"), "(invalid address)");
}

}  // namespace
}  // namespace orv::net
