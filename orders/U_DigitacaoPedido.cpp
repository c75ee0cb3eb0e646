#include "orders/U_DigitacaoPedido.h"

#include <vector>

#include "framework/C_Single_Form5.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "framework/U_RotinasTexto.h"
#include "framework/U_DataModule_Library.h"
#include "orders/ConsultaPedidos.h"
#include "orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedido_Interno.h"
#include "platform/data/transaction.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_SEFAZ.h"

namespace orv::orders {

TF_DigitacaoPedido* F_DigitacaoPedido = nullptr;

using namespace orv::ui;
using framework::SubstituiTextoSQL;
using framework::TiraEspacos;
using namespace digitacao_pedido;

class TF_DigitacaoPedido::VisaoRomaneio final : public release::TListaPedidosRomaneio {
 public:
  explicit VisaoRomaneio(TF_DigitacaoPedido& lista) : lista_(lista) {}
  data::TQuery& Pedidos() override { return *lista_.MainTable; }
  rtl::Variant Empresa() const override { return lista_.ComboEmpresa->KeyValue(); }
  rtl::TDateTime DataInicial() const override { return lista_.Data->Date(); }
  rtl::TDateTime DataFinal() const override { return lista_.DataFinal->Date(); }
  std::string EqpVenda() const override { return lista_.EqpVenda(); }
  std::string RegVenda() const override { return lista_.RegVenda(); }
  data::TQuery& Parametros() override { return *lista_.Q_Parametros; }
  data::TQuery& Permissoes() override { return *lista_.Q_VerificaPermissao; }
  void BuscaPermissaoUsuario() override { lista_.BuscaPermissaoUsuario(); }
  bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) override {
    return lista_.validaClienteInadimplenteRomaneio(codigoCliente, codigoEmpresa);
  }
  std::string UsuarioInclusao() const override { return lista_.usuarioInclusaoRomaneio; }
  rtl::TDateTime DataInclusao() const override { return lista_.dataInclusaoRomaneio; }
  bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) override {
    return lista_.ValidaTipoFretePedidoRomaneio(pSequencialRomaneio);
  }

 private:
  TF_DigitacaoPedido& lista_;
};

TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent* owner)
    : TF_EntryGrid5(owner), visao_romaneio_(std::make_unique<VisaoRomaneio>(*this)) {
  SetName("F_DigitacaoPedido");
  FabricaAdicionaPedidoRomaneio.ListaPedidos = visao_romaneio_.get();
  FabricaAdicionaPedidoRomaneioCarregamento.ListaPedidos = visao_romaneio_.get();
  Caption = "Digitação Pedido Venda";
  MontaTela();
  MontaGrade();
  MontaAcoes();
  MontaValidacao();
  MontaLiberacao();
  FormCreate(this);
}

TF_DigitacaoPedido::~TF_DigitacaoPedido() {
  if (F_DigitacaoPedido == this) F_DigitacaoPedido = nullptr;
}

// ---- life cycle --------------------------------------------------------------------------------

void TF_DigitacaoPedido::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  SqlItemPedido = Q_ItemPedido->SQL().Text();
  Q_Empresa->Close();
  Q_Empresa->Open();
  ComboEmpresa->SetKeyValue(framework::EmpresaAtual());
  MainTableOriginal = MainTable->SQL().Text();
  F_SEFAZ = Create<services::TF_SEFAZ>(this, "F_SEFAZ");
  validarGravacaoPedido = true;
  BuscaPermissaoUsuario();
  B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
  // The parameters of the company the list searches (the combo's), also when that company is
  // not among the ones the user may see.
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(ComboEmpresa->KeyValue());
  Q_Parametros->Open();
  vFiltro_digitacao_pedido = Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString();
  const rtl::Variant gerar = framework::BuscaConfiguracao("gerar_romaneio_pedido");
  vGerarRomaneioPedido = gerar.IsNull() || gerar.IsEmpty() ? 0 : static_cast<int>(gerar.AsDouble());
  B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
}

