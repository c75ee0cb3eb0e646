// The bulk release sheet: its controls, the show and the header chosen in cascade with its
// searches. The grid, its rows and their saving are in U_LiberacaoPrecoProduto_Grade.cpp.

#include "release/U_LiberacaoPrecoProduto.h"

#include <cmath>

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "release/ConsultasLiberacao.h"

namespace orv::release {

// Builds the header of the sheet and turns the codes typed there into the keys held in the v_
// fields, where 0 means nothing is chosen. Control runs as a cascade: the client's exit fills the
// representative and the table and calls their exits, the table's exit proposes a condition, and
// an accepted condition clicks b_execute to load the grid. Each of the four code exits clears its
// own key before looking anything up, so a failed look-up leaves 0. The search buttons write into
// the same edits and run the same exits as typing does. The order matters, because later steps
// read the keys set by earlier ones, and an abort in an inner exit also ends the outer one.
TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto = nullptr;

using namespace orv::ui;

namespace {

constexpr Word kF3 = 114;

// The UNION adds a row with code 0, so "<Todas>" is an ordinary choice in the box and reaches the
// code as company 0. The code goes in front of the name with two digits, company 7 being listed
// with 07, and the list is sorted by that combined text, not by the number.
const char* const kSqlEmpresas =
    "SELECT /*PRG #6575*/ CODIGO_EMPRESA, '('||to_char(codigo_empresa,'09')||') '||razao_social RAZAO_SOCIAL\n"
    "  FROM torva_fis.empresa\n"
    " WHERE TORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
    "UNION\n"
    "SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL\n"
    " ORDER BY 2";

// Shows the box and returns. A caller that must stop the cascade has to call rtl::Abort() itself
// afterwards.
void Erro(const char* texto) { MessageDlg(texto, mtError, {mbOK}); }

}  // namespace

TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_LiberacaoPrecoProduto");
  Caption = "Planilha de Liberação";
  Width = 960;
  Height = 600;
  auto consulta = [this](const char* name, const char* sql) { return framework::CriaConsulta(this, name, sql); };
  QEmpresa = consulta("QEmpresa", kSqlEmpresas);
  // Has to exist before MontaCabecalho runs, which hands it to dblEmpresa as the list source.
  DS_Empresa = Create<data::TDataSource>(this, "DS_Empresa");
  DS_Empresa->SetDataSet(QEmpresa);
  Q_Parametros = consulta("Q_Parametros",
                          "SELECT /*PRG #6575*/ LIBERAR_PRECO_ACORDO_QTDE_NEG FROM TORVA_VEN.PARAMETROS"
                          " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_PermissaoUsuario = consulta("Q_PermissaoUsuario", kSqlPermissaoUsuario);
  Q_Entidade = consulta("Q_Entidade",
                        "SELECT /*PRG #6575*/ ID_ENTIDADE FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
  MontaCabecalho();
  MontaGrade();
  OnShow = [this](TObject* s) { FormShow(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  // However the sheet closes, the row being typed is saved first; a refused save keeps it open.
  OnCloseQuery = [this](TObject*, bool&) { PostaPendente(); };
  // Called by hand as the last step, so the base form's creation code runs when the queries,
  // controls and handlers are already in place.
  FormCreate(this);
}

// The global is cleared only while it still points to this sheet, so destroying an older sheet
// does not lose the pointer to a newer one.
TF_LiberacaoPrecoProduto::~TF_LiberacaoPrecoProduto() {
  if (F_LiberacaoPrecoProduto == this) F_LiberacaoPrecoProduto = nullptr;
}

void TF_LiberacaoPrecoProduto::MontaCabecalho() {
  pnCabecalho = Create<TPanel>(this, "pnCabecalho", this);
  pnCabecalho->Align = alTop;
  pnCabecalho->Height = 120;
  auto rotulo = [this](const char* nome, const char* texto) {
    auto* l = Create<TLabel>(this, nome, pnCabecalho);
    l->Caption = texto;
    return l;
  };
  // These edits hold codes, not amounts: no decimals and no thousands separator, so 1234 is shown
  // with its digits unbroken.
  auto numero = [this](const char* nome) {
    auto* e = Create<framework::TNumEdit>(this, nome, pnCabecalho);
    e->SetDecimals(0);
    e->ShowSeparator = false;
    e->TabStop = true;
    return e;
  };
  auto texto = [this](const char* nome) {
    auto* e = Create<TEdit>(this, nome, pnCabecalho);
    e->TabStop = true;
    return e;
  };
  auto botao = [this](const char* nome, const char* dica) {
    auto* b = Create<TSpeedButton>(this, nome, pnCabecalho);
    b->Hint = dica;
    b->ShowHint = true;
    return b;
  };
  lbEmpresa = rotulo("lbEmpresa", "Empresa");
  dblEmpresa = Create<TDBLookupComboBox>(this, "dblEmpresa", pnCabecalho);
  dblEmpresa->KeyField = "CODIGO_EMPRESA";
  dblEmpresa->ListField = "RAZAO_SOCIAL";
  dblEmpresa->TabStop = true;
  dblEmpresa->SetListSource(DS_Empresa);
  lbCliente = rotulo("lbCliente", "Cliente");
  NumEdit2 = numero("NumEdit2");
  SpeedButton8 = botao("SpeedButton8", "Pesquisa Clientes");
  Label5 = rotulo("Label5", "");
  lbRepresentante = rotulo("lbRepresentante", "Representante");
  NumEdit1 = numero("NumEdit1");
  SpeedButton2 = botao("SpeedButton2", "Pesquisa Representantes");
  Label2 = rotulo("Label2", "");
  lbTabela = rotulo("lbTabela", "Tabela de Preço");
  // In spite of its name this is a plain text edit, as is NumEdit4. Their contents are read with
  // Text() and bound as strings, and Pesquisa relies on the difference in type when it writes a
  // result back.
  NumEdit3 = texto("NumEdit3");
  SpeedButton3 = botao("SpeedButton3", "Pesquisa Tabela de Preços");
  Label6 = rotulo("Label6", "");
  lbCondicao = rotulo("lbCondicao", "Condição");
  NumEdit4 = texto("NumEdit4");
  SpeedButton4 = botao("SpeedButton4", "Pesquisa Condições de Pagamento");
  Label9 = rotulo("Label9", "");
  CheckBox1 = Create<TCheckBox>(this, "CheckBox1", pnCabecalho);
  CheckBox1->Caption = "Rede";
  lbData = rotulo("lbData", "Data");
  AdrockDateTimeEdit1 = Create<TDateEdit>(this, "AdrockDateTimeEdit1", pnCabecalho);
  AdrockDateTimeEdit1->TabStop = true;
  lbA = rotulo("lbA", "a");
  AdrockDateTimeEdit2 = Create<TDateEdit>(this, "AdrockDateTimeEdit2", pnCabecalho);
  AdrockDateTimeEdit2->TabStop = true;
  b_execute = botao("b_execute", "Carregar");
  b_execute->Caption = "Carregar";

  dblEmpresa->OnCloseUp = [this](TObject* s) { dblEmpresaCloseUp(s); };
  NumEdit2->OnExit = [this](TObject* s) { NumEdit2Exit(s); };
  NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
  NumEdit3->OnExit = [this](TObject* s) { NumEdit3Exit(s); };
  NumEdit4->OnExit = [this](TObject* s) { NumEdit4Exit(s); };
  // Of the two dates only the second reloads the grid on leaving. A change to the first takes
  // effect with the next load.
  AdrockDateTimeEdit2->OnExit = [this](TObject* s) { AdrockDateTimeEdit2Exit(s); };
  for (TWinControl* edit : std::initializer_list<TWinControl*>{NumEdit2, NumEdit1, NumEdit3, NumEdit4})
    edit->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EditKeyDown(s, k, sh); };
  SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
  b_execute->OnClick = [this](TObject* s) { b_executeClick(s); };
  Execute1 = framework::ItemMenu(this, PopupMenu3, "Execute1", "Execute", "F9");
  // Goes through the button's Click, so F9 and the mouse take the same path.
  Execute1->OnClick = [this](TObject*) { b_execute->Click(); };
}

// A box with nothing chosen gives 0, the same value as the "<Todas>" row, so callers need to test
// for one case only.
double TF_LiberacaoPrecoProduto::EmpresaMostrada() const {
  const rtl::Variant& empresa = dblEmpresa->KeyValue();
  return empresa.IsNull() || empresa.IsEmpty() ? 0 : empresa.AsDouble();
}

// True only when the parameter query is open, has a row and holds exactly 1. A closed query, a
// missing row or a null counts as not allowed, and the order of the tests keeps the field from
// being read without a row.
bool TF_LiberacaoPrecoProduto::LiberaPrecoAcordoQtde() const {
  return Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
         !Q_Parametros->FieldByName("LIBERAR_PRECO_ACORDO_QTDE_NEG").IsNull() &&
         Q_Parametros->FieldByName("LIBERAR_PRECO_ACORDO_QTDE_NEG").AsFloat() == 1;
}

void TF_LiberacaoPrecoProduto::FormCreate(TObject* Sender) { TF_Single_Form5::FormCreate(Sender); }

void TF_LiberacaoPrecoProduto::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  v_codigo_empresa = framework::EmpresaAtual().AsDouble();
  // The whole part of a date value is the day and the fraction is the time, so floor turns
  // 45000.75 into 45000. The period then starts as today to today by the server's clock, not the
  // workstation's.
  const double hoje = std::floor(framework::DataServidor());
  AdrockDateTimeEdit1->SetDate(hoje);
  AdrockDateTimeEdit2->SetDate(hoje);
  // Closing first makes Open run the statement again, so the list is read afresh at every show. It
  // has to be open before the key is set, for the box to find the company's row.
  QEmpresa->Close();
  QEmpresa->Open();
  dblEmpresa->SetKeyValue(v_codigo_empresa);
  // Loads once the dates and the company are in place, since EmpresaMostrada reads the box. At the
  // first show no client has been chosen, so the four selection keys are still 0.
  b_executeClick(this);
  if (dblEmpresa->Showing() && dblEmpresa->CanFocus()) dblEmpresa->SetFocus();
  Panel1->Caption = "";
}

void TF_LiberacaoPrecoProduto::B_SairClick(TObject* Sender) {
  // The pending row is posted before the base handler runs. If the post raises an exception, the
  // base handler is not reached and the sheet stays open.
  PostaPendente();
  TF_Single_Form5::B_SairClick(Sender);
}

void TF_LiberacaoPrecoProduto::dblEmpresaCloseUp(TObject* Sender) { b_executeClick(Sender); }

// Translates the code a user types into the entity's key. Clients and representatives are both
// entities, so both exits start here and then look up their own key by ID_ENTIDADE.
rtl::Variant TF_LiberacaoPrecoProduto::IdEntidade(double codigo) {
  Q_Entidade->Close();
  Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetAsFloat(codigo);
  Q_Entidade->Open();
  return Q_Entidade->IsEmpty() ? rtl::Variant::Null() : rtl::Variant(Q_Entidade->FieldByName("ID_ENTIDADE").Value());
}

rtl::Variant TF_LiberacaoPrecoProduto::Primeiro(const std::string& sql, const char* parametro, double valor) {
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(sql);
  q->ParamByName(parametro).SetAsFloat(valor);
  // The company is bound only when the statement names it: the table proposal does, while the
  // representative and condition proposals do not. Binding it without this test would address a
  // parameter those statements lack.
  if (q->Params().FindParam("CODIGO_EMPRESA") != nullptr) q->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaMostrada());
  q->Open();
  return q->IsEmpty() ? rtl::Variant::Null() : rtl::Variant(q->Fields(0).Value());
}

// ---- the header --------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::NumEdit2Exit(TObject*) {
  // Cleared before any look-up, so no path that aborts below keeps the previous client. The key
  // stored here is CODIGO_CLIENTE, which is not the entity code typed in NumEdit2.
  v_codigo_cliente = 0;
  const rtl::Variant id = IdEntidade(NumEdit2->Value());
  if (!id.IsNull()) {
    // An entity can exist without being a client. The label then still shows its name, but the key
    // stays 0 and the representative search below runs for client 0.
    const rtl::Variant cliente = framework::BuscaCampo("TORVA_FIN.CLIENTE", "CODIGO_CLIENTE", "ID_ENTIDADE", "", id);
    if (!cliente.IsNull()) v_codigo_cliente = cliente.AsDouble();
  }
  Label5->Caption =
      id.IsNull() ? std::string() : rtl::VarToStr(framework::BuscaCampo("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", id));
  // The key was already set above, so it has to be put back to 0 before the abort. Otherwise an
  // inactive client would remain selected behind the message.
  if (!id.IsNull() && id.AsDouble() != 0 && framework::EntidadeAtiva(id.AsDouble()) == 0) {
    Erro("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    v_codigo_cliente = 0;
    rtl::Abort();
  }
  // Only links without an exclusion date and user count. The descending order makes Primeiro
  // return the highest entity code: with representatives 12 and 40 linked, 40 is proposed.
  const rtl::Variant representante = Primeiro(
      " SELECT /*PRG #6575*/ distinct E.CODIGO_ENTIDADE\n"
      "   FROM TORVA_FIN.REPRESENTANTE R, TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_VEN.ENTIDADE E\n"
      "  WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
      "    AND R.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "    AND CR.CODIGO_CLIENTE = :CLIENTE\n"
      "    AND CR.DATA_EXCLUSAO IS NULL\n"
      "    AND CR.USUARIO_EXCLUSAO IS NULL\n"
      "  ORDER BY 1 DESC",
      "CLIENTE", v_codigo_cliente);
  if (representante.IsNull()) {
    Erro("Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!");
    rtl::Abort();
  }
  // The exit is called directly because the focus never enters NumEdit1 here. It must run before
  // the table is proposed, as the next statement is bound to the v_codigo_representante it sets.
  NumEdit1->SetValue(representante.AsDouble());
  NumEdit1Exit(NumEdit1);
  const rtl::Variant tabela = Primeiro(
      "SELECT /*PRG #6575*/ T.Numero_Tabela, T.Descricao\n"
      "  FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TP\n"
      " WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "   AND TP.CODIGO_REPRESENTANTE = :REPRESENTANTE\n"
      "   AND T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
      "   AND T.CANCELADO <> 1",
      "REPRESENTANTE", v_codigo_representante);
  // With no table for this representative the null becomes an empty text. NumEdit3Exit then finds
  // no table by number and falls back to the client's own default table.
  NumEdit3->SetText(rtl::VarToStr(tabela));
  NumEdit3Exit(NumEdit3);
}

void TF_LiberacaoPrecoProduto::NumEdit1Exit(TObject*) {
  // Unlike the client's exit, an unknown code raises no message here: the key simply stays 0 and
  // the exit ends normally.
  v_codigo_representante = 0;
  const rtl::Variant id = IdEntidade(NumEdit1->Value());
  const rtl::Variant representante =
      id.IsNull() ? rtl::Variant::Null()
                  : framework::BuscaCampo("TORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", id);
  if (!representante.IsNull()) {
    v_codigo_representante = representante.AsDouble();
    if (id.AsDouble() != 0 && framework::EntidadeAtiva(id.AsDouble()) == 0) {
      Erro("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
      v_codigo_representante = 0;
      // When this exit was called from NumEdit2Exit, the abort also leaves that method, so no
      // table is proposed for an inactive representative.
      rtl::Abort();
    }
  }
  Label2->Caption =
      id.IsNull() ? std::string() : rtl::VarToStr(framework::BuscaCampo("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", id));
}

void TF_LiberacaoPrecoProduto::NumEdit3Exit(TObject*) {
  // A table number is searched within the company shown, so the same number may stand for another
  // table after the company changes. The key is what the later checks use, not the number.
  v_sequencial_tabela_preco = 0;
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,"
      " NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
      "  FROM TORVA_VEN.TABELA_PRECO\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "   AND NUMERO_TABELA = :NUMERO_TABELA");
  q->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaMostrada());
  q->ParamByName("NUMERO_TABELA").SetAsString(NumEdit3->Text());
  q->Open();
  if (!q->IsEmpty()) {
    v_sequencial_tabela_preco = q->FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
    Label6->Caption = q->FieldByName("DESCRICAO").AsString();
    v_variacao_unidade_vendida = q->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat();
    // Tables of any price type other than "UN" take a condition. The edit and its button are
    // enabled again here because an earlier "UN" table may have closed them.
    if (q->FieldByName("TIPO_PRECO").AsString() != "UN") {
      NumEdit4->SetEnabled(true);
      SpeedButton4->SetEnabled(true);
      // Proposes a condition linked to the client's situation. Without one the text becomes empty,
      // and NumEdit4Exit returns with the key at 0 and no message.
      NumEdit4->SetText(rtl::VarToStr(Primeiro(
          "SELECT /*PRG #6575*/ P.CODIGO_CONDICAO_PAGAMENTO\n"
          "  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CONDICAO_SITUACAO S, TORVA_VEN.CONDICAO_PAGAMENTO P\n"
          " WHERE C.CODIGO_CLIENTE = :CLIENTE\n"
          "   AND C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE\n"
          "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "CLIENTE", v_codigo_cliente)));
      NumEdit4Exit(NumEdit4);
    } else {
      // A unit-price table takes no condition: none stays chosen from an earlier table.
      NumEdit4->SetText("");
      NumEdit4->SetEnabled(false);
      SpeedButton4->SetEnabled(false);
      // NumEdit4Exit is not run on this branch, so the key and the label are cleared by hand. It
      // also means that choosing such a table does not load the grid by itself.
      v_sequencial_condicao_pagamento = 0;
      Label9->Caption = "";
    }
    return;
  }
  // Reached when the company has no table with that number. The client's default table, if not
  // cancelled, replaces what was typed; without one the key, the number and the description are
  // all emptied together.
  rtl::Unowned<data::TQuery> c = framework::DataModule_Library->NovaQuery();
  c->SQL().SetText(
      "SELECT /*PRG #6575*/ T.SEQUENCIAL_TABELA_PRECO, T.Numero_Tabela, T.Descricao\n"
      "  FROM TORVA_FIN.CLIENTE C, TORVA_VEN.TABELA_PRECO T\n"
      " WHERE C.CODIGO_CLIENTE = :CLIENTE\n"
      "   AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
      "   AND T.CANCELADO <> 1");
  c->ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
  c->Open();
  v_sequencial_tabela_preco = c->IsEmpty() ? 0 : c->FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
  NumEdit3->SetText(c->IsEmpty() ? std::string() : c->FieldByName("Numero_Tabela").AsString());
  Label6->Caption = c->IsEmpty() ? std::string() : c->FieldByName("Descricao").AsString();
}

void TF_LiberacaoPrecoProduto::NumEdit4Exit(TObject*) {
  v_sequencial_condicao_pagamento = 0;
  const std::string codigo = rtl::Trim(NumEdit4->Text());
  // An empty condition is accepted silently: the key stays 0 and nothing is loaded.
  if (codigo.empty()) return;
  const rtl::Variant condicao = framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                                      "CODIGO_CONDICAO_PAGAMENTO", "", NumEdit4->Text());
  // An unknown code returns the focus to the edit but does not abort, so a caller such as
  // NumEdit3Exit carries on normally.
  if (condicao.IsNull()) {
    Application().MessageBox("Condição não informada ou não cadastrada!", "Atenção", MB_OK | MB_ICONWARNING);
    if (NumEdit4->Showing() && NumEdit4->CanFocus()) NumEdit4->SetFocus();
    return;
  }
  v_sequencial_condicao_pagamento = condicao.AsDouble();
  // That the condition exists is not enough: it is checked against the client and the table chosen
  // so far, which is why those keys must be set before this exit runs.
  if (CondicaoValida(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento)) {
    Label9->Caption = rtl::VarToStr(framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "DESCRICAO",
                                                          "SEQUENCIAL_CONDICAO_PAGAMENTO", "", condicao));
    // The end of the cascade: typing a client whose proposals are all accepted gets as far as
    // loading the grid without another key press.
    b_execute->Click();
    return;
  }
  MessageDlg("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", mtWarning, {mbOK});
  // The key was stored before the check, so a refused condition has to be taken back here.
  v_sequencial_condicao_pagamento = 0;
  if (NumEdit4->Showing() && NumEdit4->CanFocus()) NumEdit4->SetFocus();
  Label9->Caption = "";
}

void TF_LiberacaoPrecoProduto::AdrockDateTimeEdit2Exit(TObject* Sender) { b_executeClick(Sender); }

void TF_LiberacaoPrecoProduto::EditKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key != kF3) return;
  // F3 stands for the search button beside the edit that has the focus. A disabled button is
  // respected, so F3 does nothing in the condition edit while a "UN" table is chosen.
  TSpeedButton* botao = Sender == NumEdit2   ? SpeedButton8
                        : Sender == NumEdit1 ? SpeedButton2
                        : Sender == NumEdit3 ? SpeedButton3
                        : Sender == NumEdit4 ? SpeedButton4
                                             : nullptr;
  if (botao != nullptr && botao->Enabled()) botao->Click();
}

