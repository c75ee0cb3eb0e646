// The load-list forms: their components and queries, the routines both share to fill their
// grids, and what only the form of "/*PRG# 0231*/" does at show. The screen's own handlers are
// in U_AdicionaPedidoRomaneio_Tela.cpp, adding orders in _Inclusao.cpp, removing, moving and
// dispatch in _Expedicao.cpp.

#include "release/U_AdicionaPedidoRomaneio.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/data/transaction.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "release/ConsultasRomaneio.h"
#include "release/U_AdicionaPedidoRomaneio_Interno.h"

namespace orv::release {

TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio = nullptr;

using namespace orv::ui;

namespace {

TColumn& Coluna(TDBGrid& grid, const char* campo, const char* titulo, int largura = 80) {
  TColumn& c = grid.Columns().Add();
  c.FieldName = campo;
  c.Title.Caption = titulo;
  c.Width = largura;
  return c;
}

TButton* Botao(TComponent* owner, const char* name, TWinControl* parent, const char* caption, int top) {
  auto* b = Create<TButton>(owner, name, parent);
  b->Caption = caption;
  b->Left = 4;
  b->Top = top;
  b->Width = 33;
  b->Height = 25;
  return b;
}

}  // namespace

// ---- construction -----------------------------------------------------------------------------

TF_AdicionaPedidoRomaneioBase::TF_AdicionaPedidoRomaneioBase(TComponent* owner, bool carregamento)
    : TF_Single_Form5(owner), carregamento_(carregamento) {
  Width = 1024;
  Height = 640;
  MontaConsultas();
  MontaTela();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCanResize = [this](TObject* s, int& w, int& h, bool& r) { FormCanResize(s, w, h, r); };
  rdgNomeSocialRazaoSocial->OnClick = [this](TObject* s) { rdgNomeSocialRazaoSocialPropertiesChange(s); };
  CHK_FiltroData->OnClick = [this](TObject* s) { CHK_FiltroDataClick(s); };
  B_Filtrar->OnClick = [this](TObject* s) { B_FiltrarClick(s); };
  b_Romaneio->OnClick = [this](TObject* s) { b_RomaneioClick(s); };
  b_Remove->OnClick = [this](TObject* s) { b_RemoveClick(s); };
  b_Remove_Todos->OnClick = [this](TObject* s) { b_Remove_TodosClick(s); };
  b_Sobe->OnClick = [this](TObject* s) { b_SobeClick(s); };
  b_Desce->OnClick = [this](TObject* s) { b_DesceClick(s); };
  b_enviar->OnClick = [this](TObject* s) { b_EnviarClick(s); };
  DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  if (carregamento_) DBGrid2->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  Q_Pedidos->AfterOpen = [this](data::TDataSet& d) { Q_PedidosAfterOpen(d); };
  Q_Pedido_Romaneio->AfterOpen = [this](data::TDataSet& d) { Q_Pedido_RomaneioAfterOpen(d); };
  Q_Pedido_Romaneio->AfterScroll = [this](data::TDataSet& d) { Q_Pedido_RomaneioAfterScroll(d); };
}

TF_AdicionaPedidoRomaneioBase::~TF_AdicionaPedidoRomaneioBase() = default;

void TF_AdicionaPedidoRomaneioBase::MontaConsultas() {
  auto consulta = [this](const char* name, const std::string& sql) { return framework::CriaConsulta(this, name, sql); };
  const std::string prg = Prg();
  Q_Pedidos = consulta("Q_Pedidos", SqlDesenhoPedidos(carregamento_));
  DS_Pedidos = Create<data::TDataSource>(this, "DS_Pedidos");
  DS_Pedidos->SetDataSet(Q_Pedidos);
  Q_PedidosRegiao = consulta("Q_PedidosRegiao", SqlPedidos(carregamento_, false, false));
  Q_PedidosEquipe = consulta("Q_PedidosEquipe", SqlPedidos(carregamento_, true, false));
  Q_PedidoRegiaoFiltroData = consulta("Q_PedidoRegiaoFiltroData", SqlPedidos(carregamento_, false, true));
  Q_PedidoEquipeFiltroData = consulta("Q_PedidoEquipeFiltroData", SqlPedidos(carregamento_, true, true));
  Q_Pedido_Romaneio = consulta("Q_Pedido_Romaneio", SqlPedidoRomaneio(carregamento_));
  DS_Pedido_Romaneio = Create<data::TDataSource>(this, "DS_Pedido_Romaneio");
  DS_Pedido_Romaneio->SetDataSet(Q_Pedido_Romaneio);
  Q_OrdemCarregamento = consulta("Q_OrdemCarregamento", "select " + prg +
                                                            " max(ordem_carregamento) ordem_carregamento\n"
                                                            "  from torva_ven.pedido\n"
                                                            " where sequencial_romaneio = :sequencial_romaneio");
  Q_Marchant = consulta("Q_Marchant", "SELECT " + prg + " COUNT(1) QUANTIDADE\n" + kJuncaoMarchant +
                                          "   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  Q_VerificaRoteirizacao =
      consulta("Q_VerificaRoteirizacao",
               "SELECT " + prg +
                   " MAX(DECODE(NVL(PI.SITUACAO_INTEGRACAO, 'P'), 'E', 1, 'R', 1, 0)) POSSUI_ROTEIRIZACAO,\n"
                   "       MAX(DECODE(NVL(PR.LAYOUT_EXPORTACAO_DADOS, 0), 1, 'Roteirizador', 2, 'Roteirizador Visilog',"
                   " 3, 'Pathfind', '')) ROTEIRIZADOR\n"
                   "  FROM TORVA_VEN.PEDIDO PE, TORVA_VEN.PEDIDO_INTEGRACAO PI, TORVA_VEN.PARAMETROS PR\n"
                   " WHERE PE.SEQUENCIAL_PEDIDO = PI.SEQUENCIAL_PEDIDO(+)\n"
                   "   AND PR.CODIGO_EMPRESA = PE.CODIGO_EMPRESA\n"
                   "   AND PE.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  Q_Inverte_Ordem = nullptr;
  if (!carregamento_) {
    Q_Inverte_Ordem = consulta("Q_Inverte_Ordem",
                               "DECLARE\n"
                               "  contador NUMBER := 1;\n"
                               "BEGIN\n"
                               "  FOR r IN (SELECT /*PRG# 0231*/ sequencial_pedido\n"
                               "              FROM torva_ven.pedido\n"
                               "             WHERE sequencial_romaneio = :p_sequencial_romaneio\n"
                               "             ORDER BY ordem_carregamento DESC) LOOP\n"
                               "    UPDATE /*PRG# 0231*/ torva_ven.pedido\n"
                               "       SET ordem_carregamento = contador\n"
                               "     WHERE sequencial_pedido = r.sequencial_pedido;\n"
                               "    contador := contador + 1;\n"
                               "  END LOOP;\n"
                               "END;");
  }
}

void TF_AdicionaPedidoRomaneioBase::MontaTela() {
  b_enviar = framework::BotaoBarra(this, "b_enviar", ToolBar1, "&Enviar Expedição", "Enviar o romaneio para a expedição");
  b_enviar->Width = 110;
  b_enviar->SetEnabled(false);
  b_Romaneio = framework::BotaoBarra(this, "b_Romaneio", ToolBar1, "Romaneio", "Romaneios não expedidos do usuário");
  b_Romaneio->SetEnabled(false);

  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Panel1->Height = 44;
  chkMeusPedidos = nullptr;
  if (!carregamento_) {
    chkMeusPedidos = Create<TCheckBox>(this, "chkMeusPedidos", Panel1);
    chkMeusPedidos->Caption = "Visualizar Somente  meus Pedidos";
    chkMeusPedidos->Left = 8;
    chkMeusPedidos->Width = 200;
  }
  rdgNomeSocialRazaoSocial = Create<TRadioGroup>(this, "rdgNomeSocialRazaoSocial", Panel1);
  rdgNomeSocialRazaoSocial->Caption = "Identificar clientes por";
  rdgNomeSocialRazaoSocial->Items.Add("Nome Fantasia");
  rdgNomeSocialRazaoSocial->Items.Add("Razão Social");
  rdgNomeSocialRazaoSocial->Columns = 2;
  rdgNomeSocialRazaoSocial->SetItemIndex(0);
  rdgNomeSocialRazaoSocial->Left = 216;
  rdgNomeSocialRazaoSocial->Width = 220;
  CHK_FiltroData = Create<TCheckBox>(this, "CHK_FiltroData", Panel1);
  CHK_FiltroData->Caption = "Data Entrega";
  CHK_FiltroData->Left = 448;
  CHK_FiltroData->Width = 90;
  EDT_DataInicial = Create<TDateEdit>(this, "EDT_DataInicial", Panel1);
  EDT_DataInicial->Left = 540;
  EDT_DataInicial->Width = 90;
  EDT_DataFinal = Create<TDateEdit>(this, "EDT_DataFinal", Panel1);
  EDT_DataFinal->Left = 636;
  EDT_DataFinal->Width = 90;
  B_Filtrar = Create<TButton>(this, "B_Filtrar", Panel1);
  B_Filtrar->Caption = "Filtrar";
  B_Filtrar->Left = 732;
  B_Filtrar->Width = 60;

  Panel2 = Create<TPanel>(this, "Panel2", this);
  Panel2->Align = alBottom;
  Panel2->Height = 30;
  Label1 = Create<TLabel>(this, "Label1", Panel2);
  Label1->Caption = "Observações";
  Edit1 = Create<TEdit>(this, "Edit1", Panel2);
  Label2 = Create<TLabel>(this, "Label2", Panel2);
  Label2->Caption = "Quantidade Pedidos";
  Label2->Left = 8;
  Label4 = Create<TLabel>(this, "Label4", Panel2);
  Label4->Caption = "0";
  Label4->Left = 112;
  Label3 = Create<TLabel>(this, "Label3", Panel2);
  Label3->Caption = "Peso";
  Label3->Left = 160;
  Label5 = Create<TLabel>(this, "Label5", Panel2);
  Label5->Caption = "0.000";
  Label5->Left = 192;

  GroupBox1 = Create<TGroupBox>(this, "GroupBox1", this);
  GroupBox1->Caption = "Pedidos";
  GroupBox1->Align = alLeft;
  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", GroupBox1);
  DBGrid1->Align = alClient;
  DBGrid1->ReadOnly = true;
  DBGrid1->Options.Include(dgMultiSelect).Include(dgRowSelect).Exclude(dgEditing);
  DBGrid1->Hint = "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
  DBGrid1->ShowHint = true;
  DBGrid1->SetDataSource(DS_Pedidos);

  Panel4 = Create<TPanel>(this, "Panel4", this);
  Panel4->Width = 41;
  b_Adiciona_Todos = Botao(this, "b_Adiciona_Todos", Panel4, ">>", 80);
  b_Adiciona = Botao(this, "b_Adiciona", Panel4, ">", 112);
  b_Remove_Todos = Botao(this, "b_Remove_Todos", Panel4, "<<", 160);
  b_Remove_Todos->SetEnabled(false);
  b_Remove = Botao(this, "b_Remove", Panel4, "<", 192);
  b_Remove->SetEnabled(false);

  GroupBox2 = Create<TGroupBox>(this, "GroupBox2", this);
  GroupBox2->Caption = "Romaneio";
  DBGrid2 = Create<TDBGrid>(this, "DBGrid2", GroupBox2);
  DBGrid2->Align = alClient;
  DBGrid2->ReadOnly = true;
  DBGrid2->Options.Include(dgMultiSelect).Include(dgRowSelect).Exclude(dgEditing);
  DBGrid2->SetDataSource(DS_Pedido_Romaneio);

  Panel3 = Create<TPanel>(this, "Panel3", this);
  Panel3->Width = 33;
  b_Sobe = Create<TSpeedButton>(this, "b_Sobe", Panel3);
  b_Sobe->Hint = "Sobe o pedido na ordem de carregamento";
  b_Sobe->ShowHint = true;
  b_Sobe->Top = 80;
  b_Desce = Create<TSpeedButton>(this, "b_Desce", Panel3);
  b_Desce->Hint = "Desce o pedido na ordem de carregamento";
  b_Desce->ShowHint = true;
  b_Desce->Top = 112;

  if (carregamento_) {
    for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NUMERO_PEDIDO", "Pedido"},      {"DATA_ENTREGA", "Entrega"},
             {"DATA_EMISSAO", "Emissão"},      {"VALOR_TOTAL", "Valor"},
             {"CODIGO_CLIENTE", "Código"},     {"FANTASIA", "Nome Fantasia Cliente"},
             {"LOCAL_ENTREGA", "Local de Entrega"}, {"FRETE", "Frete"},
             {"CEP", "CEP"},                   {"CIDADE", "Cidade"},
             {"UF", "UF"},                     {"BAIRRO", "Bairro"},
             {"DATA_ENTREGA", "Previsão Embarque"}, {"PESO_TOTAL_PEDIDO", "Peso Pedido"}})
      Coluna(*DBGrid1, campo, titulo);
  } else {
    for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NUMERO_PEDIDO", "Pedido"},      {"DATA_EMISSAO", "Emissão"},
             {"DATA_ENTREGA", "Entrega"},      {"VALOR_TOTAL", "Valor"},
             {"CODIGO_CLIENTE", "Código"},     {"FANTASIA", "Nome Fantasia Cliente"},
             {"LOCAL_ENTREGA", "Local de Entrega"}, {"CODIGO_MODALIDADE_FRETE", "Frete"},
             {"CEP", "CEP"},                   {"CIDADE", "Cidade"},
             {"UF", "UF"},                     {"BAIRRO", "Bairro"},
             {"DESCRICAO_COMPOSICAO", "Tipo Comissão"}, {"DATA_ENTREGA", "Previsão Embarque"},
             {"PESO_TOTAL_PEDIDO", "Peso Pedido"}})
      Coluna(*DBGrid1, campo, titulo);
  }
  for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ORDEM_CARREGAMENTO", "Ord."},   {"NUMERO_PEDIDO", "Pedido"},
           {"DATA_EMISSAO", "Emissão"},      {"VALOR_TOTAL", "Valor"},
           {"CODIGO_CLIENTE", "Código"},     {"FANTASIA", "Nome Fantasia Cliente"},
           {"LOCAL_ENTREGA", "Local de Entrega"},
           {carregamento_ ? "FRETE" : "CODIGO_MODALIDADE_FRETE", "Frete"},
           {"DATA_ENTREGA", "Previsão Embarque"}, {"CIDADE", "Cidade"},
           {"UF", "UF"},                     {"BAIRRO", "Bairro"},
           {"PESO_TOTAL_PEDIDO", "Peso Pedido"}})
    Coluna(*DBGrid2, campo, titulo);
  AjustaPaineis();
}

