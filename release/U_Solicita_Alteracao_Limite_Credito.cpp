#include "release/U_Solicita_Alteracao_Limite_Credito.h"

#include "framework/C_Single_Form5.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "release/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

namespace orv::release {

using namespace orv::ui;

namespace {

constexpr Word kF3 = 114;

// The requests of the period (its last day included up to the next midnight) for one client or,
// with 0, every client; the order stands outside with the filter's and the title sort's markers.
const char* const kSqlSolicitacoes =
    "SELECT /*PRG# 9086*/ * FROM (\n"
    "SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.MOTIVO, L.VALOR_SOLICITADO,\n"
    "       L.SITUACAO, L.ORIGEM, L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.VALOR_APROVADO, L.VALOR_RECOMENDADO,\n"
    "       L.OBSERVACAO, L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA, L.DATA_APROVACAO,\n"
    "       L.USUARIO_APROVACAO,\n"
    "       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada', NULL)"
    " INFO_SITUACAO,\n"
    "       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo',"
    " 'ES', 'Entidade Solicitação', 'PD', 'Pedido Desktop', 'PW', 'Pedido Web', 'FC', 'Perfil Cliente', NULL)"
    " ORIGEM_SOLICITACAO,\n"
    "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA\n"
    "  FROM TORVA_FIN.LIMITE_SOLICITACAO L, TORVA_FIN.CLIENTE C\n"
    " WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "   AND C.CODIGO_CLIENTE = decode(:codigo_cliente,0,c.codigo_cliente,:codigo_cliente)\n"
    "   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1)\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY DATA";

const char* const kSqlInsere =
    "INSERT INTO /*PRG# 9086*/ TORVA_FIN.LIMITE_SOLICITACAO\n"
    "  (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO, SITUACAO, ORIGEM)\n"
    "VALUES\n"
    "  (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO, :ORIGEM)";
const char* const kSqlAltera =
    "UPDATE /*PRG# 9086*/ TORVA_FIN.LIMITE_SOLICITACAO\n"
    "   SET MOTIVO = :MOTIVO,\n"
    "       VALOR_SOLICITADO = :VALOR_SOLICITADO\n"
    " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO";
const char* const kSqlExclui =
    "DELETE FROM /*PRG# 9086*/ TORVA_FIN.LIMITE_SOLICITACAO\n"
    " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO";

const TColor kAzulSelecao = RGB(10, 36, 106);

}  // namespace

rtl::Variant PesquisaClienteCredito() {
  return framework::F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\""
      " FROM TORVA_FIN.CLIENTE C ORDER BY C.RAZAO_SOCIAL",
      1, 2, 3, framework::pgWordSearch, "");
}

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent* owner) : TF_EntryGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito");
  Caption = "Solicitação de Limite de Crédito";
  Width = 1000;
  Height = 600;
  SetSession(framework::SessaoBiblioteca());
  MainTable->SQL().SetText(kSqlSolicitacoes);
  UPD_MainTable->InsertSQL.SetText(kSqlInsere);
  UPD_MainTable->ModifySQL.SetText(kSqlAltera);
  UPD_MainTable->DeleteSQL.SetText(kSqlExclui);
  MainTable->AfterInsert = [this](data::TDataSet& d) { MainTableAfterInsert(d); };
  MainTable->AfterOpen = [this](data::TDataSet& d) { MainTableAfterOpen(d); };
  Q_ValidaUsuario = framework::CriaConsulta(
      this, "Q_ValidaUsuario",
      "SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO FROM TORVA_VEN.PARAMETROS P,"
      " TORVA_VEN.PERMISSAO_ANALISE_CREDITO AC WHERE P.CODIGO_EMPRESA = AC.CODIGO_EMPRESA"
      " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND AC.USUARIO = :USER");

  pnFiltro = Create<TPanel>(this, "pnFiltro", this);
  pnFiltro->Align = alTop;
  pnFiltro->Height = 45;
  auto rotulo = [this](const char* nome, const char* texto) {
    auto* l = Create<TLabel>(this, nome, pnFiltro);
    l->Caption = texto;
    return l;
  };
  lbPeriodo = rotulo("lbPeriodo", "Período");
  edtDataInicial = Create<TDateEdit>(this, "edtDataInicial", pnFiltro);
  edtDataInicial->TabStop = true;
  lbA = rotulo("lbA", "a");
  edtDataFinal = Create<TDateEdit>(this, "edtDataFinal", pnFiltro);
  edtDataFinal->TabStop = true;
  lbCliente = rotulo("lbCliente", "Cliente");
  edtCliente = Create<framework::TNumEdit>(this, "edtCliente", pnFiltro);
  edtCliente->SetDecimals(0);
  edtCliente->ShowSeparator = false;
  edtCliente->TabStop = true;
  B_ClienteSolicitaLimite = Create<TSpeedButton>(this, "B_ClienteSolicitaLimite", pnFiltro);
  B_ClienteSolicitaLimite->Hint = "Pesquisa Clientes";
  lblCliente = rotulo("lblCliente", "< Todos >");

  gridManutencaoCredito = Create<TcxGrid>(this, "gridManutencaoCredito", this);
  gridManutencaoCredito->Align = alClient;
  auto* view = gridManutencaoCredito->CreateView<TcxGridDBBandedTableView>("gridManutencaoCreditoDBBandedTableView1");
  gridManutencaoCreditoDBBandedTableView1 = view;
  gridManutencaoCredito->AddLevel(view, "gridManutencaoCreditoLevel1");
  view->DataController().SetDataSource(DS_MainTable);
  view->DataController().KeyFieldNames = "ID_LIMITE_SOLICITACAO";
  view->OptionsData.Editing = false;
  view->OptionsData.Inserting = false;
  view->OptionsData.Deleting = false;
  view->OptionsView.GroupByBox = false;
  view->AddBand("Solicitação");
  view->AddBand("Aprovação");
  // Each column as wide as its caption and the values it holds (the labels of origins and
  // situations, a date and time, an amount in the millions, a usual name and reason), so that
  // the twelve fit the listing's landscape page.
  struct Coluna {
    const char* nome;
    const char* legenda;
    const char* campo;
    int banda;
    int largura;
  };
  for (const Coluna& c : {Coluna{"colID", "ID", "ID_LIMITE_SOLICITACAO", 0, 27},
                          Coluna{"colOrigem", "Origem", "ORIGEM_SOLICITACAO", 0, 86},
                          Coluna{"colCodigoCliente", "Código Cliente", "CODIGO_CLIENTE", 0, 67},
                          Coluna{"colRazaoSocial", "Razão Social", "RAZAO_SOCIAL", 0, 140},
                          Coluna{"colData", "Data", "DATA", 0, 87}, Coluna{"colUsuario", "Usuário", "USUARIO", 0, 51},
                          Coluna{"colMotivo", "Motivo", "MOTIVO", 0, 110},
                          Coluna{"colValorSolicitado", "Valor", "VALOR_SOLICITADO", 0, 66},
                          Coluna{"colValorAprovado", "Valor", "VALOR_APROVADO", 1, 66},
                          Coluna{"colDataAprovacao", "Data", "DATA_APROVACAO", 1, 87},
                          Coluna{"colUsuarioAprovacao", "Usuário", "USUARIO_APROVACAO", 1, 51},
                          Coluna{"colSituacao", "Situação", "INFO_SITUACAO", 1, 59}}) {
    TcxGridDBBandedColumn* coluna = view->CreateColumn(c.nome, c.banda);
    coluna->Caption = c.legenda;
    coluna->DataBinding.FieldName = c.campo;
    coluna->Width = c.largura;
  }
  view->OnCustomDrawCell = [this](TcxCustomGridTableView* s, TcxCanvas& canvas,
                                  const TcxGridTableDataCellViewInfo& info, bool& done) {
    gridManutencaoCreditoDBBandedTableView1CustomDrawCell(s, canvas, info, done);
  };
  view->OnDblClick = [this](TObject*) {
    if (B_Altera->Enabled()) B_Altera->Click();
  };
  cxGridBandTV = view;

  Localiza1 = framework::ItemMenu(this, PopupMenu1, "Localiza1", "&Localiza", "F9");
  Localiza1->OnClick = [this](TObject*) { B_Localiza->Click(); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
  B_ClienteSolicitaLimite->OnClick = [this](TObject* s) { B_ClienteSolicitaLimiteClick(s); };
  edtCliente->OnExit = [this](TObject* s) { edtClienteExit(s); };
  edtCliente->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { edtClienteKeyDown(s, k, sh); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  FormCreate(this);
}

TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito() { *vivo_ = false; }

void TF_Solicita_Alteracao_Limite_Credito::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TF_EntryGrid5::Notification(component, operation);
  if (operation == rtl::opRemove && component == detalhe_) detalhe_ = nullptr;
}