void TF_DigitacaoPedido::FormShow(TObject* Sender) {
  SqlItemPedido = Q_ItemPedido->SQL().Text();
  origem = "CA";
  Data->SetDate(rtl::DateOf(framework::DataServidor()));
  DataFinal->SetDate(Data->Date());
  TF_EntryGrid5::FormShow(Sender);
  MainTable->ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("select /*PRG# 0263*/ controla_numeracao_pedido, calculo_faturamento from torva.config_torva");
    q->Open();
    v_controla_numeracao_pedido = q->FieldByName("controla_numeracao_pedido").AsInteger();
    vCalculoFaturamento = q->FieldByName("calculo_faturamento").AsString();
  }
  Q_Funcionario->Close();
  Q_Funcionario->Open();
  MarcaSemEvento(*cb_somente_aguardando_liberacao, false);
  pnLiberacao->SetVisible(Q_Funcionario->FieldByName("PERMITE_LIBERAR_PRECO_VENDA").AsInteger() == 1);
  ChamadaTelaDetalhe = false;
  try {
    framework::CarregaPreferencias(Name(), *gbSituacoes);
  } catch (const std::exception&) {
    // The boxes keep their design-time state.
  }
}

void TF_DigitacaoPedido::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_SEFAZ != nullptr) {
    F_SEFAZ->Free();
    F_SEFAZ = nullptr;
  }
}

// ---- shared context ----------------------------------------------------------------------------

std::string TF_DigitacaoPedido::EqpVenda() const {
  return ComboCampo->ItemIndex() == cpEquipeVenda ? TiraEspacos(Word_Search->Text()) : "0";
}

std::string TF_DigitacaoPedido::RegVenda() const {
  return ComboCampo->ItemIndex() == cpRegiaoVenda ? TiraEspacos(Word_Search->Text()) : "0";
}

void TF_DigitacaoPedido::BuscaPermissaoUsuario() {
  Q_VerificaPermissao->Close();
  Q_VerificaPermissao->ParamByName("USUARIO").SetAsString(framework::UsuarioAtual());
  Q_VerificaPermissao->Open();
}

void TF_DigitacaoPedido::HabilitaFiltrosPeriodo(bool habilita) {
  for (TControl* c : std::initializer_list<TControl*>{lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lbA,
                                                      cb_somente_aguardando_liberacao, gbSituacoes, cbSituacoes})
    c->SetEnabled(habilita);
  for (const Situacao& s : kSituacoes) (this->*s.box)->SetEnabled(habilita);
}

void TF_DigitacaoPedido::MarcaSemEvento(TCheckBox& box, bool checked) {
  TNotifyEvent handler = std::move(box.OnClick);
  box.OnClick = nullptr;
  box.SetChecked(checked);
  box.OnClick = std::move(handler);
}

std::string TF_DigitacaoPedido::TextoPesquisa() const { return TiraEspacos(Word_Search->Text()); }

bool TF_DigitacaoPedido::Cancelado() const {
  return MainTable->FieldByName("SITUACAO").AsString() == "C" &&
         MainTable->FieldByName("SITUACAO_PEDIDO").AsString() == "CA" &&
         MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO";
}

ui::TColor TF_DigitacaoPedido::CorSituacao(const std::string& situacao_ped) {
  for (const Situacao& s : kSituacoes)
    if (situacao_ped == s.texto) return s.cor;
  return clWindowText;
}

// ---- opening orders ----------------------------------------------------------------------------

void TF_DigitacaoPedido::Altera1Click(TObject* Sender) {
  if (B_Altera->Enabled()) B_AlteraClick(Sender);
}

void TF_DigitacaoPedido::B_AlteraClick(TObject*) { AbrePedido(false); }
void TF_DigitacaoPedido::B_NovoClick(TObject*) { AbrePedido(true); }