TModalResult TF_AdicionaPedidoRomaneioBase::ShowModal() { return TF_Single_Form5::ShowModal(); }

// ---- what both forms share ------------------------------------------------------------------

TListaPedidosRomaneio& TF_AdicionaPedidoRomaneioBase::Lista() const {
  if (ListaPedidos == nullptr) throw rtl::Exception("A lista de pedidos não está aberta.");
  return *ListaPedidos;
}

data::TDatabase& TF_AdicionaPedidoRomaneioBase::BaseLista() const {
  data::TQuery& main = Lista().Pedidos();
  if (main.Database() == nullptr) main.Prepare();
  return *main.Database();
}

rtl::Unowned<data::TQuery> TF_AdicionaPedidoRomaneioBase::Consulta(const std::string& sql) {
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(sql);
  return q;
}

void TF_AdicionaPedidoRomaneioBase::Executa(data::TQuery& q) {
  alterou_ = true;
  q.ExecSQL();
}

void TF_AdicionaPedidoRomaneioBase::ParametrosFiltro() {
  TListaPedidosRomaneio& lista = Lista();
  if (FIsEquipe) Q_Pedidos->ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(rtl::Trim(lista.EqpVenda()));
  if (FIsRegiao) Q_Pedidos->ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(rtl::StrToInt(lista.RegVenda()));
  Q_Pedidos->ParamByName("CODIGO_EMPRESA").SetValue(lista.Empresa());
  // The period of the list's last search: its rows carry it; a list without rows shows it in
  // its date edits. The twin reads the date edits always.
  rtl::TDateTime data = lista.DataInicial();
  rtl::TDateTime data_final = lista.DataFinal();
  data::TQuery& main = lista.Pedidos();
  if (!carregamento_ && main.Active() && !main.IsEmpty()) {
    data = main.FieldByName("DATA").AsDateTime();
    data_final = main.FieldByName("DATA_FINAL").AsDateTime();
  }
  Q_Pedidos->ParamByName("DATA").SetAsDate(data);
  Q_Pedidos->ParamByName("DATA_FINAL").SetAsDate(data_final);
  if (data::TParam* filtrar = Q_Pedidos->Params().FindParam("FILTRAR_DATA")) filtrar->SetAsInteger(filtrar_data_);
}