TF_Solicita_Alteracao_Limite_Credito_Detalhe* TF_Solicita_Alteracao_Limite_Credito::Detalhe() const {
  TF_Solicita_Alteracao_Limite_Credito_Detalhe* global = F_Solicita_Alteracao_Limite_Credito_Detalhe;
  if (global != nullptr && global->Owner() == this) return global;
  return detalhe_;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  detalhe_ = Create<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(this);
  detalhe_->FreeNotification(this);
  F_Solicita_Alteracao_Limite_Credito_Detalhe = detalhe_;
  edtDataInicial->SetDate(rtl::Date());
  edtDataFinal->SetDate(rtl::Date());
  edtCliente->SetValue(0);
  lblCliente->Caption = "< Todos >";
}

void TF_Solicita_Alteracao_Limite_Credito::Pesquisa() {
  MainTable->Close();
  MainTable->ParamByName("codigo_cliente").SetAsFloat(edtCliente->Value());
  MainTable->ParamByName("DATA_INICIO").SetAsDateTime(edtDataInicial->Date());
  MainTable->ParamByName("DATA_FINAL").SetAsDateTime(edtDataFinal->Date());
  MainTable->Open();
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  Pesquisa();
  ValidaPermissaoCredito();
}

bool TF_Solicita_Alteracao_Limite_Credito::PermiteSolicitarCredito() {
  Q_ValidaUsuario->Close();
  Q_ValidaUsuario->ParamByName("CODIGO_EMPRESA").SetValue(framework::EmpresaAtual());
  Q_ValidaUsuario->ParamByName("USER").SetAsString(framework::UsuarioAtual());
  Q_ValidaUsuario->Open();
  auto valor = [this](const char* campo) {
    const data::TField* f = Q_ValidaUsuario->IsEmpty() ? nullptr : &Q_ValidaUsuario->FieldByName(campo);
    return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
  };
  if (valor("ATIVAR_CONTROLE_ANALI_CREDITO") == 0) {
    MessageDlg(kControleCreditoDesligado, mtError, {mbOK});
    return false;
  }
  if (valor("SOLICITAR_CREDITO") == 0) {
    MessageDlg(kSemPermissaoCredito, mtError, {mbOK});
    return false;
  }
  return true;
}