void TF_DigitacaoPedido::AbrePedido(bool novo_pedido) {
  if (!novo_pedido) BuscaPermissaoUsuario();
  F_DigitacaoPedidoDetalhe = Create<TF_DigitacaoPedidoDetalhe>(this, "F_DigitacaoPedidoDetalhe");
  struct Libera {
    ~Libera() {
      if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->Release();
      F_DigitacaoPedidoDetalhe = nullptr;
    }
  } libera;
  F_DigitacaoPedidoDetalhe->btnHabilitaPedido->SetEnabled(false);
  F_DigitacaoPedidoDetalhe->FabricaCieloCheckout = FabricaCieloCheckout;
  F_DigitacaoPedidoDetalhe->FabricaSolicitaLimiteCredito = FabricaSolicitaLimiteCredito;
  if (PreparaDetalhe) PreparaDetalhe(*F_DigitacaoPedidoDetalhe);
  if (novo_pedido) {
    novo = true;
    altera = false;
    try {
      F_DigitacaoPedidoDetalhe->NovoRegistro(*MainTable);
    } catch (...) {
      // A row whose defaults failed (no sequence) is not left half made in the list.
      if (MainTable->State() == data::dsInsert) MainTable->Cancel();
      throw;
    }
  } else {
    const bool expedido = MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "EXPEDIDO" ||
                          MainTable->FieldByName("MODO_EMBARQUE").AsInteger() > 0;
    const bool aprovado = MainTable->FieldByName("CATG_NECESSITA_APROVACAO").AsString() == "S" &&
                          MainTable->FieldByName("SITUACAO").AsString() == "A" &&
                          MainTable->FieldByName("SITUACAO_PED").AsString() == "Aprovado";
    const char* recusa = nullptr;
    if (expedido) {
      if (Q_VerificaPermissao->FieldByName("ALTERAR_PEDIDOS").AsInteger() != 1)
        recusa = "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!";
    } else if (aprovado && Q_VerificaPermissao->FieldByName("ALTERA_PEDIDO_APROVADO").AsInteger() != 1) {
      recusa = "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!";
    }
    if (recusa != nullptr) {
      MessageDlg(recusa, mtWarning, {mbOK});
      B_Altera->SetEnabled(false);
      Altera1->Enabled = false;
      return;
    }
    altera = true;
    novo = false;
    F_DigitacaoPedidoDetalhe->AlteraRegistro(*MainTable);
  }
  const rtl::Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value();
  LocalizaAposTelaDetalhe();
  if (!pedido.IsNull() && !pedido.IsEmpty()) MainTable->Locate("SEQUENCIAL_PEDIDO", pedido);
}