void TF_AdicionaPedidoRomaneioBase::AbrePedidosFonte() {
  if (!Q_Pedidos->Prepared()) Q_Pedidos->Prepare();
  Q_Pedidos->Close();
  Q_Pedidos->SQL().SetText((FIsEquipe ? Q_PedidosEquipe : Q_PedidosRegiao)->SQL().Text());
  ParametrosFiltro();
  Q_Pedidos->Open();
}

void TF_AdicionaPedidoRomaneioBase::ReabrePedidos() {
  Q_Pedidos->Close();
  ParametrosFiltro();
  Q_Pedidos->Open();
}

void TF_AdicionaPedidoRomaneioBase::AtualizaRomaneio() {
  Q_Pedido_Romaneio->Close();
  Q_Pedido_Romaneio->ParamByName("CODIGO_EMPRESA").SetValue(Lista().Empresa());
  Q_Pedido_Romaneio->ParamByName("ROMANEIO").SetAsString(sequencial_romaneio);
  Q_Pedido_Romaneio->Open();
  Label4->Caption = Q_Pedido_Romaneio->IsEmpty() ? "0"
                                                 : Q_Pedido_Romaneio->FieldByName("QUANTIDADE_REGISTROS").AsString();
}

void TF_AdicionaPedidoRomaneioBase::SemRomaneio() {
  Q_Pedido_Romaneio->Close();
  Label4->Caption = "0";
  Label5->Caption = "0.000";
  GroupBox2->Caption = "Romaneio";
  B_Sair->SetEnabled(true);
  b_enviar->SetEnabled(false);
}

