// JSON and XML as the service clients read and write them.

#include <gtest/gtest.h>

#include "platform/net/json.h"
#include "platform/net/xml.h"

namespace orv::net {
namespace {

TEST(Json, RoundTripKeepsMemberOrderNumbersAndText) {
  Json link;
  link["type"] = "Digital";
  link["name"] = "Pedido 123 – Açougue";
  link["price"] = 12345;
  link["showDescription"] = true;
  link["shipping"] = Json{{"type", "WithoutShipping"}, {"price", 0}};
  link["items"] = Json::array({1.5, nullptr});
  std::string text = DumpJson(link);
  EXPECT_EQ(text,
            "{\"type\":\"Digital\",\"name\":\"Pedido 123 – Açougue\",\"price\":12345,\"showDescription\":true,"
            "\"shipping\":{\"type\":\"WithoutShipping\",\"price\":0},\"items\":[1.5,null]}");
  Json back = ParseJson(text);
  EXPECT_EQ(back, link);
  EXPECT_EQ(back.begin().key(), "type");
  EXPECT_EQ(back["name"].get<std::string>(), "Pedido 123 – Açougue");
}

TEST(Json, ErrorsNameWhereTheTextGoesWrong) {
  for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "{\"a\":1}x", "nul"}) {
    try {
      ParseJson(bad);
      ADD_FAILURE() << bad;
    } catch (const EJsonError& e) {
      EXPECT_EQ(e.Message().rfind("Invalid JSON at byte ", 0), 0u) << e.Message();
    }
  }
  Json bad = std::string("\xff\xfe");
  EXPECT_THROW(DumpJson(bad), EJsonError);
}

TEST(Xml, RoundTripKeepsTextEscapesAndBlanks) {
  const char* text =
      "<retConsCad><infCons><cSit>1</cSit><xNome>A &amp; B &lt;Ltda&gt;</xNome><xFant>  </xFant>"
      "<![CDATA[x<y]]></infCons></retConsCad>";
  auto doc = ParseXml(text);
  pugi::xml_node inf = doc->document_element().child("infCons");
  EXPECT_EQ(XmlText(inf.child("xNome")), "A & B <Ltda>");
  EXPECT_EQ(XmlText(inf.child("xFant")), "  ");
  EXPECT_EQ(XmlText(inf), "x<y");
  EXPECT_EQ(XmlToString(doc->document_element()),
            "<retConsCad><infCons><cSit>1</cSit><xNome>A &amp; B &lt;Ltda&gt;</xNome><xFant>  </xFant>"
            "<![CDATA[x<y]]></infCons></retConsCad>");
}

TEST(Xml, TheEncodingComesFromTheDeclaration) {
  std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m>S\xe3o Jo\xe3o</m>";
  EXPECT_EQ(XmlText(ParseXml(latin1)->document_element()), "São João");
  EXPECT_EQ(XmlText(ParseXml("<m>S\xc3\xa3o</m>")->document_element()), "São");
}

TEST(Xml, EntitiesOfADtdAreNeverExpanded) {
  const char* bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
      "<r>&b;</r>";
  EXPECT_EQ(XmlText(ParseXml(bomb)->document_element()), "&b;");
}

TEST(Xml, ErrorsNameWhereTheTextGoesWrong) {
  for (const char* bad : {"", "texto", "<a>", "<a></b>", "<a x=1/>"}) {
    try {
      ParseXml(bad);
      ADD_FAILURE() << bad;
    } catch (const EXmlError& e) {
      EXPECT_EQ(e.Message().rfind("Invalid XML", 0), 0u) << e.Message();
    }
  }
}

}  // namespace
}  // namespace orv::net
