#include "services/WS_CEP.h"

#include <cstdlib>

#include "platform/rtl/deployment.h"
#include "services/WS_Provedor.h"

namespace orv::services {

using namespace orv::soap;

constexpr FieldInfo kCepStructFields[] = {
    Field<&CepStruct::Fcod_munic>("cod_munic", xsString, 0), Field<&CepStruct::Fcep>("cep", xsString, 0),
    Field<&CepStruct::Fendereco>("endereco", xsString, 0),   Field<&CepStruct::Fuf>("uf", xsString, 0),
    Field<&CepStruct::Fnome_munic>("nome_munic", xsString, 0), Field<&CepStruct::Fbairro>("bairro", xsString, 0),
};
const ClassInfo CepStruct::kClassInfo{"CepStruct", nullptr, kCepStructFields, Create<CepStruct>};
const ArrayInfo CepStructArrayInfo{"CepStructArray", CepStruct::kClassInfo};

namespace {

constexpr ParamInfo kConsultaCep[] = {{"pHashAut", &xsString}, {"cep", &xsString}, {"pInfo", &xsString}};
constexpr ParamInfo kConsultaEndereco[] = {{"pHashAut", &xsString}, {"endereco", &xsString}, {"bairro", &xsString},
                                           {"nome_munic", &xsString}, {"uf", &xsString},      {"limit", &xsInt},
                                           {"pInfo", &xsString}};
constexpr MethodInfo kISDMCepMethods[] = {
    ORV_METODOS_PROVEDOR,
    {"ConsultaCep", kConsultaCep, &CepStructArrayInfo},
    {"ConsultaEndereco", kConsultaEndereco, &CepStructArrayInfo},
};

std::string Ambiente(const rtl::DeploymentSetting& s) { return rtl::Deployment(s).value_or(""); }

class TISDMCepProxy : public ISDMCep {
 public:
  TISDMCepProxy(const std::string& url, THTTPRIO* rio) : own_(rio ? nullptr : std::make_unique<THTTPRIO>(ISDMCepInfo)) {
    rio_ = rio ? rio : own_.get();
    rio_->URL = url;
  }
  rtl::Variant AS_ApplyUpdates(const std::string& ProviderName, const rtl::Variant& Delta, int MaxErrors,
                               rtl::Variant& OwnerData, int& ErrorCount) override {
    rtl::Variant r;
    std::int32_t erros = 0;
    rio_->Invoke("AS_ApplyUpdates", {In(ProviderName), In(Delta), In(static_cast<std::int32_t>(MaxErrors)),
                                     Ref(OwnerData), Ref(erros)},
                 Ref(r));
    ErrorCount = erros;
    return r;
  }
  rtl::Variant AS_GetRecords(const std::string& ProviderName, int Count, int Options, const std::string& CommandText,
                             rtl::Variant& Params, rtl::Variant& OwnerData, int& RecsOut) override {
    rtl::Variant r;
    std::int32_t n = 0;
    rio_->Invoke("AS_GetRecords", {In(ProviderName), In(static_cast<std::int32_t>(Count)),
                                   In(static_cast<std::int32_t>(Options)), In(CommandText), Ref(Params),
                                   Ref(OwnerData), Ref(n)},
                 Ref(r));
    RecsOut = n;
    return r;
  }
  rtl::Variant AS_DataRequest(const std::string& ProviderName, const rtl::Variant& Data) override {
    rtl::Variant r;
    rio_->Invoke("AS_DataRequest", {In(ProviderName), In(Data)}, Ref(r));
    return r;
  }
  rtl::Variant AS_GetProviderNames() override {
    rtl::Variant r;
    rio_->Invoke("AS_GetProviderNames", {}, Ref(r));
    return r;
  }
  rtl::Variant AS_GetParams(const std::string& ProviderName, rtl::Variant& OwnerData) override {
    rtl::Variant r;
    rio_->Invoke("AS_GetParams", {In(ProviderName), Ref(OwnerData)}, Ref(r));
    return r;
  }
  rtl::Variant AS_RowRequest(const std::string& ProviderName, const rtl::Variant& Row, int RequestType,
                             rtl::Variant& OwnerData) override {
    rtl::Variant r;
    rio_->Invoke("AS_RowRequest",
                 {In(ProviderName), In(Row), In(static_cast<std::int32_t>(RequestType)), Ref(OwnerData)}, Ref(r));
    return r;
  }
  void AS_Execute(const std::string& ProviderName, const std::string& CommandText, rtl::Variant& Params,
                  rtl::Variant& OwnerData) override {
    rio_->Invoke("AS_Execute", {In(ProviderName), In(CommandText), Ref(Params), Ref(OwnerData)});
  }
  CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) override {
    CepStructArray r;
    rio_->Invoke("ConsultaCep", {In(pHashAut), In(cep), In(pInfo)}, Ref(r));
    return r;
  }
  CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco, const std::string& bairro,
                                  const std::string& nome_munic, const std::string& uf, int limit,
                                  const std::string& pInfo) override {
    CepStructArray r;
    rio_->Invoke("ConsultaEndereco",
                 {In(pHashAut), In(endereco), In(bairro), In(nome_munic), In(uf), In(static_cast<std::int32_t>(limit)),
                  In(pInfo)},
                 Ref(r));
    return r;
  }

 private:
  std::unique_ptr<THTTPRIO> own_;
  THTTPRIO* rio_;
};

}  // namespace

const InterfaceInfo ISDMCepInfo{"ISDMCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", kISDMCepMethods};

std::string EnderecoPadraoISDMCep() { return Ambiente(rtl::kCepHost) + "/WS/ConsultaCepWS.dll/soap/ISDMCep"; }

std::string CepHashAut() { return Ambiente(rtl::kCepHashAut); }
std::string CepInfo() { return Ambiente(rtl::kCepInfo); }

std::unique_ptr<ISDMCep> GetISDMCep(bool UseWSDL, const std::string& Addr, THTTPRIO* HTTPRIO) {
  std::string url = Addr.empty() ? EnderecoPadraoISDMCep() : Addr;
  if (UseWSDL) {
    const std::size_t p = url.find("/wsdl/");
    if (p != std::string::npos) url.replace(p, 6, "/soap/");
  }
  return std::make_unique<TISDMCepProxy>(url, HTTPRIO);
}

void RegistraWS_CEP() {
  InvRegistry().RegisterInterface(ISDMCepInfo, "urn:U_ZOZ-ISDMCep", "utf-8");
  InvRegistry().RegisterDefaultSOAPAction(ISDMCepInfo, "urn:U_ZOZ-ISDMCep#%operationName%");
  RemClassRegistry().RegisterXSClass(CepStruct::kClassInfo, "urn:ActionWebService", "CepStruct");
  RemClassRegistry().RegisterXSInfo(CepStructArrayInfo, "urn:ActionWebService", "CepStructArray");
}

}  // namespace orv::services