void TF_AdicionaPedidoRomaneioBase::TotaisRomaneio() {
  clausula_in.clear();
  if (!Q_Pedido_Romaneio->Active() || Q_Pedido_Romaneio->IsEmpty()) return;
  {
    ControlesSuspensos suspensos(*Q_Pedido_Romaneio);
    const data::TBookmark atual = Q_Pedido_Romaneio->GetBookmark();
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
      clausula_in += (clausula_in.empty() ? "" : ",") +
                     NumeroSql(Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    Q_Pedido_Romaneio->GotoBookmark(atual);
  }
  // 0231: the orders' weights as the database weighs them; the twin: their gross weight.
  const std::string sql =
      carregamento_ ? "SELECT /*PRG# 6544*/ SUM(NVL(DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', IP.QUANTIDADE,"
                      " PR.PESO_BRUTO * IP.QUANTIDADE), 0)) PESO_BRUTO\n"
                      "  FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO IP, TORVA_VEN.PRODUTO PR\n"
                      " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
                      "   AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                      "   AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
                    : "SELECT /*PRG# 0231*/ SUM(TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(P.SEQUENCIAL_PEDIDO)) PESO\n"
                      "  FROM TORVA_VEN.PEDIDO P\n"
                      " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO";
  rtl::Unowned<data::TQuery> q = Consulta(sql);
  q->ParamByName("ROMANEIO").SetAsString(sequencial_romaneio);
  q->Open();
  Label5->Caption = rtl::FormatFloat("###,###,##0.000", q->Fields(0).AsFloat()) + " KG";
}

void TF_AdicionaPedidoRomaneioBase::NumeraPelaPosicao(bool ultima) {
  rtl::Unowned<data::TQuery> q = Consulta(std::string("update ") + Prg() +
                                          " torva_ven.pedido set ordem_carregamento = :ordem\n"
                                          " where sequencial_pedido = :pedido");
  {
    ControlesSuspensos suspensos(*Q_Pedido_Romaneio);
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next()) {
      q->ParamByName("ordem").SetAsInteger(Q_Pedido_Romaneio->FieldByName("POSICAO").AsInteger());
      q->ParamByName("pedido").SetAsFloat(Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
      Executa(*q);
    }
  }
  AtualizaRomaneio();
  if (ultima) Q_Pedido_Romaneio->Last();
}

void TF_AdicionaPedidoRomaneioBase::PercorreSelecionados(const std::function<void()>& visita) {
  ControlesSuspensos suspensos(*Q_Pedidos);
  const TBookmarkList& selecionados = DBGrid1->SelectedRows();
  for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next())
    if (selecionados.Find(Q_Pedidos->GetBookmark())) visita();
}