void TF_DigitacaoPedido::LocalizaAposTelaDetalhe() {
  struct Chamada {
    bool& flag;
    ~Chamada() { flag = false; }
  } chamada{ChamadaTelaDetalhe};
  ChamadaTelaDetalhe = true;
  B_Localiza->Click();
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(TObject*) {
  auto* saldo = Create<TF_DigitacaoPedidoConsultaSaldo>(this, "F_DigitacaoPedidoConsultaSaldo");
  struct Libera {
    TF_DigitacaoPedidoConsultaSaldo* form;
    ~Libera() { form->Release(); }
  } libera{saldo};
  saldo->ShowModal();
}

// ---- new order ---------------------------------------------------------------------------------

void TF_DigitacaoPedido::MainTableNewRecord(data::TDataSet&) {
  if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->DBEdit1->SetEnabled(true);
}

void TF_DigitacaoPedido::MainTableAfterInsert(data::TDataSet& DataSet) {
  if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->IndiceTabelaPreco = 0;
  // The draws and the occurrence row are one unit: a failure anywhere in the handler leaves
  // none of them behind (inside a caller's transaction, they are the caller's).
  data::Transaction novo_pedido(*framework::DataModule_Library->Database1);
  const rtl::Variant empresa = ComboEmpresa->KeyValue();
  std::string sequencia;
  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("select /*PRG# 0263*/ sq_pedido from torva_ven.parametros");
    q->SQL().Add("where codigo_empresa = :codigo_empresa");
    q->ParamByName("codigo_empresa").SetValue(empresa);
    q->Open();
    sequencia = q->IsEmpty() || q->FieldByName("sq_pedido").IsNull() ? "Torva_Ven.SQ_Pedido"
                                                                      : q->FieldByName("sq_pedido").AsString();
  }
  vExibirQtdeNegociadaMixProduto = false;
  vQtdeNegociadaPorItem = false;
  const double pedido = framework::ProximoSequencial(sequencia);
  auto campo = [&](const char* nome) -> data::TField& { return DataSet.FieldByName(nome); };
  campo("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  campo("CODIGO_EMPRESA").SetValue(empresa);
  campo("USUARIO_DIGITACAO").SetAsString(framework::UsuarioAtual());
  double regiao = 0;
  if (!rtl::TryStrToFloat(RegVenda(), regiao)) regiao = 0;
  campo("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(static_cast<int>(regiao));
  const std::string equipe = TiraEspacos(EqpVenda());
  if (vFiltro_digitacao_pedido == "E" && !equipe.empty() && equipe != "0") {
    campo("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
    double codigo = 0;
    const rtl::Variant id = rtl::TryStrToFloat(equipe, codigo)
                                ? framework::BuscaCampo("TORVA_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA",
                                                        "CODIGO_EQUIPE_VENDA", "", rtl::Variant(codigo))
                                : rtl::Variant::Null();
    if (id.IsNull() || id.IsEmpty()) campo("ID_EQUIPE_VENDA").Clear();
    else campo("ID_EQUIPE_VENDA").SetAsFloat(id.AsDouble());
    campo("DESCRICAO_EQUIPE_VENDA").SetAsString(lbEquipeVendas->Caption);
  }
  const rtl::TDateTime agora = framework::DataServidor();
  const rtl::TDateTime hoje = rtl::DateOf(agora);
  campo("MERCADO").SetAsString("I");
  campo("SITUACAO").SetAsString("A");
  campo("DATA_CHEGADA").SetAsDateTime(hoje);
  campo("CRIACAO").SetAsString(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora));
  const rtl::TDateTime inicio = rtl::DateOf(Data->Date());
  campo("DATA_EMISSAO").SetAsDateTime(hoje >= inicio ? hoje : inicio);
  campo("PERCENTUAL_FATURAMENTO").SetAsFloat(0);
  campo("PERCENTUAL_RECEBIMENTO").SetAsFloat(0);
  campo("NUMERO_PEDIDO").SetAsString(rtl::IntToStr(static_cast<std::int64_t>(pedido)));
  campo("ORDEM_CARREGAMENTO").SetAsInteger(0);
  campo("REGIAO_VENDA").SetAsString(lbRegiaoVenda->Caption);
  campo("TIPO_FRETE").SetAsString("C");
  for (const char* zero : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA",
                           "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO"})
    campo(zero).SetAsInteger(0);
  campo("SITUACAO_PED").SetAsString("Incompleto");
  campo("CODIGO_MODALIDADE_FRETE").SetValue(Q_Empresa->FieldByName("CODIGO_MODALIDADE_FRETE").Value());
  campo("COBRAR_FRETE_VENDA").SetAsInteger(0);
  campo("REENTREGA").SetAsInteger(0);
  campo("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
  if (v_controla_numeracao_pedido == 1) {
    const double ocorrencia = framework::ProximoSequencial("TORVA_VEN.SQ_OCORRENCIA_PEDIDO");
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("insert /*PRG# 0263*/ into torva_ven.ocorrencia_pedido (id_ocorrencia_pedido, sequencial_pedido,");
    q->SQL().Add("  codigo_empresa, data_ult_alteracao, status_pedido, usuario_ult_alt_pedido, status_faturamento,");
    q->SQL().Add("  data_pedido)");
    q->SQL().Add("values (:id_ocorrencia_pedido, :sequencial_pedido, :codigo_empresa, SysDate, 0, :usuario, 0, SysDate)");
    q->ParamByName("id_ocorrencia_pedido").SetAsFloat(ocorrencia);
    q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
    q->ParamByName("codigo_empresa").SetValue(empresa);
    q->ParamByName("usuario").SetAsString(framework::UsuarioAtual());
    q->ExecSQL();
  }
  const std::string pendentes = AlertaPedidosPendentes();
  const std::string futura = AlertaEntregaFutura();
  novo_pedido.Commit();
  // The alerts once nothing is held.
  if (!pendentes.empty()) MessageDlg(pendentes, mtWarning, {mbOK});
  if (!futura.empty()) MessageDlg(futura, mtWarning, {mbOK});
}

// ---- observations ------------------------------------------------------------------------------

void TF_DigitacaoPedido::Q_ObservacoesAfterPost(data::TDataSet& DataSet) {
  DataSet.ApplyUpdates();
  DataSet.CommitUpdates();
}

// ---- alerts of a new order ---------------------------------------------------------------------

namespace {
// The company's approved or waiting orders without a load list whose representative is the
// session user's own.
const char* const kPedidosDoAgente =
    "  FROM TORVA_VEN.PEDIDO P"
    "  JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
    "  JOIN TORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"
    "  JOIN TORVA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = EN.ID_ENTIDADE AND F.USERNAME = USER"
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    "   AND P.SITUACAO IN ('E', 'A')"
    "   AND P.SEQUENCIAL_ROMANEIO IS NULL";
}  // namespace

void TF_DigitacaoPedido::verificaPedidoPedentes() {
  const std::string texto = AlertaPedidosPendentes();
  if (!texto.empty()) MessageDlg(texto, mtWarning, {mbOK});
}

void TF_DigitacaoPedido::verificaPedidoEntregaFutura() {
  const std::string texto = AlertaEntregaFutura();
  if (!texto.empty()) MessageDlg(texto, mtWarning, {mbOK});
}

std::string TF_DigitacaoPedido::AlertaPedidosPendentes() {
  if (!Q_Parametros->Active()) Q_Parametros->Open();
  if (Q_Parametros->FieldByName("EMITIR_ALERTA_PEDIDO_PENDENTE").AsInteger() != 1) return {};
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(std::string("SELECT /*PRG# 0263*/ GREATEST(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) + "
                           "NVL((SELECT MAX(X.DIAS_CANCELAMENTO) FROM TORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN X "
                           "WHERE X.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND X.CODIGO_EMPRESA = "
                           "P.CODIGO_EMPRESA), NVL((SELECT PA.DIAS_CANCELAMENTO_PEDIDO FROM TORVA_VEN.PARAMETROS PA "
                           "WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA), 0)) - TRUNC(SYSDATE), 0) DIAS") +
               kPedidosDoAgente + "   AND P.DATA_EMISSAO < TRUNC(SYSDATE)" + " ORDER BY P.SEQUENCIAL_PEDIDO");
  q->ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  q->Open();
  if (q->IsEmpty()) return {};
  std::string texto =
      "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
  if (Q_Parametros->FieldByName("CANCELAR_AUT_PEDIDOS").AsInteger() == 1)
    texto += " Não havendo atualizações o pedido será cancelado em " +
             rtl::IntToStr(static_cast<std::int64_t>(q->FieldByName("DIAS").AsFloat())) + " dias!";
  return texto;
}

std::string TF_DigitacaoPedido::AlertaEntregaFutura() {
  if (!Q_Parametros->Active()) Q_Parametros->Open();
  if (Q_Parametros->FieldByName("EMITIR_ALERT_PEDIDO_DT_FUTURA").AsInteger() != 1) return {};
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(std::string("SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE") + kPedidosDoAgente +
               "   AND TRUNC(P.DATA_CRIACAO) < TRUNC(SYSDATE)"
               "   AND P.DATA_ENTREGA > TRUNC(SYSDATE)");
  q->ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  q->Open();
  if (q->FieldByName("QUANTIDADE").AsInteger() == 0) return {};
  return "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para "
         "evitar futuros problemas!";
}

}  // namespace orv::orders