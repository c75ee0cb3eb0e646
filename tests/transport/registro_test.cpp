// What each unit's initialisation registers, call by call: the port's settings, the
// operations' result elements, the parameters that depart from the common rule, the names
// under which classes, arrays and the one renamed enumeration are registered; and the unit's
// initialisation counter.

#include "transport/Registro.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/soap/registry.h"
#include "transport/Descritores.h"
#include "transport/Transporte.h"
#include "transport/cargo/WSCargas.h"
#include "transport/fiscal/WSFiscal.h"

namespace orv::transport {
namespace {

const std::string kBase = "http://schemas.datacontract.org/2004/07/";
const std::string kService = "http://tempuri.org/";
const std::string kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
const std::string kMessage = "http://schemas.microsoft.com/Message";

struct Registros {
  soap::InvokableRegistry inv;
  soap::RemotableTypeRegistry types;
};

Registros& Unidade(void (*registra)(soap::InvokableRegistry&, soap::RemotableTypeRegistry&)) {
  static std::map<void*, std::unique_ptr<Registros>> all;
  auto& r = all[reinterpret_cast<void*>(registra)];
  if (!r) {
    r = std::make_unique<Registros>();
    registra(r->inv, r->types);
  }
  return *r;
}

TEST(Registro, EachPortWithItsNamespaceEncodingActionAndDocumentStyle) {
  struct Caso {
    void (*registra)(soap::InvokableRegistry&, soap::RemotableTypeRegistry&);
    const soap::InterfaceInfo* port;
    const char* operacao;
  };
  for (const Caso& c :
       {Caso{RegistraWSCargas, &ICargasInfo, "GerarEncaixeRetira"},
        Caso{RegistraWSNFe, &INFeInfo, "BuscarCanhotoPorChaveNFe"},
        Caso{RegistraWSCTe, &ICTeInfo, "BuscarCTes"}, Caso{RegistraWSMDFe, &IMDFeInfo, "BuscarMDFes"}}) {
    std::string name(c.port->name);
    SCOPED_TRACE(name);
    const soap::InterfaceRegistration* r = Unidade(c.registra).inv.Find(*c.port);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->registered);
    EXPECT_EQ(r->ns, kService);
    EXPECT_EQ(r->encoding, "utf-8");
    EXPECT_EQ(r->documentation, "");
    EXPECT_EQ(r->external_name, "");
    EXPECT_EQ(r->invoke_options, soap::ioDocument);
    EXPECT_EQ(r->soap_action, kService + name + "/%operationName%");
    EXPECT_EQ(r->SoapActionFor(c.operacao), kService + name + "/" + c.operacao);
    // Every operation in declaration order, its result element named after it, optional and
    // nillable, in the wrappers' namespace.
    ASSERT_EQ(r->methods.size(), c.port->methods.size());
    for (std::size_t i = 0; i < r->methods.size(); ++i) {
      const soap::MethodRegistration& m = r->methods[i];
      std::string op(c.port->methods[i].name);
      EXPECT_EQ(m.method, op);
      EXPECT_EQ(m.external_name, "");
      EXPECT_EQ(m.options, "[ReturnName=\"" + op + "Result\"]");
      EXPECT_EQ(m.flags, soap::kOptional | soap::kNillable);
      const soap::ParamRegistration* result = r->FindParam(op, op + "Result");
      ASSERT_TRUE(result) << op;
      EXPECT_EQ(result->options, "[Namespace=\"" + kBase + "VUD.WebService\"]");
      EXPECT_EQ(result->flags, soap::kNillable);
    }
    // The result comes after the operation's parameters.
    EXPECT_EQ(r->params.back().param, std::string(c.port->methods.back().name) + "Result");
  }
}

TEST(Registro, ParametersByKindAndTheOnesThatDepartFromTheRule) {
  struct Caso {
    void (*registra)(soap::InvokableRegistry&, soap::RemotableTypeRegistry&);
    const soap::InterfaceInfo* port;
    const char* operacao;
    const char* parametro;
    bool registrado;
    std::string opcoes;
    std::uint32_t flags;
  };
  const std::string carga = "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.WebService.Carga\"]";
  const Caso casos[] = {
      // a string: nillable, no option
      {RegistraWSCargas, &ICargasInfo, "EncerrarCarga", "ObservacaoEncerramento", true, "", soap::kNillable},
      // an int: not registered
      {RegistraWSCargas, &ICargasInfo, "EncerrarCarga", "protocoloIntegracaoCarga", false, "", 0},
      // a contract type: nillable, its namespace
      {RegistraWSCargas, &ICargasInfo, "ConfirmarFrete", "protocolo", true, carga, soap::kNillable},
      {RegistraWSCargas, &ICargasInfo, "BuscarDocumentacao", "protocolo", true,
       "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.Embarcador.Documentos\"]", soap::kNillable},
      // the one nillable boolean; the other booleans are not registered
      {RegistraWSCargas, &ICargasInfo, "BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares",
       true, "", soap::kNillable},
      {RegistraWSCargas, &ICargasInfo, "InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", false,
       "", 0},
      // the same decimals nillable in one operation, unregistered in the other
      {RegistraWSCargas, &ICargasInfo, "AtualizarFaixaTemperatura", "faixaInicial", true, "",
       soap::kNillable},
      {RegistraWSCargas, &ICargasInfo, "AtualizarFaixaTemperatura", "faixaFinal", true, "", soap::kNillable},
      {RegistraWSCargas, &ICargasInfo, "CriarFaixaTemperatura", "faixaInicial", false, "", 0},
      {RegistraWSCargas, &ICargasInfo, "AverbarCarga", "novoValorMercadoria", false, "", 0},
      // integer lists in the serialization-arrays namespace with items "int"
      {RegistraWSCargas, &ICargasInfo, "AgruparCargas", "ProtocoloCargas", true,
       "[Namespace=\"" + kArrays + "\", ArrayItemName=\"int\"]", soap::kNillable},
      {RegistraWSCargas, &ICargasInfo, "ConfirmarIntegracaoCargasAgrupadas", "ListaProtocoloCarga", true,
       "[Namespace=\"" + kArrays + "\", ArrayItemName=\"int\"]", soap::kNillable},
      {RegistraWSCargas, &ICargasInfo, "VincularCargas", "protocolos", true,
       "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.WebService.Carga\", ArrayItemName=\"Protocolos\"]",
       soap::kNillable},
      // an enumeration: its namespace, no flag
      {RegistraWSCargas, &ICargasInfo, "AverbarCarga", "forma", true,
       "[Namespace=\"" + kBase + "Dominio.Enumeradores\"]", 0},
      // the port's one nillable dateTime
      {RegistraWSNFe, &INFeInfo, "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, "", soap::kNillable},
      {RegistraWSNFe, &INFeInfo, "EnviarImagemCanhoto", "serieNota", false, "", 0},
      {RegistraWSNFe, &INFeInfo, "EnvioNFeColeta", "taraContainer", false, "", 0},
      // a byte stream: the message namespace, no flag
      {RegistraWSNFe, &INFeInfo, "EnviarStreamImagemCanhoto", "imagem", true,
       "[Namespace=\"" + kMessage + "\"]", 0},
      {RegistraWSNFe, &INFeInfo, "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", true,
       "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.MDFe\"]", soap::kNillable},
      {RegistraWSNFe, &INFeInfo, "IntegrarNotasFiscais", "TokensXMLNotasFiscais", true,
       "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.Embarcador.NFe\", ArrayItemName=\"TokenNF\"]",
       soap::kNillable},
      {RegistraWSCTe, &ICTeInfo, "BuscarCTes", "tipoDocumentoRetorno", true,
       "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.Embarcador.Enumeradores\"]", 0},
      {RegistraWSCTe, &ICTeInfo, "QuitarTituloCTe", "valorAcrescimo", false, "", 0},
      {RegistraWSCTe, &ICTeInfo, "AnularCTe", "valorCTeSustituicao", false, "", 0},
      {RegistraWSCTe, &ICTeInfo, "EnviarArquivoXMLCTe", "arquivo", true, "[Namespace=\"" + kMessage + "\"]",
       0},
      {RegistraWSMDFe, &IMDFeInfo, "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true,
       "[Namespace=\"" + kBase + "Dominio.Enumeradores\"]", 0},
      {RegistraWSMDFe, &IMDFeInfo, "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, "", 0},
      {RegistraWSMDFe, &IMDFeInfo, "SolicitarEmissaoMDFe", "mdfeManual", true,
       "[Namespace=\"" + kBase + "Dominio.ObjetosDeValor.WebService.MDFe\"]", soap::kNillable},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.port->name) + "." + c.operacao + "." + c.parametro);
    const soap::ParamRegistration* p =
        Unidade(c.registra).inv.Find(*c.port)->FindParam(c.operacao, c.parametro);
    ASSERT_EQ(p != nullptr, c.registrado);
    if (!p) continue;
    EXPECT_EQ(p->external_name, "");
    EXPECT_EQ(p->options, c.opcoes);
    EXPECT_EQ(p->error, "");
    EXPECT_EQ(p->flags, c.flags);
  }
}

// Registered names: data classes numbered with the XML name as external name, element
// subclasses under the bare name where the unit has it free, numbered array types and the
// enumeration that shares its XML name with a complex type.
TEST(Registro, NamesUnderWhichEachUnitRegistersItsTypes) {
  struct Caso {
    void (*registra)(soap::InvokableRegistry&, soap::RemotableTypeRegistry&);
    const soap::TypeInfo* tipo;
    std::string ns, nome, externo;
  };
  namespace carga = Dominio::ObjetosDeValor::WebService::Carga;
  namespace nfe = Dominio::ObjetosDeValor::Embarcador::NFe;
  namespace velmora = Dominio::ObjetosDeValor::WebService::Rest::Velmora;
  const Caso casos[] = {
      {RegistraWSCargas, &carga::CargaIntegracao2Info, kBase + "Dominio.ObjetosDeValor.WebService.Carga",
       "CargaIntegracao2", "CargaIntegracao"},
      {RegistraWSCargas, &carga::CargaIntegracaoInfo, kBase + "Dominio.ObjetosDeValor.WebService.Carga",
       "CargaIntegracao", ""},
      {RegistraWSCargas, &nfe::NotaFiscal2Info, kBase + "Dominio.ObjetosDeValor.Embarcador.NFe",
       "NotaFiscal5", "NotaFiscal"},
      {RegistraWSCargas, &nfe::NotaFiscalInfo, kBase + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal2",
       "NotaFiscal"},
      {RegistraWSCargas, &carga::NotaFiscalInfo, kBase + "Dominio.ObjetosDeValor.WebService.Carga",
       "NotaFiscal", ""},
      {RegistraWSNFe, &nfe::NotaFiscal2Info, kBase + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal4",
       "NotaFiscal"},
      {RegistraWSCargas, &carga::ArrayOfPedidoInfo, kBase + "Dominio.ObjetosDeValor.WebService.Carga",
       "ArrayOfPedido", ""},
      {RegistraWSCargas, &velmora::ArrayOfPedidoInfo,
       kBase + "Dominio.ObjetosDeValor.WebService.Rest.Velmora", "ArrayOfPedido2", "ArrayOfPedido"},
      {RegistraWSCargas, &Dominio::Enumeradores::UnidadeMedidaInfo, kBase + "Dominio.Enumeradores",
       "UnidadeMedida2", "UnidadeMedida"},
      {RegistraWSCTe, &Dominio::Enumeradores::UnidadeMedidaInfo, kBase + "Dominio.Enumeradores",
       "UnidadeMedida2", "UnidadeMedida"},
      {RegistraWSNFe, &Dominio::Enumeradores::UnidadeMedidaInfo, kBase + "Dominio.Enumeradores",
       "UnidadeMedida", ""},
      {RegistraWSNFe, &Arrays::ArrayOfstringInfo, kArrays, "ArrayOfstring", ""},
      {RegistraWSNFe, &Message::StreamBodyInfo, kMessage, "StreamBody", ""},
  };
  for (const Caso& c : casos) {
    const soap::TypeRegistration* r = Unidade(c.registra).types.Find(*c.tipo);
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->ns, c.ns) << c.nome;
    EXPECT_EQ(r->name, c.nome);
    EXPECT_EQ(r->external_name, c.externo) << c.nome;
  }
  // A unit declares only what its port's messages carry.
  EXPECT_EQ(Unidade(RegistraWSMDFe).types.Find(carga::CargaIntegracao2Info), nullptr);
  EXPECT_EQ(Unidade(RegistraWSNFe).types.Find(velmora::ArrayOfPedidoInfo), nullptr);
}

