#include "orders/U_DigitacaoPedido.h"

#include <functional>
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
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_SEFAZ.h"

// The order list's search: "Localiza", the company, period and search-box controls, the
// lookups of the search box and the state boxes.

namespace orv::orders {

using namespace orv::ui;
using framework::SubstituiTextoSQL;
using framework::TiraEspacos;
using namespace digitacao_pedido;

// ---- the search --------------------------------------------------------------------------------

namespace {

// The search field's comparison (compara, on the column given) as a condition on PEDIDO.
std::string CondicaoNosRamos(int campo, const std::function<std::string(const std::string&)>& compara) {
  switch (campo) {
    case cpCategoria: return compara("PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO");
    case cpCliente: return compara("PEDIDO.CODIGO_CLIENTE");
    case cpRegiaoVenda: return compara("PEDIDO.SEQUENCIAL_REGIAO_VENDA");
    case cpCnpjCliente:
      return "EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE CLI_P JOIN TORVA_VEN.ENTIDADE ENT_P"
             " ON ENT_P.ID_ENTIDADE = CLI_P.ID_ENTIDADE WHERE CLI_P.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE AND " +
             compara("ENT_P.CPF_CNPJ") + ")";
    default:  // the sales team
      return "EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA EQP_P WHERE EQP_P.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA"
             " AND " + compara("EQP_P.CODIGO_EQUIPE_VENDA") + ")";
  }
}

}  // namespace

void TF_DigitacaoPedido::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  MainTable->Close();
  MainTable->SQL().SetText(MainTableOriginal);
  for (const char* p : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA",
                        "CODIGO_EQUIPE_VENDA"})
    MainTable->ParamByName(p).DataType = data::ftFloat;

  const int campo = ComboCampo->ItemIndex();
  std::string texto = TextoPesquisa();
  if (campo == cpEquipeVenda) texto = framework::ApenasDigitos(texto);
  const bool por_numero = (campo == cpNumeroPedido || campo == cpRomaneio) && !TextoPesquisa().empty();
  if (!TextoPesquisa().empty()) {
    static const char* const kColunas[] = {"PEDIDO.NUMERO_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                           "ROMANEIO.SEQUENCIAL_ROMANEIO", "CODIGO_CLIENTE",
                                           "CGC_CLIENTE",          "CODIGO_EQUIPE_VENDA",
                                           "SEQUENCIAL_REGIAO_VENDA"};
    static const char* const kOperadores[] = {"", "", "", "=", "<", "<=", ">", ">=", "<>"};
    const std::string coluna = kColunas[campo];
    const int operador = ComboOperador->ItemIndex() < 0 ? 3 : ComboOperador->ItemIndex();
    auto compara = [&](const std::string& c) {
      return operador <= 2 ? "TO_CHAR(" + c + ") LIKE :VALOR_PESQUISA"
                           : c + " " + kOperadores[operador] + " :VALOR_PESQUISA";
    };
    const std::string condicao = " AND " + compara(coluna) + " ";
    rtl::Variant valor;
    if (operador <= 2) {
      valor = rtl::Variant(operador == 0 ? "%" + texto + "%" : operador == 1 ? texto + "%" : "%" + texto);
    } else {
      if (campo == cpNumeroPedido || campo == cpCnpjCliente) {
        valor = rtl::Variant(texto);
      } else {
        double numero = 0;
        if (!rtl::TryStrToFloat(texto, numero))
          throw rtl::Exception("'" + texto + "' não é um número válido para a pesquisa.");
        valor = rtl::Variant(numero);
      }
    }
    const char* marcador = campo == cpNumeroPedido ? "/*FILTRO_PEDIDO*/"
                           : campo == cpRomaneio   ? "/*FILTRO_ROMANEIO*/"
                                                   : "/*FILTRO*/";
    SubstituiTextoSQL(*MainTable, marcador, condicao);
    // The same condition inside each branch and its item sums, where only PEDIDO is sure to be
    // in sight, so that the branches read the orders the search finds and not the whole period
    // (a client's orders by their own index); the outer one stays as it was.
    if (campo != cpNumeroPedido && campo != cpRomaneio)
      SubstituiTextoSQL(*MainTable, "/*FILTRO_CAMPO*/", " AND " + CondicaoNosRamos(campo, compara) + " ");
    data::TParam& p = MainTable->ParamByName("VALOR_PESQUISA");
    if (valor.IsStr()) p.SetAsString(valor.StringRef());
    else p.SetAsFloat(valor.AsDouble());
  }
  MainTable->ParamByName("DATA").DataType = data::ftDate;
  MainTable->ParamByName("DATA_FINAL").DataType = data::ftDate;
  if (!por_numero) {
    // The days of the period as a range of the chosen date column, which its index serves (the
    // same orders as TRUNC(column) BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)).
    const std::string coluna = ComboTipoData->ItemIndex() == 0 ? "PEDIDO.DATA_EMISSAO" : "PEDIDO.DATA_FATURAMENTO";
    SubstituiTextoSQL(*MainTable, "/*FILTRO_DATA*/",
                      " AND " + coluna + " >= TRUNC(:DATA) AND " + coluna + " < TRUNC(:DATA_FINAL) + 1");
    const rtl::TDateTime hoje = rtl::DateOf(framework::DataServidor());
    const rtl::TDateTime segunda = hoje - ((rtl::DayOfWeek(hoje) + 5) % 7);
    const rtl::TDateTime primeiro = framework::PrimeiroDiaMes(hoje);
    rtl::TDateTime inicio = hoje, fim = hoje;
    switch (ComboPeriodo->ItemIndex()) {
      case pdOntem: inicio = fim = hoje - 1; break;
      case pdEstaSemana: inicio = segunda; break;
      case pdSemanaPassada: inicio = segunda - 7; fim = segunda - 1; break;
      case pdEsteMes: inicio = primeiro; break;
      case pdMesPassado: inicio = framework::PrimeiroDiaMes(primeiro - 1); fim = primeiro - 1; break;
      case pdPersonalizado: inicio = rtl::DateOf(Data->Date()); fim = rtl::DateOf(DataFinal->Date()); break;
      default: break;
    }
    MainTable->ParamByName("DATA").SetAsDate(inicio);
    MainTable->ParamByName("DATA_FINAL").SetAsDate(fim);

    std::vector<std::string> situacoes;
    for (const Situacao& s : kSituacoes)
      if ((this->*s.box)->Checked()) situacoes.push_back(s.texto);
    if (!situacoes.empty() && situacoes.size() < std::size(kSituacoes)) {
      std::string lista;
      for (const std::string& s : situacoes) lista += (lista.empty() ? " '" : ", '") + s + "' ";
      SubstituiTextoSQL(*MainTable, "/*FILTRO_SITUACAO*/", " AND (SITUACAO_PED IN ( " + lista + " ) ) ");
    }
  }
  MainTable->ParamByName("SOMENTE_AGUARDANDO_LIBERACAO")
      .SetAsFloat(cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked() ? 1 : 0);
  BuscaPermissaoUsuario();
  MainTable->ParamByName("CONSULTA").SetAsFloat(0);
  MainTable->ParamByName("REGIAO_VENDA").SetAsFloat(0);
  MainTable->ParamByName("CODIGO_EQUIPE_VENDA").SetAsFloat(0);
  MainTable->ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  MainTable->Open();
  MainTable->First();
  AtualizaBotaoCancela();
}

