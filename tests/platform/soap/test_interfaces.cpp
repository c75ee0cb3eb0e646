#include "tests/platform/soap/test_interfaces.h"

#include <string>

namespace orv::soap::testing {

// ---- ITestePostal ----

constexpr FieldInfo kEnderecoFields[] = {
    Field<&Endereco::Fcodigo>("codigo", xsString, 0),
    Field<&Endereco::Flogradouro>("logradouro", xsString, 0),
    Field<&Endereco::Fuf>("uf", xsString, 0),
};
const ClassInfo Endereco::kClassInfo{"Endereco", nullptr, kEnderecoFields, Create<Endereco>};
const ArrayInfo EnderecoArrayInfo{"EnderecoArray", Endereco::kClassInfo};

constexpr ParamInfo kConsulta[] = {{"chave", &xsString}, {"codigo", &xsString}};
constexpr ParamInfo kConta[] = {
    {"texto", &xsString}, {"total", &xsInt, ParamDir::Out}, {"marca", &xsAnyType, ParamDir::InOut}};
constexpr ParamInfo kRegistra[] = {
    {"valor", &xsDecimal}, {"quando", &xsDateTime}, {"dados", &xsBase64Binary}, {"quantidade", &xsLong}};
constexpr MethodInfo kPostalMethods[] = {
    {"Consulta", kConsulta, &EnderecoArrayInfo},
    {"Conta", kConta, &xsBoolean},
    {"Registra", kRegistra, nullptr},
};
const InterfaceInfo ITestePostal{"ITestePostal", "{7C1D2A40-0000-4000-8000-000000000001}", kPostalMethods};

// ---- ITesteCargas ----

constexpr std::string_view kSituacaoValues[] = {"Nova", "EmTransporte", "Poupança"};
const EnumInfo SituacaoInfo{"Situacao", kSituacaoValues};

constexpr std::uint32_t kOpt = kOptional;
constexpr std::uint32_t kOptNil = kOptional | kNillable;

constexpr FieldInfo kProtocolos2Fields[] = {
    Field<&Protocolos2::FCodigo, &Protocolos2::FCodigo_Specified>("Codigo", xsInt, kOpt),
    Field<&Protocolos2::FNumero, &Protocolos2::FNumero_Specified>("Numero", xsString, kOptNil),
};
const ClassInfo Protocolos2::kClassInfo{"Protocolos2", nullptr, kProtocolos2Fields, Create<Protocolos2>};
const ClassInfo Protocolos::kClassInfo{"Protocolos", &Protocolos2::kClassInfo, {}, Create<Protocolos>};

constexpr FieldInfo kProtocolos3Fields[] = {
    Field<&Protocolos3::FValor, &Protocolos3::FValor_Specified>("Valor", xsLong, kOpt),
};
const ClassInfo Protocolos3::kClassInfo{"Protocolos3", nullptr, kProtocolos3Fields, Create<Protocolos3>};

const ArrayInfo ArrayOfProtocolos{"ArrayOfProtocolos", Protocolos2::kClassInfo};
const ArrayInfo ArrayOfProtocolos2{"ArrayOfProtocolos2", Protocolos3::kClassInfo};
const ArrayInfo ArrayOfstring{"ArrayOfstring", xsString};
const ArrayInfo ArrayOfint{"ArrayOfint", xsInt};
const TypeInfo StreamBody{TypeKind::Base64, "StreamBody"};

constexpr FieldInfo kPedido2Fields[] = {
    Field<&Pedido2::FChave, &Pedido2::FChave_Specified>("Chave", xsString, kOptNil),
    Field<&Pedido2::FData, &Pedido2::FData_Specified>("Data", xsDateTime, kOpt),
    Field<&Pedido2::FDocumentos, &Pedido2::FDocumentos_Specified>("Documentos", ArrayOfProtocolos2, kOptNil),
    Field<&Pedido2::FFilho, &Pedido2::FFilho_Specified>("Filho", Pedido2::kClassInfo, kOptNil),
    Field<&Pedido2::FItens, &Pedido2::FItens_Specified>("Itens", ArrayOfProtocolos, kOptNil),
    Field<&Pedido2::FPeso, &Pedido2::FPeso_Specified>("Peso", xsDecimal, kOptNil),
    Field<&Pedido2::FQuantidade, &Pedido2::FQuantidade_Specified>("Quantidade", xsInt, kOpt),
    Field<&Pedido2::FSituacao, &Pedido2::FSituacao_Specified>("Situacao", SituacaoInfo, kOpt),
    Field<&Pedido2::FTags, &Pedido2::FTags_Specified>("Tags", ArrayOfstring, kOptNil),
    Field<&Pedido2::FUrgente, &Pedido2::FUrgente_Specified>("Urgente", xsBoolean, kOpt),
};
const ClassInfo Pedido2::kClassInfo{"Pedido2", nullptr, kPedido2Fields, Create<Pedido2>};
const ClassInfo Pedido::kClassInfo{"Pedido", &Pedido2::kClassInfo, {}, Create<Pedido>};

constexpr FieldInfo kReserva2Fields[] = {
    Field<&Reserva2::FNome>("Nome", xsString, kNillable),
    Field<&Reserva2::FQuando>("Quando", xsDateTime, 0),
    Field<&Reserva2::FQuantidade>("Quantidade", xsInt, 0),
};
const ClassInfo Reserva2::kClassInfo{"Reserva2", nullptr, kReserva2Fields, Create<Reserva2>};

constexpr FieldInfo kCampoFields[] = {
    Field<&Campo::Fchave, &Campo::Fchave_Specified>("chave", xsString, kOpt | kUnqualified),
    Field<&Campo::Fvalor, &Campo::Fvalor_Specified>("valor", xsString, kOpt | kUnqualified),
};
const ClassInfo Campo::kClassInfo{"Campo", nullptr, kCampoFields, Create<Campo>};
const ArrayInfo ArrayOfCampo{"ArrayOfCampo", Campo::kClassInfo};

constexpr FieldInfo kRequisicao2Fields[] = {
    Field<&Requisicao2::Fcontexto, &Requisicao2::Fcontexto_Specified>("contexto", xsString, kOpt | kUnqualified),
    Field<&Requisicao2::Fcampos, &Requisicao2::Fcampos_Specified>("campos", ArrayOfCampo,
                                                                  kOptNil | kUnbounded | kUnqualified),
};
const ClassInfo Requisicao2::kClassInfo{"Requisicao2", nullptr, kRequisicao2Fields, Create<Requisicao2>};

constexpr FieldInfo kRetornoOfPedido2Fields[] = {
    Field<&RetornoOfPedido2::FCodigoMensagem, &RetornoOfPedido2::FCodigoMensagem_Specified>("CodigoMensagem", xsInt, kOpt),
    Field<&RetornoOfPedido2::FDataRetorno, &RetornoOfPedido2::FDataRetorno_Specified>("DataRetorno", xsString, kOptNil),
    Field<&RetornoOfPedido2::FMensagem, &RetornoOfPedido2::FMensagem_Specified>("Mensagem", xsString, kOptNil),
    Field<&RetornoOfPedido2::FObjeto, &RetornoOfPedido2::FObjeto_Specified>("Objeto", Pedido2::kClassInfo, kOptNil),
    Field<&RetornoOfPedido2::FStatus, &RetornoOfPedido2::FStatus_Specified>("Status", xsBoolean, kOpt),
};
const ClassInfo RetornoOfPedido2::kClassInfo{"RetornoOfPedido2", nullptr, kRetornoOfPedido2Fields,
                                             Create<RetornoOfPedido2>};

constexpr FieldInfo kRetornoOfboolean2Fields[] = {
    Field<&RetornoOfboolean2::FCodigoMensagem, &RetornoOfboolean2::FCodigoMensagem_Specified>("CodigoMensagem", xsInt, kOpt),
    Field<&RetornoOfboolean2::FDataRetorno, &RetornoOfboolean2::FDataRetorno_Specified>("DataRetorno", xsString, kOptNil),
    Field<&RetornoOfboolean2::FMensagem, &RetornoOfboolean2::FMensagem_Specified>("Mensagem", xsString, kOptNil),
    Field<&RetornoOfboolean2::FObjeto, &RetornoOfboolean2::FObjeto_Specified>("Objeto", xsBoolean, kOpt),
    Field<&RetornoOfboolean2::FStatus, &RetornoOfboolean2::FStatus_Specified>("Status", xsBoolean, kOpt),
};
const ClassInfo RetornoOfboolean2::kClassInfo{"RetornoOfboolean2", nullptr, kRetornoOfboolean2Fields,
                                              Create<RetornoOfboolean2>};

constexpr ParamInfo kAdicionarPedido[] = {{"pedido", &Pedido2::kClassInfo}, {"protocolos", &ArrayOfint}};
constexpr ParamInfo kEnviarArquivo[] = {{"arquivo", &StreamBody}};
constexpr ParamInfo kReservar[] = {{"reserva", &Reserva2::kClassInfo}, {"situacao", &SituacaoInfo}};
constexpr ParamInfo kEnviar[] = {{"requisicao", &Requisicao2::kClassInfo}};
constexpr MethodInfo kCargasMethods[] = {
    {"AdicionarPedido", kAdicionarPedido, &RetornoOfPedido2::kClassInfo},
    {"BuscarPedidos", {}, &RetornoOfboolean2::kClassInfo},
    {"EnviarArquivo", kEnviarArquivo, &RetornoOfboolean2::kClassInfo},
    {"Reservar", kReservar, &RetornoOfboolean2::kClassInfo},
    {"Enviar", kEnviar, &RetornoOfboolean2::kClassInfo},
    {"LerRequisicao", {}, &Requisicao2::kClassInfo},
};
const InterfaceInfo ITesteCargas{"ITesteCargas", "{7C1D2A40-0000-4000-8000-000000000002}", kCargasMethods};

namespace {

std::string Ns(const char* ns) { return "[Namespace=\"" + std::string(ns) + "\"]"; }

}  // namespace

void RegisterTestInterfaces() {
  InvokableRegistry& inv = InvRegistry();
  RemotableTypeRegistry& types = RemClassRegistry();

  inv.RegisterInterface(ITestePostal, kPostalNs, "utf-8");
  inv.RegisterDefaultSOAPAction(ITestePostal, std::string(kPostalNs) + "#%operationName%");
  types.RegisterXSClass(Endereco::kClassInfo, kTiposNs, "Endereco");
  types.RegisterXSInfo(EnderecoArrayInfo, kTiposNs, "EnderecoArray");

  inv.RegisterInterface(ITesteCargas, kServicoNs, "utf-8");
  inv.RegisterDefaultSOAPAction(ITesteCargas, std::string(kServicoNs) + "ITesteCargas/%operationName%");
  inv.RegisterInvokeOptions(ITesteCargas, ioDocument);
  for (const MethodInfo& m : kCargasMethods) {
    std::string result = std::string(m.name) + "Result";
    inv.RegisterMethodInfo(ITesteCargas, m.name, "", "[ReturnName=\"" + result + "\"]", kOptional | kNillable);
    for (const ParamInfo& p : m.params) {
      if (p.type == &ArrayOfint)
        inv.RegisterParamInfo(ITesteCargas, m.name, p.name, "",
                              "[Namespace=\"" + std::string(kArraysNs) + "\", ArrayItemName=\"int\"]", kNillable);
      else if (p.type == &StreamBody)
        inv.RegisterParamInfo(ITesteCargas, m.name, p.name, "", Ns(kMessageNs), 0);
      else if (p.type == &SituacaoInfo)
        inv.RegisterParamInfo(ITesteCargas, m.name, p.name, "", Ns(kEnumNs), 0);
      else
        inv.RegisterParamInfo(ITesteCargas, m.name, p.name, "", Ns(kCargaNs), kNillable);
    }
    inv.RegisterParamInfo(ITesteCargas, m.name, result, "", Ns(kRetornoNs), kNillable);
  }

  types.RegisterXSClass(Protocolos2::kClassInfo, kCargaNs, "Protocolos2", "Protocolos");
  types.RegisterXSClass(Protocolos::kClassInfo, kCargaNs, "Protocolos");
  types.RegisterXSClass(Protocolos3::kClassInfo, kDocumentosNs, "Protocolos3", "Protocolos");
  types.RegisterXSClass(Pedido2::kClassInfo, kCargaNs, "Pedido2", "Pedido");
  types.RegisterXSClass(Pedido::kClassInfo, kCargaNs, "Pedido");
  types.RegisterXSClass(Reserva2::kClassInfo, kCargaNs, "Reserva2", "Reserva");
  types.RegisterXSClass(Campo::kClassInfo, kCargaNs, "Campo");
  types.RegisterXSClass(Requisicao2::kClassInfo, kCargaNs, "Requisicao2", "Requisicao");
  types.RegisterXSClass(RetornoOfPedido2::kClassInfo, kRetornoNs, "RetornoOfPedido2", "RetornoOfPedido");
  types.RegisterXSClass(RetornoOfboolean2::kClassInfo, kRetornoNs, "RetornoOfboolean2", "RetornoOfboolean");
  types.RegisterXSInfo(ArrayOfProtocolos, kCargaNs, "ArrayOfProtocolos");
  types.RegisterXSInfo(ArrayOfProtocolos2, kDocumentosNs, "ArrayOfProtocolos2", "ArrayOfProtocolos");
  types.RegisterXSInfo(ArrayOfstring, kArraysNs, "ArrayOfstring");
  types.RegisterXSInfo(ArrayOfint, kArraysNs, "ArrayOfint");
  types.RegisterXSInfo(ArrayOfCampo, kCargaNs, "ArrayOfCampo");
  types.RegisterXSInfo(SituacaoInfo, kEnumNs, "Situacao");
  types.RegisterXSInfo(StreamBody, kMessageNs, "StreamBody");
  types.RegisterExternalPropName(Pedido2::kClassInfo, "Documentos", "[ArrayItemName=\"Protocolos\"]");
  types.RegisterExternalPropName(Pedido2::kClassInfo, "Itens", "[ArrayItemName=\"Protocolos\"]");
  types.RegisterExternalPropName(Pedido2::kClassInfo, "Tags", "[ArrayItemName=\"string\"]");
  types.RegisterExternalPropName(Requisicao2::kClassInfo, "campos", "[ArrayItemName=\"campos\"]");
}

}  // namespace orv::soap::testing