TEST(Registro, ArrayPropertiesNameTheirItemsAfterTheElementType) {
  namespace carga = Dominio::ObjetosDeValor::WebService::Carga;
  namespace pedido = Dominio::ObjetosDeValor::Embarcador::Pedido;
  struct Caso {
    const soap::ClassInfo* classe;
    const char* propriedade;
    const char* item;
  };
  for (const Caso& c : {Caso{&carga::CargaIntegracao2Info, "DiasRestricaoEntrega", "DiaSemana"},
                        Caso{&carga::CargaIntegracao2Info, "Lacres", "string"},
                        Caso{&carga::Pedido2Info, "Produtos", "CargaPedidoProduto"},
                        Caso{&carga::Pedido2Info, "ProdutosPedido", "Produto"},
                        Caso{&pedido::Produto2Info, "Filiais", "Filiais"}}) {
    const soap::PropRegistration* p = Unidade(RegistraWSCargas).types.FindProp(*c.classe, c.propriedade);
    ASSERT_TRUE(p) << c.propriedade;
    EXPECT_EQ(p->text, std::string("[ArrayItemName=\"") + c.item + "\"]");
    EXPECT_EQ(p->array_item_name, c.item);
    EXPECT_EQ(p->external_name, "") << "no property travels under another name";
  }
}