bool TF_AdicionaPedidoRomaneioBase::Marchant() const {
  return Q_Pedidos->FieldByName("COMPOSICAO").AsString() == "R" &&
         Q_Pedidos->FieldByName("QTDE_MARCHANT").AsFloat() > 0;
}

int TF_AdicionaPedidoRomaneioBase::OrdemCarregamento() {
  Q_OrdemCarregamento->Close();
  Q_OrdemCarregamento->ParamByName("sequencial_romaneio").SetAsString(sequencial_romaneio);
  Q_OrdemCarregamento->Open();
  return Q_OrdemCarregamento->FieldByName("ordem_carregamento").AsInteger();
}

void TF_AdicionaPedidoRomaneioBase::Altera(const std::function<void()>& passo) {
  const bool mostrado = Q_Pedido_Romaneio->Active();
  const bool listados = Q_Pedidos->Active();
  alterou_ = false;
  // What the user is shown after the rollback, once nothing is held.
  std::string indisponivel;
  try {
    data::Transaction t(BaseLista());
    try {
      passo();
      t.Commit();
    } catch (const romaneio::ERomaneioIndisponivel& e) {
      indisponivel = e.what();
      throw;
    }
  } catch (...) {
    if (alterou_ || !indisponivel.empty()) {
      // What the step wrote is undone: the grids show the database again (a load list the step
      // created is gone, and so is one another user deleted or dispatched).
      try {
        if (listados) ReabrePedidos();
        if (mostrado && indisponivel.empty()) {
          AtualizaRomaneio();
        } else {
          sequencial_romaneio.clear();
          SemRomaneio();
          HabilitaBotaoRomaneio();
        }
      } catch (...) {
        // The step's own failure is the one to report.
      }
    }
    if (indisponivel.empty()) throw;
  }
  if (indisponivel.empty()) return;
  MessageDlg(indisponivel, mtWarning, {mbOK});
  rtl::Abort();
}

