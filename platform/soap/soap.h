#pragma once
// The SOAP client runtime: descriptors of interfaces and types, the invocation and
// remotable-type registries, SOAP 1.1 envelopes, and THTTPRIO, the HTTP transport.
//
// How a caller registers an interface and invokes an operation
//
// 1. Describe the types, once, as constant tables (hand-written or generated):
//
//      class CepStruct : public soap::TRemotable {
//       public:
//        static const soap::ClassInfo kClassInfo;
//        const soap::ClassInfo& GetClassInfo() const override { return kClassInfo; }
//        std::string Fcod_munic, Fcep;                  // storage per kind: types.h
//      };
//      constexpr soap::FieldInfo kCepStructFields[] = {
//          soap::Field<&CepStruct::Fcod_munic>("cod_munic", soap::xsString, 0),
//          soap::Field<&CepStruct::Fcep>("cep", soap::xsString, 0)};
//      const soap::ClassInfo CepStruct::kClassInfo{"CepStruct", nullptr, kCepStructFields,
//                                                  soap::Create<CepStruct>};
//      constexpr soap::ArrayInfo CepStructArray{"CepStructArray", CepStruct::kClassInfo};
//
//    An optional field names its presence flag too (Field<&T::FX, &T::FX_Specified>(...,
//    soap::kOptional | soap::kNillable)); it is sent only once the flag is set, and reading a
//    reply sets it. An enumeration is an EnumInfo with its values' wire texts in ordinal order.
//
// 2. Describe the interface, with its methods' parameters in order:
//
//      constexpr soap::ParamInfo kConsultaCep[] = {{"pHashAut", &soap::xsString},
//          {"cep", &soap::xsString}, {"pInfo", &soap::xsString}};
//      constexpr soap::MethodInfo kISDMCepMethods[] = {{"ConsultaCep", kConsultaCep, &CepStructArray}};
//      constexpr soap::InterfaceInfo ISDMCep{"ISDMCep", "{FBC15975-...}", kISDMCepMethods};
//
// 3. Register both when the library loads (nothing here throws):
//
//      soap::InvRegistry().RegisterInterface(ISDMCep, "urn:U_ZOZ-ISDMCep", "utf-8");
//      soap::InvRegistry().RegisterDefaultSOAPAction(ISDMCep, "urn:U_ZOZ-ISDMCep#%operationName%");
//      // document style: RegisterInvokeOptions(iface, soap::ioDocument); per method and parameter
//      // RegisterMethodInfo(iface, "Op", "", "[ReturnName=\"OpResult\"]", soap::kOptional | soap::kNillable)
//      // RegisterParamInfo(iface, "Op", "param", "", "[Namespace=\"...\"]", soap::kNillable)
//      soap::RemClassRegistry().RegisterXSClass(CepStruct::kClassInfo, "urn:ActionWebService", "CepStruct");
//      soap::RemClassRegistry().RegisterXSInfo(CepStructArray, "urn:ActionWebService", "CepStructArray");
//      // array items: RegisterExternalPropName(T::kClassInfo, "Prop", "[ArrayItemName=\"Item\"]")
//
//    RemClassRegistry().Validate() lists what would keep the registered types from travelling
//    (a test of the registrations should expect it empty).
//
// 4. Call a method through THTTPRIO with one reference per parameter (soap::In for inputs,
//    soap::Ref for out parameters and the result):
//
//      soap::THTTPRIO rio(ISDMCep);                   // or with a transport of your own
//      rio.URL = "https://host/WS/ConsultaCepWS.dll/soap/ISDMCep";
//      std::vector<std::unique_ptr<CepStruct>> found;
//      rio.Invoke("ConsultaCep", {soap::In(hash), soap::In(cep), soap::In(info)}, soap::Ref(found));
//
//    Failures: ESOAPFault (the server's fault), ESOAPReplyError (a reply that cannot be read),
//    ESOAPError (a call that cannot be made as asked), net::EHTTPStatusError (an error status
//    without fault), net::ENetError (no response: timeout, refused, TLS verification, ...).
//    SoapEnvelope builds and reads the envelopes without a transport.

#include "platform/soap/envelope.h"
#include "platform/soap/errors.h"
#include "platform/soap/registry.h"
#include "platform/soap/rio.h"
#include "platform/soap/types.h"
