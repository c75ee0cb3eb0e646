#pragma once
// Further outside SOAP services whose client declarations the library registers at load and
// nothing in it calls: the traceability vendor's (WSIntegracaoSafeTrace), an NF-e query
// service (InvoiceCareServices1), the NF-e received by a company (WS_MDE), a route-planning
// vendor's (U_RoterizacaoVisilogWS) and a cargo-insurance endorsement service
// (U_AverbacaoSeguroATM). Every parameter and result is a text unless said otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soap/soap.h"

namespace orv::services {

// The default service namespace of the SOAP tools.
inline constexpr const char* kNamespacePadrao = "http://tempuri.org/";

namespace safetrace {
// The vendor's namespace (its host is the deployment's service description's), with "/".
inline constexpr const char* kNamespace = "http://www.safetrace.invalid/";
extern const soap::InterfaceInfo LeitorCarnesWS;
void Registra();
}  // namespace safetrace

namespace invoicecare {
extern const soap::TypeInfo ObterDadosNFeResult;
extern const soap::TypeInfo ObterListagemNFeResult;
extern const soap::InterfaceInfo InvoiceCareServicesSoap;
void Registra();
}  // namespace invoicecare

namespace mde {
class NFeStruct : public soap::TRemotable {
 public:
  static const soap::ClassInfo kClassInfo;
  const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string Fchave, Fsituacao, Fserie, Fdtautorizacao, Fdtemissao, Fdtcancelamento, Fdocdestinatario,
      Fnomedestinatario, Fcnpj;
  std::int32_t Fnnf = 0, Fcodnf = 0;
  std::string Fxmldestinatario;
  std::int32_t Feventos = 0;
  std::string Femail;
};
using NFeStructArray = std::vector<std::unique_ptr<NFeStruct>>;
extern const soap::ArrayInfo NFeStructArrayInfo;
extern const soap::InterfaceInfo ISDM;
void Registra();
}  // namespace mde

namespace visilog {
extern const soap::InterfaceInfo VisiLog_Rotas_PRO_WSSoap;
void Registra();
}  // namespace visilog

namespace atm {
extern const soap::InterfaceInfo ATMWebSvrPortType;
void Registra();
}  // namespace atm

}  // namespace orv::services
