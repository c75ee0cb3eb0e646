#pragma once
// The freight-payment vendor's transaction service (document style): a request is a context
// text and a list of key-value pairs, the answer another list. Registered at load; nothing in
// the library calls it.

#include <memory>
#include <string>
#include <vector>

#include "platform/soap/soap.h"

namespace orv::services::pamcard {

// The vendor's service namespace (its host is the deployment's service description's).
inline constexpr const char* kNamespace = "http://webservice.pamcard.invalid";

class fieldTO : public soap::TRemotable {
 public:
  static const soap::ClassInfo kClassInfo;
  const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }
  void Setkey(std::string v) {
    Fkey = std::move(v);
    Fkey_Specified = true;
  }
  bool IskeyStored() const { return Fkey_Specified; }
  void Setvalue(std::string v) {
    Fvalue = std::move(v);
    Fvalue_Specified = true;
  }
  bool IsvalueStored() const { return Fvalue_Specified; }
  std::string Fkey;
  bool Fkey_Specified = false;
  std::string Fvalue;
  bool Fvalue_Specified = false;
};

using responseTO = std::vector<std::unique_ptr<fieldTO>>;
extern const soap::ArrayInfo responseTOInfo;

class requestTO : public soap::TRemotable {
 public:
  static const soap::ClassInfo kClassInfo;
  const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }
  void Setcontext(std::string v) {
    Fcontext = std::move(v);
    Fcontext_Specified = true;
  }
  bool IscontextStored() const { return Fcontext_Specified; }
  void Setfields(responseTO v) {
    Ffields = std::move(v);
    Ffields_Specified = true;
  }
  bool IsfieldsStored() const { return Ffields_Specified; }
  std::string Fcontext;
  bool Fcontext_Specified = false;
  responseTO Ffields;
  bool Ffields_Specified = false;
};

extern const soap::InterfaceInfo WSTransacional;

void Registra();

}  // namespace orv::services::pamcard