// A unit that cannot register (want of memory) leaves the later ones out and gives the text
// the library's error window shows; the earlier ones are registered.
TEST(Registro, AFailureLeavesTheLaterUnitsOutAndSaysWhy) {
  static int registradas = 0;
  TUnidade primeira([](soap::InvokableRegistry&, soap::RemotableTypeRegistry&) { ++registradas; });
  TUnidade falha([](soap::InvokableRegistry&, soap::RemotableTypeRegistry&) { throw std::bad_alloc(); });
  TUnidade ultima([](soap::InvokableRegistry&, soap::RemotableTypeRegistry&) { ++registradas; });
  EXPECT_EQ(InicializaUnidades({&primeira, &falha, &ultima}),
            "Não foi possível registrar as portas do serviço de transporte: std::bad_alloc");
  EXPECT_EQ(registradas, 1);
  EXPECT_EQ(InicializaUnidades({}), "");
}

// The unit's counter: a second initialisation registers nothing; after the finalisation a
// later one registers again.
TEST(Registro, ASecondInitialisationRegistersNothing) {
  InicializaTransporte();
  soap::InvokableRegistry& inv = soap::InvRegistry();
  ASSERT_TRUE(inv.Find(ICargasInfo));
  EXPECT_EQ(inv.Interfaces().size(), 4u);
  inv.RegisterInterface(ICargasInfo, "urn:outro");
  WSCargas().Inicializa();
  EXPECT_EQ(inv.Find(ICargasInfo)->ns, "urn:outro");
  WSCargas().Finaliza();
  WSCargas().Finaliza();
  WSCargas().Inicializa();
  EXPECT_EQ(inv.Find(ICargasInfo)->ns, kService);
  EXPECT_EQ(soap::RemClassRegistry().Validate(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orv::transport