void TF_Solicita_Alteracao_Limite_Credito::ValidaPermissaoCredito() {
  if (PermiteSolicitarCredito()) return;
  Application().Post([this, vivo = std::weak_ptr<bool>(vivo_)] {
    if (auto v = vivo.lock(); v && *v) Close();
  });
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_EntryGrid5::FormClose(Sender, Action);
  MainTable->Close();
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(TObject*) {
  if (Detalhe() == nullptr) return;
  Detalhe()->NovoRegistro(*MainTable);
  B_Localiza->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(TObject*) {
  if (Detalhe() != nullptr) Detalhe()->AlteraRegistro(*MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(TObject*) {
  if (Detalhe() == nullptr) return;
  int retorno = 0;
  Detalhe()->ExcluiRegistro(*MainTable, true, retorno);
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  Pesquisa();
  edtClienteExit(nullptr);
}

void TF_Solicita_Alteracao_Limite_Credito::B_PrintClick(TObject* Sender) {
  cxGridBandTV = gridManutencaoCreditoDBBandedTableView1;
  TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(TObject*) {
  const double codigo = edtCliente->Value();
  if (codigo == 0) {
    lblCliente->Caption = "< Todos >";
    return;
  }
  const rtl::Variant nome = framework::BuscaCampo("TORVA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", codigo);
  if (!nome.IsNull()) {
    lblCliente->Caption = nome.AsString();
    return;
  }
  MessageDlg("Cliente não Cadastrado no Sistema!", mtWarning, {mbOK});
  edtCliente->SetValue(0);
  lblCliente->Caption = "< Todos >";
  if (edtCliente->Showing() && edtCliente->CanFocus()) edtCliente->SetFocus();
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == kF3) B_ClienteSolicitaLimite->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(TObject*) {
  const rtl::Variant codigo = PesquisaClienteCredito();
  if (codigo.IsNull() || codigo.IsEmpty()) return;
  edtCliente->SetValue(codigo.AsDouble());
  edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(data::TDataSet&) {
  MainTable->FieldByName("ID_LIMITE_SOLICITACAO")
      .SetAsFloat(framework::ProximoSequencial("TORVA_FIN.SQ_LIMITE_SOLICITACAO"));
  MainTable->FieldByName("DATA").SetAsDateTime(framework::DataServidor());
  MainTable->FieldByName("USUARIO").SetAsString(framework::UsuarioAtual());
  MainTable->FieldByName("SITUACAO").SetAsString("P");
  MainTable->FieldByName("INFO_SITUACAO").SetAsString("Pendente");
  MainTable->FieldByName("ORIGEM").SetAsString("MA");
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(data::TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // The grid read the rows as they opened: it is told again once the formats are set.
  DataSet.DisableControls();
  for (const char* campo : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
    MainTable->FieldByName(campo).SetDisplayFormat("###,###,##0.00");
  DataSet.EnableControls();
}

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell(
    TcxCustomGridTableView* Sender, TcxCanvas& ACanvas, const TcxGridTableDataCellViewInfo& AViewInfo, bool&) {
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = clWhite;
    ACanvas.Brush.Color = kAzulSelecao;
  } else if (rtl::VarToStr(Sender->DataController().Values(AViewInfo.RecordIndex, "INFO_SITUACAO")) == "Pendente") {
    ACanvas.Font.Color = clRed;
  }
}

}  // namespace orv::release
