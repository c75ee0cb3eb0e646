#pragma once
// XML through pugixml: a document read from text with a clear error when it is not XML, and
// the text of an element. No DTD is read, so an entity can never expand into anything.

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace orv::net {

class EXmlError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// The document of an XML text: its encoding from a byte-order mark or the XML declaration,
// UTF-8 otherwise; text that is only blanks is kept. Throws EXmlError with the offset and
// pugixml's reason when the text is not well-formed.
std::unique_ptr<pugi::xml_document> ParseXml(std::string_view text,
                                             pugi::xml_encoding encoding = pugi::encoding_auto);

// The text of a node and everything under it, without declaration or indentation, UTF-8.
std::string XmlToString(const pugi::xml_node& node);

// The concatenated character data (text and CDATA) directly under an element.
std::string XmlText(const pugi::xml_node& element);

}  // namespace orv::net
