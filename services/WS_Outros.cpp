#include "services/WS_Outros.h"

#include "services/WS_Provedor.h"

namespace orv::services {

using namespace orv::soap;

namespace safetrace {
namespace {
constexpr ParamInfo kXml[] = {{"xml", &xsString}, {"codigoEmpresa", &xsString}, {"senha", &xsString}};
constexpr MethodInfo kMethods[] = {{"xml", kXml, &xsString}};
}  // namespace
const InterfaceInfo LeitorCarnesWS{"LeitorCarnesWS", "{3F0B5C61-1E5D-4E6B-9B55-7A0E9E1C2D01}", kMethods};
void Registra() {
  InvRegistry().RegisterInterface(LeitorCarnesWS, kNamespace, "UTF-8");
  InvRegistry().RegisterInvokeOptions(LeitorCarnesWS, ioDocument);
}
}  // namespace safetrace

namespace invoicecare {
const TypeInfo ObterDadosNFeResult{TypeKind::String, "ObterDadosNFeResult"};
const TypeInfo ObterListagemNFeResult{TypeKind::String, "ObterListagemNFeResult"};
namespace {
constexpr ParamInfo kDados[] = {{"userName", &xsString}, {"Password", &xsString}, {"chaveNFe", &xsString}};
constexpr ParamInfo kListagem[] = {
    {"userName", &xsString}, {"Password", &xsString}, {"tipoNfe", &xsInt}, {"PeriodoMesAno", &xsString}};
constexpr MethodInfo kMethods[] = {{"ObterDadosNFe", kDados, &ObterDadosNFeResult},
                                   {"ObterListagemNFe", kListagem, &ObterListagemNFeResult}};
}  // namespace
const InterfaceInfo InvoiceCareServicesSoap{"InvoiceCareServicesSoap", "{8C2D7E40-5B3A-4F19-A6D2-1E4B9C0F7A12}",
                                            kMethods};
void Registra() {
  InvRegistry().RegisterInterface(InvoiceCareServicesSoap, kNamespacePadrao, "utf-8");
  InvRegistry().RegisterDefaultSOAPAction(InvoiceCareServicesSoap, std::string(kNamespacePadrao) + "%operationName%");
  InvRegistry().RegisterInvokeOptions(InvoiceCareServicesSoap, ioDocument);
  RemClassRegistry().RegisterXSInfo(ObterDadosNFeResult, kNamespacePadrao, "ObterDadosNFeResult");
  RemClassRegistry().RegisterXSInfo(ObterListagemNFeResult, kNamespacePadrao, "ObterListagemNFeResult");
}
}  // namespace invoicecare

namespace mde {
constexpr FieldInfo kNFeStructFields[] = {
    Field<&NFeStruct::Fchave>("chave", xsString, 0),
    Field<&NFeStruct::Fsituacao>("situacao", xsString, 0),
    Field<&NFeStruct::Fserie>("serie", xsString, 0),
    Field<&NFeStruct::Fdtautorizacao>("dtautorizacao", xsString, 0),
    Field<&NFeStruct::Fdtemissao>("dtemissao", xsString, 0),
    Field<&NFeStruct::Fdtcancelamento>("dtcancelamento", xsString, 0),
    Field<&NFeStruct::Fdocdestinatario>("docdestinatario", xsString, 0),
    Field<&NFeStruct::Fnomedestinatario>("nomedestinatario", xsString, 0),
    Field<&NFeStruct::Fcnpj>("cnpj", xsString, 0),
    Field<&NFeStruct::Fnnf>("nnf", xsInt, 0),
    Field<&NFeStruct::Fcodnf>("codnf", xsInt, 0),
    Field<&NFeStruct::Fxmldestinatario>("xmldestinatario", xsString, 0),
    Field<&NFeStruct::Feventos>("eventos", xsInt, 0),
    Field<&NFeStruct::Femail>("email", xsString, 0),
};
const ClassInfo NFeStruct::kClassInfo{"NFeStruct", nullptr, kNFeStructFields, Create<NFeStruct>};
const ArrayInfo NFeStructArrayInfo{"NFeStructArray", NFeStruct::kClassInfo};
namespace {
constexpr ParamInfo kXmlArmazenado[] = {{"grupo", &xsString}, {"chave", &xsString}};
constexpr ParamInfo kNotasDestinadas[] = {{"grupo", &xsString},      {"cnpj", &xsString},  {"datainicial", &xsString},
                                          {"datafinal", &xsString},  {"limit", &xsInt},    {"customwhere", &xsString}};
constexpr MethodInfo kMethods[] = {
    ORV_METODOS_PROVEDOR,
    {"XmlArmazenado", kXmlArmazenado, &xsUnsignedByte},
    {"ConsultaNotasDestinadas", kNotasDestinadas, &NFeStructArrayInfo},
};
}  // namespace
const InterfaceInfo ISDM{"ISDM", "{2B6F1A9C-7D30-4C85-B1E2-9F3A4D5C6E07}", kMethods};
void Registra() {
  InvRegistry().RegisterInterface(ISDM, "urn:U_ZOZ-ISDM", "utf-8");
  InvRegistry().RegisterDefaultSOAPAction(ISDM, "urn:U_ZOZ-ISDM#%operationName%");
  RemClassRegistry().RegisterXSClass(NFeStruct::kClassInfo, "urn:U_ZOZ", "NFeStruct");
  RemClassRegistry().RegisterXSInfo(NFeStructArrayInfo, "urn:U_ZOZ", "NFeStructArray");
}
}  // namespace mde

namespace visilog {
namespace {
constexpr ParamInfo kGetRotas[] = {
    {"SeacAut", &xsString}, {"Lote", &xsString}, {"status", &xsString}, {"codRota", &xsString}, {"date", &xsString}};
constexpr ParamInfo kDelete[] = {{"SeacAut", &xsString}, {"Lote", &xsString}, {"Justificativa", &xsString}};
constexpr ParamInfo kGetRotasPer[] = {{"SeacAut", &xsString}, {"Lote", &xsString},  {"status", &xsString},
                                      {"codRota", &xsString}, {"dateI", &xsString}, {"dateF", &xsString}};
constexpr MethodInfo kMethods[] = {{"getRotas", kGetRotas, &xsString},
                                   {"deletePedidosLote", kDelete, &xsString},
                                   {"getRotasPer", kGetRotasPer, &xsString}};
}  // namespace
const InterfaceInfo VisiLog_Rotas_PRO_WSSoap{"VisiLog_Rotas_PRO_WSSoap", "{5E7C2B18-3A94-4D6F-8E01-B2C3D4E5F609}",
                                             kMethods};
void Registra() {
  InvRegistry().RegisterInterface(VisiLog_Rotas_PRO_WSSoap, kNamespacePadrao, "utf-8");
  InvRegistry().RegisterDefaultSOAPAction(VisiLog_Rotas_PRO_WSSoap, std::string(kNamespacePadrao) + "%operationName%");
  InvRegistry().RegisterInvokeOptions(VisiLog_Rotas_PRO_WSSoap, ioDocument);
}
}  // namespace visilog

namespace atm {
namespace {
#define ORV_ATM_INICIO {"usuario", &xsString}, {"senha", &xsString}, {"codatm", &xsString}
constexpr ParamInfo kCTe[] = {ORV_ATM_INICIO, {"xmlCTe", &xsString}};
constexpr ParamInfo kNFe[] = {ORV_ATM_INICIO, {"xmlNFe", &xsString}};
constexpr ParamInfo kLista[] = {ORV_ATM_INICIO};
constexpr ParamInfo kBackMail[] = {ORV_ATM_INICIO,       {"aplicacao", &xsString}, {"assunto", &xsString},
                                   {"remetentes", &xsString}, {"destinatarios", &xsString}, {"corpo", &xsString},
                                   {"chave", &xsString}, {"chaveresp", &xsString}};
#define ORV_S(n) {#n, &xsString}
constexpr ParamInfo kAverbaATM[] = {
    ORV_ATM_INICIO, ORV_S(Serie), ORV_S(Numero), ORV_S(UFOrigem), ORV_S(UFDestino), ORV_S(Urbano),
    ORV_S(TipoMercadoria), ORV_S(ValorMercadoria), ORV_S(Placa), ORV_S(CodigoLiberacao), ORV_S(CPFMotorista),
    ORV_S(CNPJEmissor), ORV_S(OCD), ORV_S(IC), ORV_S(RI), ORV_S(TranspProprio), ORV_S(DataEmissao), ORV_S(TipoDocto),
    ORV_S(TipoTransporte), ORV_S(TipoMovimento), ORV_S(TaxaRCFDC), ORV_S(PercursoComplementar),
    ORV_S(PercursoComplementarTransporte), ORV_S(PercursoComplementarUFOrigem), ORV_S(PercursoComplementarUFDestino),
    ORV_S(RGMotorista), ORV_S(Ramo), ORV_S(Filial), ORV_S(Rastreado), ORV_S(Escolta), ORV_S(Observacoes),
    ORV_S(ValorContainner), ORV_S(ValorAcessorios), ORV_S(MeiosProprios), ORV_S(DataEmbarque), ORV_S(ValorFrete),
    ORV_S(ValorDespesas), ORV_S(ValorImpostos), ORV_S(ValorLucrosEsperados), ORV_S(ValorAvarias),
    ORV_S(CodigoDaMercadoria), ORV_S(HoraEmbarque), ORV_S(CEPOrigem), ORV_S(CEPDestino), ORV_S(CNPJDDR),
    ORV_S(MercadoriaNova), ORV_S(TipoDeViagem)};
#undef ORV_S
#undef ORV_ATM_INICIO
constexpr MethodInfo kMethods[] = {
    {"averbaCTe", kCTe, &xsString},       {"averbaCTe20", kCTe, &xsString},   {"averbaNFe", kNFe, &xsString},
    {"averbaNFe20", kNFe, &xsString},     {"averbaATM", kAverbaATM, &xsString}, {"listaErros", kLista, &xsString},
    {"AddBackMail", kBackMail, &xsString}};
}  // namespace
const InterfaceInfo ATMWebSvrPortType{"ATMWebSvrPortType", "{9D4A6E2F-1B7C-4E38-A5F0-C6D7E8F9A0B3}", kMethods};
void Registra() {
  InvRegistry().RegisterInterface(ATMWebSvrPortType, "urn:ATMWebSvr", "ISO-8859-1");
  InvRegistry().RegisterDefaultSOAPAction(ATMWebSvrPortType, "urn:ATMWebSvr#%operationName%");
}
}  // namespace atm

}  // namespace orv::services