void TF_DigitacaoPedido::AtualizaBotaoCancela() {
  if (MainTable->IsEmpty() || Cancelado()) {
    B_Cancela->SetEnabled(false);
    return;
  }
  if (!Q_VerificaPermissao->Active()) BuscaPermissaoUsuario();
  B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
}

void TF_DigitacaoPedido::MainTableAfterOpen(data::TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  if (data::TField* f = DataSet.FindField("DESCONTO_PROMOCIONAL")) f->SetDisplayFormat(",0.000000");
  for (const char* campo : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
    if (data::TField* f = DataSet.FindField(campo)) f->SetDisplayFormat(",0.00");
  CarregaItensPedidosListados();
  AtualizaBotoesPedidoAtual();
}

void TF_DigitacaoPedido::CarregaItensPedidosListados() {
  if (MainTable->IsEmpty()) {
    Q_ItemPedido->Close();
    return;
  }
  // The walk over the orders must not look like the user moving through them.
  view_Pedido->BeginUpdate();
  MainTable->DisableControls();
  struct Fim {
    TcxCustomGridTableView* view;
    data::TQuery* tabela;
    ~Fim() {
      tabela->EnableControls();
      view->EndUpdate();
    }
  } fim{view_Pedido, MainTable};
  framework::ApagaClausulaIn(2);
  for (MainTable->First(); !MainTable->Eof(); MainTable->Next())
    framework::GravaClausulaIn(2, MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_ItemPedido->Close();
  Q_ItemPedido->SQL().SetText(SqlItemPedido);
  SubstituiTextoSQL(*Q_ItemPedido, "/*FILTRO*/",
                    " AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2) ");
  Q_ItemPedido->Open();
  MainTable->First();
}

void TF_DigitacaoPedido::Q_ItemPedidoBeforeOpen(data::TDataSet&) {
  if (MainTable->Active() && !MainTable->IsEmpty())
    Q_ItemPedido->ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
}

// ---- company, period, search box ---------------------------------------------------------------

void TF_DigitacaoPedido::Q_EmpresaAfterOpen(data::TDataSet& DataSet) {
  Q_EmpresaAfterScroll(DataSet);
  view_PedidoNOME_CLIENTE->Caption =
      DataSet.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R" ? "Razão Social" : "Nome Fantasia";
}

void TF_DigitacaoPedido::Q_EmpresaAfterScroll(data::TDataSet& DataSet) {
  ProcessoSimplificadoExpedicaoManual = DataSet.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() != 0;
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(TObject*) {
  B_Localiza->Click();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros->Open();
}

void TF_DigitacaoPedido::ComboPeriodoCloseUp(TObject*) {
  if (ComboPeriodo->ItemIndex() == pdPersonalizado) {
    pnData->Show();
    Data->SetFocus();
  } else {
    pnData->Hide();
    ComboPeriodo->SetFocus();
  }
}

void TF_DigitacaoPedido::ComboCampoCloseUp(TObject*) {
  Word_Search->Clear();
  lbCliente->Caption.clear();
  lbEquipeVendas->Caption.clear();
  lbRegiaoVenda->Caption.clear();
  pnCliente->SetVisible(ComboCampo->ItemIndex() == cpCliente);
  pnEquipeVendas->SetVisible(ComboCampo->ItemIndex() == cpEquipeVenda);
  pnRegiaoVenda->SetVisible(ComboCampo->ItemIndex() == cpRegiaoVenda);
  HabilitaFiltrosPeriodo(true);
  ComboOperador->SetItemIndex(3);
  Word_Search->SetFocus();
}

void TF_DigitacaoPedido::Word_SearchChange(TObject*) {
  const int campo = ComboCampo->ItemIndex();
  // Any character but a blank makes the trimmed text non-empty (looked up, not copied: this
  // runs at every keystroke).
  const bool texto = Word_Search->Text().find_first_not_of(' ') != std::string::npos;
  HabilitaFiltrosPeriodo(!((campo == cpNumeroPedido || campo == cpRomaneio) && texto));
}

void TF_DigitacaoPedido::Word_SearchEnter(TObject*) {
  if (ComboCampo->ItemIndex() == cpEquipeVenda || ComboCampo->ItemIndex() == cpRegiaoVenda) BuscaPermissaoUsuario();
}

void TF_DigitacaoPedido::Word_SearchExit(TObject*) {
  const std::string texto = TextoPesquisa();
  switch (ComboCampo->ItemIndex()) {
    case cpCliente: {
      if (Word_Search->Text().empty()) {
        lbCliente->Caption.clear();
        break;
      }
      const bool razao = Q_Empresa->Active() && Q_Empresa->FieldByName("TIPO_NOME_CLIENTE").AsString() == "R";
      double codigo = 0;
      lbCliente->Caption = rtl::TryStrToFloat(texto, codigo)
                               ? rtl::VarToStr(framework::BuscaCampo("TORVA_FIN.CLIENTE",
                                                                     razao ? "RAZAO_SOCIAL" : "NOME_FANTAZIA",
                                                                     "CODIGO_CLIENTE", "", rtl::Variant(codigo)))
                               : std::string();
      break;
    }
    case cpEquipeVenda: {
      double codigo = 0;
      lbEquipeVendas->Caption =
          rtl::TryStrToFloat(texto, codigo)
              ? rtl::VarToStr(framework::BuscaCampo(
                    "TORVA_VEN.EQUIPE_VENDA EQP", "EQP.DESCRICAO", "EQP.CODIGO_EQUIPE_VENDA",
                    "EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE "
                    "EU.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND EU.USERNAME = USER)",
                    rtl::Variant(codigo)))
              : std::string();
      break;
    }
    case cpRegiaoVenda: {
      double regiao = 0;
      if (texto.empty() || !rtl::TryStrToFloat(RegVenda(), regiao)) {
        lbRegiaoVenda->Caption.clear();
        break;
      }
      const bool todas = Q_VerificaPermissao->Active() &&
                         Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
      lbRegiaoVenda->Caption = rtl::VarToStr(
          framework::BuscaCampo("TORVA_FIN.REGIAO_VENDA RV", "RV.NOME", "RV.SEQUENCIAL_REGIAO_VENDA",
                                todas ? ""
                                      : "EXISTS (SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO RU WHERE "
                                        "RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)",
                                rtl::Variant(regiao)));
      break;
    }
    default: break;
  }
}

void TF_DigitacaoPedido::Word_SearchKeyDown(TObject*, Word& Key, TShiftState) {
  if ((Key != VK_RETURN && Key != VK_TAB) || TextoPesquisa().empty()) return;
  B_Localiza->Click();
  // The order-number short cut opens the one order found, as "Altera" would, but never an
  // order "Altera" refuses.
  if (!ChamadaTelaDetalhe && ComboCampo->ItemIndex() == cpNumeroPedido && ComboOperador->ItemIndex() == 3 &&
      MainTable->Active() && MainTable->RecordCount() == 1 && B_Altera->Enabled())
    B_Altera->Click();
}

// ---- lookups of the search box -----------------------------------------------------------------

namespace {
void PoeNaBusca(TEdit& busca, const rtl::Variant& escolhido, const std::function<void()>& sai) {
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  busca.SetText(rtl::VarToStr(escolhido));
  sai();
}
}  // namespace

void TF_DigitacaoPedido::btnPesquisaClienteClick(TObject*) {
  const bool razao = Q_Empresa->Active() && Q_Empresa->FieldByName("TIPO_NOME_CLIENTE").AsString() == "R";
  const std::string sql = std::string("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", ") +
                          (razao ? " C.RAZAO_SOCIAL \"Razão Social\" " : " C.NOME_FANTAZIA \"Nome Fantasia\" ") +
                          "  FROM  TORVA_FIN.CLIENTE C ";
  PoeNaBusca(*Word_Search, framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, ""),
             [this] { Word_SearchExit(Word_Search); });
}

void TF_DigitacaoPedido::btnPesqEquipeVendasClick(TObject*) {
  const std::string sql =
      " SELECT /*PRG #0263*/ DISTINCT         EQP.CODIGO_EQUIPE_VENDA \"Código\",         EQP.DESCRICAO "
      "\"Descrição\"    FROM TORVA_VEN.EQUIPE_VENDA EQP,         TORVA_VEN.EQUIPE_VENDA_USUARIO EQP_U   WHERE "
      "EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA     AND EQP_U.USERNAME = USER   ORDER BY EQP.DESCRICAO ";
  PoeNaBusca(*Word_Search, framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, ""),
             [this] { Word_SearchExit(Word_Search); });
}

void TF_DigitacaoPedido::btnPesqRegiaoVendaClick(TObject*) {
  const bool todas =
      Q_VerificaPermissao->Active() && Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
  std::string sql =
      "SELECT /*PRG# 0263*/ 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL UNION SELECT DISTINCT "
      "RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Nome\" FROM TORVA_FIN.REGIAO_VENDA RV";
  if (!todas)
    sql += " WHERE RV.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.REGIAO_USUARIO RU "
           "WHERE RU.USUARIO = USER)";
  PoeNaBusca(*Word_Search, framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, ""),
             [this] { Word_SearchExit(Word_Search); });
}

// ---- state boxes -------------------------------------------------------------------------------

void TF_DigitacaoPedido::cbSituacaoClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (box != nullptr && !box->Checked()) MarcaSemEvento(*cbSituacoes, false);
  bool todas = true;
  for (const Situacao& s : kSituacoes) todas = todas && (this->*s.box)->Checked();
  if (todas) MarcaSemEvento(*cbSituacoes, true);
}

void TF_DigitacaoPedido::cbSituacoesClick(TObject*) {
  for (const Situacao& s : kSituacoes) MarcaSemEvento(*(this->*s.box), cbSituacoes->Checked());
}

void TF_DigitacaoPedido::cb_somente_aguardando_liberacaoClick(TObject*) { B_Localiza->Click(); }

}  // namespace orv::orders