// ---- searches ----------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::Pesquisa(TCustomEdit& edit, const std::string& sql, int resultado, int coluna,
                                        int operador, void (TF_LiberacaoPrecoProduto::*saida)(TObject*)) {
  if (edit.Showing() && edit.CanFocus()) edit.SetFocus();
  const rtl::Variant valor = framework::F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, framework::pgWordSearch, "");
  // When the dialog returns no value, the edit and its key stay as they were and the exit is not
  // run.
  if (valor.IsNull() || valor.IsEmpty()) return;
  // A numeric edit takes the result as a number and the others as text, so one routine serves all
  // four searches.
  if (auto* numero = dynamic_cast<framework::TNumEdit*>(&edit)) numero->SetValue(valor.AsDouble());
  else edit.SetText(rtl::VarToStr(valor));
  (this->*saida)(&edit);
}

namespace {
// The four entity columns of the sheet's party searches.
const char* const kColunasEntidade =
    "E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\"";
}  // namespace

// Lists only clients with a current representative link, the same condition NumEdit2Exit demands,
// so a client without one is not offered and then refused.
void TF_LiberacaoPrecoProduto::SpeedButton8Click(TObject*) {
  Pesquisa(*NumEdit2,
           std::string("SELECT distinct /*PRG #6575*/ ") + kColunasEntidade +
               " FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C WHERE C.ID_ENTIDADE = E.ID_ENTIDADE"
               " AND EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
               " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL) ORDER BY E.FANTASIA",
           1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit2Exit);
}