// ---- the form of "/*PRG# 0231*/" ----------------------------------------------------------------

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent* owner) : TF_AdicionaPedidoRomaneioBase(owner, false) {
  SetName("F_AdicionaPedidoRomaneio");
  Caption = "Adiciona Pedido ao Romaneio";
  OnShow = [this](TObject* s) { FormShow(s); };
  b_Adiciona->OnClick = [this](TObject* s) { b_AdicionaClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { b_AdicionaClick(s); };
  b_Adiciona_Todos->OnClick = [this](TObject* s) { b_Adiciona_TodosClick(s); };
  chkMeusPedidos->OnClick = [this](TObject* s) { chkMeusPedidosClick(s); };
  Q_Pedidos->BeforeOpen = [this](data::TDataSet& d) { Q_PedidosBeforeOpen(d); };
}

TF_AdicionaPedidoRomaneio::~TF_AdicionaPedidoRomaneio() {
  if (F_AdicionaPedidoRomaneio == this) F_AdicionaPedidoRomaneio = nullptr;
}

void TF_AdicionaPedidoRomaneio::FormShow(TObject*) {
  existe_romaneio = false;
  FIsRegiao = false;
  FIsEquipe = false;
  {
    // Orders the list handed over: the issue date does not restrict them.
    rtl::Unowned<data::TQuery> q = Consulta("select max(1) filtrar_por_pedido from torva.clausula_in where chave = 2 ");
    q->Open();
    filtrar_data_ = q->FieldByName("filtrar_por_pedido").AsInteger() == 1 ? 0 : 1;
  }
  if (vFiltro_digitacao_pedido != "R") {
    FIsEquipe = true;
  } else {
    FIsRegiao = true;
  }
  AbrePedidosFonte();
  FSQLRomaneio = Q_Pedidos->SQL().Text();
  HabilitaBotaoRomaneio();
  const bool somente_meus = Lista().Permissoes().FieldByName("VISUALIZA_PEDIDOS_USUARIO").AsInteger() == 1;
  chkMeusPedidos->SetChecked(somente_meus);
  chkMeusPedidos->SetEnabled(!somente_meus);
  for (TControl* c : std::initializer_list<TControl*>{EDT_DataInicial, EDT_DataFinal, B_Filtrar})
    c->SetEnabled(CHK_FiltroData->Checked());
  rdgNomeSocialRazaoSocialPropertiesChange(this);
}

void TF_AdicionaPedidoRomaneio::chkMeusPedidosClick(TObject*) {
  AbrePedidosFonte();
  HabilitaBotaoRomaneio();
}

void TF_AdicionaPedidoRomaneio::Q_PedidosBeforeOpen(data::TDataSet&) {
  TListaPedidosRomaneio& lista = Lista();
  if (!lista.Permissoes().Active()) lista.BuscaPermissaoUsuario();
  if (data::TParam* p = Q_Pedidos->Params().FindParam("VISUALIZA_PEDIDOS_USUARIO"))
    p->SetAsInteger(chkMeusPedidos->Checked() ? 1 : 0);
}

}  // namespace orv::release
