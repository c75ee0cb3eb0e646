#pragma once
// The postal-code SOAP service ISDMCep (RPC style, SOAP encoding): its data type CepStruct,
// the array CepStructArray, the interface with its nine operations, the registration at load
// and the factory GetISDMCep.
//
// The service's host and its access credentials (pHashAut, pInfo) are deployment settings:
// ORV_CEP_HOST (scheme, host and port: "https://cep.example"), ORV_CEP_HASH_AUT and
// ORV_CEP_INFO. The credentials are never logged or shown.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/soap/soap.h"

namespace orv::services {

class CepStruct : public soap::TRemotable {
 public:
  static const soap::ClassInfo kClassInfo;
  const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::string Fcod_munic, Fcep, Fendereco, Fuf, Fnome_munic, Fbairro;
};

using CepStructArray = std::vector<std::unique_ptr<CepStruct>>;
extern const soap::ArrayInfo CepStructArrayInfo;
extern const soap::InterfaceInfo ISDMCepInfo;

// The service's operations; failures as THTTPRIO::Invoke throws them.
class ISDMCep {
 public:
  virtual ~ISDMCep() = default;
  virtual rtl::Variant AS_ApplyUpdates(const std::string& ProviderName, const rtl::Variant& Delta, int MaxErrors,
                                       rtl::Variant& OwnerData, int& ErrorCount) = 0;
  virtual rtl::Variant AS_GetRecords(const std::string& ProviderName, int Count, int Options,
                                     const std::string& CommandText, rtl::Variant& Params, rtl::Variant& OwnerData,
                                     int& RecsOut) = 0;
  virtual rtl::Variant AS_DataRequest(const std::string& ProviderName, const rtl::Variant& Data) = 0;
  virtual rtl::Variant AS_GetProviderNames() = 0;
  virtual rtl::Variant AS_GetParams(const std::string& ProviderName, rtl::Variant& OwnerData) = 0;
  virtual rtl::Variant AS_RowRequest(const std::string& ProviderName, const rtl::Variant& Row, int RequestType,
                                     rtl::Variant& OwnerData) = 0;
  virtual void AS_Execute(const std::string& ProviderName, const std::string& CommandText, rtl::Variant& Params,
                          rtl::Variant& OwnerData) = 0;
  virtual CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) = 0;
  virtual CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                          const std::string& bairro, const std::string& nome_munic,
                                          const std::string& uf, int limit, const std::string& pInfo) = 0;
};

// The service's default SOAP address: the host setting followed by
// "/WS/ConsultaCepWS.dll/soap/ISDMCep".
std::string EnderecoPadraoISDMCep();

// A proxy of the service at Addr (empty: the default address). UseWSDL asks for the service
// description's address ("/WS/ConsultaCepWS.dll/wsdl/ISDMCep", service "ISDMCepservice", port
// "ISDMCepPort"); the SOAP runtime reads no description, so that choice posts to the SOAP
// address of the same service. HTTPRIO, when given, is the transport the proxy calls through
// (the caller keeps it).
std::unique_ptr<ISDMCep> GetISDMCep(bool UseWSDL = false, const std::string& Addr = {},
                                    soap::THTTPRIO* HTTPRIO = nullptr);

// The service's access credentials (deployment settings).
std::string CepHashAut();
std::string CepInfo();

// Registers ISDMCep, CepStruct and CepStructArray (at load; idempotent).
void RegistraWS_CEP();

}  // namespace orv::services