// Limited to the representatives linked to the chosen client. The dialog receives just the
// statement text, so the client's key is written into it as a literal. A choice runs NumEdit1Exit
// alone, which does not propose a table again.
void TF_LiberacaoPrecoProduto::SpeedButton2Click(TObject*) {
  Pesquisa(*NumEdit1,
           std::string("SELECT distinct /*PRG #6575*/ ") + kColunasEntidade +
               " FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.REPRESENTANTE R WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"
               " AND EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR"
               " WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND CR.CODIGO_CLIENTE = " +
               NumeroSql(v_codigo_cliente) +
               " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL) ORDER BY E.FANTASIA",
           1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit1Exit);
}

// Uses the same conditions as the proposal in NumEdit2Exit: the company shown, the chosen
// representative and not cancelled. Change both together, or the search and the proposal will
// disagree.
void TF_LiberacaoPrecoProduto::SpeedButton3Click(TObject*) {
  Pesquisa(*NumEdit3,
           "SELECT /*PRG #6575*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\""
           " FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TP"
           " WHERE T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO AND T.CODIGO_EMPRESA = " +
               NumeroSql(EmpresaMostrada()) + " AND TP.CODIGO_REPRESENTANTE = " + NumeroSql(v_codigo_representante) +
               " AND T.CANCELADO <> 1",
           1, 1, 3, &TF_LiberacaoPrecoProduto::NumEdit3Exit);
}

// The list depends on the client and the table already chosen. The choice still passes through
// NumEdit4Exit, which checks it and loads the grid.
void TF_LiberacaoPrecoProduto::SpeedButton4Click(TObject*) {
  Pesquisa(*NumEdit4, SqlCondicoesPermitidas(v_codigo_cliente, v_sequencial_tabela_preco), 2, 1, 3,
           &TF_LiberacaoPrecoProduto::NumEdit4Exit);
}

}  // namespace orv::release
