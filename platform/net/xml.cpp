#include "platform/net/xml.h"

#include <sstream>

namespace orv::net {

std::unique_ptr<pugi::xml_document> ParseXml(std::string_view text, pugi::xml_encoding encoding) {
  auto doc = std::make_unique<pugi::xml_document>();
  // parse_default leaves out DOCTYPE content and expands only the predefined and numeric
  // entities; parse_ws_pcdata keeps a text of blanks as written.
  pugi::xml_parse_result result =
      doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, encoding);
  if (!result)
    throw EXmlError("Invalid XML at byte " + std::to_string(result.offset) + ": " + result.description());
  if (!doc->document_element()) throw EXmlError("Invalid XML: no root element");
  return doc;
}

std::string XmlToString(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

std::string XmlText(const pugi::xml_node& element) {
  std::string text;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

}  // namespace orv::net
