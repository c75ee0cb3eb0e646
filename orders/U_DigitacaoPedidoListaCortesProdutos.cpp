#include "orders/U_DigitacaoPedidoListaCortesProdutos.h"

#include <string>

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/data/transaction.h"
#include "platform/ui/application.h"

namespace orv::orders {

TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos = nullptr;

using namespace orv::ui;
using namespace detalhe;

namespace {

constexpr int kChaveCortes = 19;

// The cut items matching `filtro`, each with what is still pending of its cut (the cut less
// what was brought back, both in the item's unit: units or kilograms) in boxes and weight,
// the free stock of its material in its order's company today, and what of the pending cut
// that stock covers: every box pending when there are as many, else the boxes there are
// (their average weight, for an item sold by weight).
std::string SqlCortes(const std::string& filtro) {
  return "SELECT Y.*,\n"
         "       CASE WHEN Y.TIPO_UNIDADE_MEDIDA = 'P' THEN Y.RESGATE_PESO ELSE Y.RESGATE_CAIXA END RESGATE\n"
         "  FROM (SELECT X.*,\n"
         "               CASE WHEN X.DISPONIVEL_CAIXA >= X.QTDE_CORTE THEN X.QTDE_CORTE\n"
         "                    WHEN X.DISPONIVEL_CAIXA > 0 THEN X.DISPONIVEL_CAIXA ELSE 0 END RESGATE_CAIXA,\n"
         "               CASE WHEN X.DISPONIVEL_CAIXA >= X.QTDE_CORTE THEN X.PESO_CORTE\n"
         "                    WHEN X.DISPONIVEL_CAIXA > 0"
         " THEN LEAST(X.PESO_CORTE, ROUND(X.DISPONIVEL_CAIXA * X.PESO_MEDIO, 3)) ELSE 0 END RESGATE_PESO\n"
         "          FROM (SELECT C.*,\n"
         "                       CASE WHEN C.TIPO_UNIDADE_MEDIDA = 'P' THEN C.PENDENTE"
         " ELSE ROUND(C.PENDENTE * C.PESO_MEDIO, 3) END PESO_CORTE,\n"
         "                       CASE WHEN C.TIPO_UNIDADE_MEDIDA = 'P'"
         " THEN ROUND((C.PENDENTE / NULLIF(C.PESO_MEDIO, 0)) + 0.499) ELSE C.PENDENTE END QTDE_CORTE,\n"
         "                       CASE WHEN C.TIPO_UNIDADE_MEDIDA = 'P' THEN 'KG' ELSE 'UN' END "
         "CODIGO_UNIDADE_MEDIDO\n"
         "                  FROM (SELECT IP.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PEDIDO, "
         "IP.SEQUENCIAL_PRODUTO,\n"
         "                               IP.TIPO_UNIDADE_MEDIDA, IP.VALOR_UNITARIO, "
         "IP.VALOR_UNITARIO_TABELA,\n"
         "                               IP.MODO_EMBARQUE, IP.DATA_CORTE, IP.USUARIO_CORTE, "
         "IP.JUSTIFICATIVA_CORTE,\n"
         "                               IP.DATA_DESCARTE, IP.USUARIO_DESCARTE, PR.CODIGO_PRODUTO,\n"
         "                               PR.DESCRICAO DESCRICAO_PRODUTO, PR.CODIGO_UNIDADE_MEDIDA "
         "UNIDADE_MEDIDA_PRODUTO,\n"
         "                               PD.NUMERO_PEDIDO,\n"
         "                               IP.QUANTIDADE_CORTE - NVL(IP.QUANTIDADE_RESGATADA, 0) PENDENTE,\n"
         "                               NVL(IP.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO,\n"
         "                               NVL((SELECT S.QUANTIDADE_DISPONIVEL FROM TABLE("
         "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(PD.CODIGO_EMPRESA, 0, PR.CODIGO_MATERIAL, "
         "TRUNC(SYSDATE))) S),"
         " 0) DISPONIVEL_CAIXA,\n"
         "                               NVL((SELECT S.PESO_DISPONIVEL FROM TABLE("
         "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(PD.CODIGO_EMPRESA, 0, PR.CODIGO_MATERIAL, "
         "TRUNC(SYSDATE))) S),"
         " 0) DISPONIVEL_PESO\n"
         "                          FROM TORVA_VEN.ITEM_PEDIDO IP\n"
         "                          JOIN TORVA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
         "                          JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
         "IP.SEQUENCIAL_PRODUTO\n"
         "                         WHERE NVL(IP.QUANTIDADE_CORTE, 0) > 0\n" +
         filtro + ") C) X) Y\n";
}

// The orders the filter allows: every order of the client, or the current one alone.
const char* const kFiltroPedidos =
    "                           AND PD.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    "                           AND (:LISTA_PEDIDOS = 0 OR PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n";

std::string SqlPendentes() {
  return "SELECT /*PRG #8959*/ 0 FLAG, Z.CODIGO_PRODUTO, Z.DESCRICAO_PRODUTO, Z.UNIDADE_MEDIDA_PRODUTO, "
         "Z.NUMERO_PEDIDO,\n"
         "       Z.PESO_CORTE, Z.QTDE_CORTE, Z.CODIGO_UNIDADE_MEDIDO, Z.VALOR_UNITARIO, Z.DISPONIVEL_CAIXA,\n"
         "       Z.DISPONIVEL_PESO, Z.DATA_CORTE, Z.USUARIO_CORTE, Z.JUSTIFICATIVA_CORTE, Z.DATA_DESCARTE,\n"
         "       Z.USUARIO_DESCARTE, Z.SEQUENCIAL_ITEM_PEDIDO,\n"
         "       ROUND(CASE WHEN Z.UNIDADE_MEDIDA_PRODUTO = 'KG' THEN Z.PESO_CORTE ELSE Z.QTDE_CORTE END"
         " * Z.VALOR_UNITARIO, 2) VALOR_TOTAL_ITEM,\n"
         "       ROUND(CASE WHEN Z.UNIDADE_MEDIDA_PRODUTO = 'KG' THEN Z.RESGATE_PESO ELSE Z.RESGATE_CAIXA END"
         " * Z.VALOR_UNITARIO, 2) VALOR_RESGATE\n"
         "  FROM (" +
         SqlCortes(
             std::string(kFiltroPedidos) +
             "                           AND ABS(IP.QUANTIDADE_CORTE - NVL(IP.QUANTIDADE_RESGATADA, 0)) > 0\n"
             "                           AND IP.DATA_DESCARTE IS NULL AND IP.USUARIO_DESCARTE IS NULL\n") +
         ") Z\n"
         " ORDER BY TO_NUMBER(Z.CODIGO_PRODUTO), Z.DATA_CORTE";
}

std::string SqlDescartados() {
  return "SELECT /*PRG #8959*/ Z.CODIGO_PRODUTO, Z.DESCRICAO_PRODUTO, Z.NUMERO_PEDIDO, Z.PESO_CORTE, "
         "Z.QTDE_CORTE,\n"
         "       Z.CODIGO_UNIDADE_MEDIDO, Z.VALOR_UNITARIO, Z.DATA_DESCARTE, Z.USUARIO_DESCARTE\n"
         "  FROM (" +
         SqlCortes(std::string(kFiltroPedidos) +
                   "                           AND IP.DATA_DESCARTE IS NOT NULL AND IP.USUARIO_DESCARTE IS "
                   "NOT NULL\n") +
         ") Z\n"
         " ORDER BY TO_NUMBER(Z.CODIGO_PRODUTO), Z.DATA_DESCARTE DESC";
}

// Brings back into the order what the stock covers of each cut of key 19: added to the order's
// item of the product (the cut item itself when it is the order's), in that item's unit, or a
// new item of the cut item's price, shipping mode, table price and unit; the rescued part
// accumulates on the cut item, inside the replication mode.
std::string SqlRecupera() {
  return "DECLARE\n"
         "  v_item NUMBER;\n"
         "BEGIN\n"
         "  FOR r IN (" +
         SqlCortes(
             "                           AND IP.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM "
             "TORVA.CLAUSULA_IN"
             " WHERE CHAVE = 19)\n") +
         ") LOOP\n"
         "    SELECT MIN(I.SEQUENCIAL_ITEM_PEDIDO) INTO v_item FROM TORVA_VEN.ITEM_PEDIDO I\n"
         "     WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = "
         "r.SEQUENCIAL_PRODUTO;\n"
         "    IF r.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO THEN\n"
         "      v_item := r.SEQUENCIAL_ITEM_PEDIDO;\n"
         "    END IF;\n"
         "    IF v_item IS NOT NULL THEN\n"
         "      UPDATE /*PRG #8959*/ TORVA_VEN.ITEM_PEDIDO SET\n"
         "             QUANTIDADE = NVL(QUANTIDADE, 0) + DECODE(TIPO_UNIDADE_MEDIDA, 'P', r.RESGATE_PESO, "
         "r.RESGATE_CAIXA),\n"
         "             EXPEDIDO = CASE WHEN NVL(QUANTIDADE, 0)"
         " + DECODE(TIPO_UNIDADE_MEDIDA, 'P', r.RESGATE_PESO, r.RESGATE_CAIXA) = 0 THEN 1 ELSE 0 END\n"
         "       WHERE SEQUENCIAL_ITEM_PEDIDO = v_item;\n"
         "    ELSE\n"
         "      INSERT /*PRG #8959*/ INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO,"
         " SEQUENCIAL_PEDIDO, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, MODO_EMBARQUE, "
         "VALOR_UNITARIO_TABELA,"
         " TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, EXPEDIDO)\n"
         "      VALUES (TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, r.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, "
         "r.RESGATE, r.RESGATE,"
         " r.VALOR_UNITARIO, r.MODO_EMBARQUE, r.VALOR_UNITARIO_TABELA, r.TIPO_UNIDADE_MEDIDA, r.PESO_MEDIO,"
         " CASE WHEN r.RESGATE = 0 THEN 1 ELSE 0 END);\n"
         "    END IF;\n"
         "    BEGIN\n"
         "      TORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
         "      UPDATE /*PRG #8959*/ TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = "
         "NVL(QUANTIDADE_RESGATADA, 0)"
         " + r.RESGATE\n"
         "       WHERE SEQUENCIAL_ITEM_PEDIDO = r.SEQUENCIAL_ITEM_PEDIDO;\n"
         "      TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
         "    EXCEPTION\n"
         "      WHEN OTHERS THEN\n"
         "        TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
         "        RAISE;\n"
         "    END;\n"
         "  END LOOP;\n"
         "  COMMIT;\n"
         "END;";
}

const char* const kDescarta =
    "BEGIN \n"
    "UPDATE /*PRG #8959*/ TORVA_VEN.ITEM_PEDIDO SET\n"
    "      DATA_DESCARTE = SYSDATE,\n"
    "      USUARIO_DESCARTE = USER \n"
    " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 19);\n"
    "COMMIT;\n"
    "END;";

// The grid shows nothing while the rows are walked, and again on every way out.
struct Suspende {
  data::TDataSet& dados;
  explicit Suspende(data::TDataSet& d) : dados(d) { dados.DisableControls(); }
  ~Suspende() { dados.EnableControls(); }
};

}  // namespace

TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(TComponent* owner)
    : TF_Single_Form5(owner), detalhe_(dynamic_cast<TF_DigitacaoPedidoDetalhe&>(*owner)) {
  SetName("F_DigitacaoPedidoListaCortesProdutos");
  Caption = "Lista de Cortes de Produtos";
  btnRecuperar = framework::BotaoBarra(this, "btnRecuperar", ToolBar1, "&Recuperar", "Recuperar Produto");
  btnDescartar = framework::BotaoBarra(this, "btnDescartar", ToolBar1, "&Descartar", "Descartar Produto");
  Recuperar1 = framework::ItemMenu(this, PopupMenu3, "Recuperar1", "&Recuperar", "");
  Descartar1 = framework::ItemMenu(this, PopupMenu3, "Descartar1", "&Descartar", "");
  rdgTipoFiltro = Create<TRadioGroup>(this, "rdgTipoFiltro", this);
  rdgTipoFiltro->Items.Add("Todos");
  rdgTipoFiltro->Items.Add("Meu Pedido");
  rdgTipoFiltro->SetItemIndex(0);
  pgcCortes = Create<TPageControl>(this, "pgcCortes", this);
  pgcCortes->Align = alClient;
  tabPendentes = Create<TTabSheet>(this, "tabPendentes", pgcCortes);
  tabPendentes->Caption = "Pendentes";
  tabDescartados = Create<TTabSheet>(this, "tabDescartados", pgcCortes);
  tabDescartados->Caption = "Descartados";
  pnlBotoes = Create<TPanel>(this, "pnlBotoes", tabPendentes);
  pnlBotoes->Align = alBottom;
  auto botao = [this](const char* name, const char* caption) {
    auto* b = Create<TButton>(this, name, pnlBotoes);
    b->Caption = caption;
    return b;
  };
  btnSelecionarTodos = botao("btnSelecionarTodos", "Selecionar Todos");
  btnDesmarcarTodos = botao("btnDesmarcarTodos", "Desmarcar Todos");
  btnInverterSelecao = botao("btnInverterSelecao", "Inverter Seleção");

  Q_Pendentes = framework::CriaConsulta(this, "Q_Pendentes", SqlPendentes());
  Q_Pendentes->SetCachedUpdates(true);
  // The ticks are never written.
  UPD_Pendentes = Create<data::TUpdateSQL>(this, "UPD_Pendentes");
  UPD_Pendentes->ModifySQL.SetText("/* the ticks are not written */");
  Q_Pendentes->SetUpdateObject(UPD_Pendentes);
  DS_Pendentes = Create<data::TDataSource>(this, "DS_Pendentes");
  DS_Pendentes->SetDataSet(Q_Pendentes);
  Q_Descartados = framework::CriaConsulta(this, "Q_Descartados", SqlDescartados());
  DS_Descartados = Create<data::TDataSource>(this, "DS_Descartados");
  DS_Descartados->SetDataSet(Q_Descartados);

  struct Coluna {
    const char* campo;
    const char* titulo;
    int banda;
  };
  auto grade = [this](const char* name, TWinControl* pai, data::TDataSource* fonte,
                      std::initializer_list<const char*> bandas, std::initializer_list<Coluna> colunas,
                      TcxGridDBBandedTableView*& view) {
    auto* g = Create<TcxGrid>(this, name, pai);
    g->Align = alClient;
    view = g->CreateView<TcxGridDBBandedTableView>(std::string(name) + "DBBTV");
    view->DataController().SetDataSource(fonte);
    view->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    view->OptionsData = {true, false, false};
    view->OptionsView.GroupByBox = false;
    for (const char* b : bandas) view->AddBand(b);
    for (const Coluna& c : colunas) {
      TcxGridDBBandedColumn* col = view->CreateColumn(std::string(name) + "DBBTV" + c.campo, c.banda);
      col->Caption = c.titulo;
      col->DataBinding.FieldName = c.campo;
      col->Options.Editing = false;
    }
    g->AddLevel(view, std::string(name) + "Level1");
    return g;
  };
  cxGridPendentes =
      grade("cxGridPendentes", tabPendentes, DS_Pendentes, {"", "Corte", "Estoque Diponível", ""},
            {{"FLAG", "...", 0},
             {"CODIGO_PRODUTO", "Código", 0},
             {"DESCRICAO_PRODUTO", "Descrição", 0},
             {"NUMERO_PEDIDO", "Pedido", 0},
             {"QTDE_CORTE", "Qtde", 1},
             {"PESO_CORTE", "KG", 1},
             {"CODIGO_UNIDADE_MEDIDO", "Unid.", 1},
             {"VALOR_UNITARIO", "Vlr. Unit.", 1},
             {"VALOR_TOTAL_ITEM", "Vlr. Total Item", 1},
             {"DISPONIVEL_CAIXA", "Qtde", 2},
             {"DISPONIVEL_PESO", "KG", 2},
             {"DATA_CORTE", "Data Corte", 3},
             {"USUARIO_CORTE", "Usuário Corte", 3},
             {"JUSTIFICATIVA_CORTE", "Justificativa Corte", 3}},
            cxGridPendentesDBBTV);
  cxGridPendentesDBBTVFLAG = &cxGridPendentesDBBTV->Columns(0);
  cxGridPendentesDBBTVFLAG->Options.Editing = true;
  cxGridPendentesDBBTVFLAG->Properties.Kind = ekCheckBox;
  cxGridPendentesDBBTVFLAG->Properties.ValueChecked = rtl::Variant(1);
  cxGridPendentesDBBTVFLAG->Properties.ValueUnchecked = rtl::Variant(0);
  cxGridPendentesDBBTVFLAG->Properties.ImmediatePost = true;
  cxGridDescartados = grade("cxGridDescartados", tabDescartados, DS_Descartados, {"", "Corte", ""},
                            {{"CODIGO_PRODUTO", "Código", 0},
                             {"DESCRICAO_PRODUTO", "Descrição", 0},
                             {"NUMERO_PEDIDO", "Pedido", 0},
                             {"QTDE_CORTE", "Qtde", 1},
                             {"PESO_CORTE", "KG", 1},
                             {"CODIGO_UNIDADE_MEDIDO", "Unid.", 1},
                             {"VALOR_UNITARIO", "Vlr. Unit.", 1},
                             {"DATA_DESCARTE", "Data Descarte", 2},
                             {"USUARIO_DESCARTE", "Usuário Descarte", 2}},
                            cxGridDescartadosDBBTV);
  cxGridDescartadosDBBTV->DataController().KeyFieldNames.clear();
  cxGridDescartadosDBBTV->OptionsData = {false, false, false};

  OnShow = [this](TObject* s) { FormShow(s); };
  Q_Pendentes->BeforeOpen = [this](data::TDataSet& d) { Q_PendentesBeforeOpen(d); };
  Q_Pendentes->AfterOpen = [this](data::TDataSet& d) { Q_PendentesAfterOpen(d); };
  Q_Descartados->BeforeOpen = [this](data::TDataSet& d) { Q_DescartadosBeforeOpen(d); };
  Q_Descartados->AfterOpen = [this](data::TDataSet& d) { Q_DescartadosAfterOpen(d); };
  rdgTipoFiltro->OnClick = [this](TObject* s) { rdgTipoFiltroClick(s); };
  btnSelecionarTodos->OnClick = [this](TObject* s) { btnSelecionarTodosClick(s); };
  btnDesmarcarTodos->OnClick = [this](TObject* s) { btnDesmarcarTodosClick(s); };
  btnInverterSelecao->OnClick = [this](TObject* s) { btnInverterSelecaoClick(s); };
  btnRecuperar->OnClick = [this](TObject* s) { btnRecuperarClick(s); };
  btnDescartar->OnClick = [this](TObject* s) { btnDescartarClick(s); };
  Recuperar1->OnClick = [this](TObject*) { btnRecuperar->Click(); };
  Descartar1->OnClick = [this](TObject*) { btnDescartar->Click(); };
}

TF_DigitacaoPedidoListaCortesProdutos::~TF_DigitacaoPedidoListaCortesProdutos() {
  if (F_DigitacaoPedidoListaCortesProdutos == this) F_DigitacaoPedidoListaCortesProdutos = nullptr;
}

void TF_DigitacaoPedidoListaCortesProdutos::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  pgcCortes->SetActivePageIndex(0);
  ReabreListas();
}

void TF_DigitacaoPedidoListaCortesProdutos::ReabreListas() {
  Q_Pendentes->Close();
  Q_Pendentes->Open();
  Q_Descartados->Close();
  Q_Descartados->Open();
}

void TF_DigitacaoPedidoListaCortesProdutos::Filtra(data::TDataSet& DataSet) {
  auto& q = static_cast<data::TQuery&>(DataSet);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(detalhe_.CampoPedido("CODIGO_CLIENTE").AsFloat());
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(detalhe_.CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q.ParamByName("LISTA_PEDIDOS").SetAsInteger(rdgTipoFiltro->ItemIndex());
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesBeforeOpen(data::TDataSet& DataSet) {
  Filtra(DataSet);
}
void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosBeforeOpen(data::TDataSet& DataSet) {
  Filtra(DataSet);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(data::TDataSet& DataSet) {
  const bool linhas = !DataSet.IsEmpty();
  btnRecuperar->SetEnabled(linhas);
  btnDescartar->SetEnabled(linhas);
  framework::HabilitaControles(*pnlBotoes, linhas);
  DataSet.FieldByName("VALOR_UNITARIO").SetDisplayFormat("###,##0.0000");
  DataSet.FieldByName("VALOR_TOTAL_ITEM").SetDisplayFormat("###,##0.00");
  DataSet.FieldByName("PESO_CORTE").SetDisplayFormat("###,##0.000");
  DataSet.FieldByName("DISPONIVEL_PESO").SetDisplayFormat("###,##0.000");
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen(data::TDataSet& DataSet) {
  DataSet.FieldByName("VALOR_UNITARIO").SetDisplayFormat("###,##0.0000");
  DataSet.FieldByName("PESO_CORTE").SetDisplayFormat("###,##0.000");
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(TObject*) { ReabreListas(); }

void TF_DigitacaoPedidoListaCortesProdutos::MarcaLinhas(TMarca marca) {
  cxGridPendentesDBBTV->FullExpand();
  std::vector<rtl::Variant> itens;
  for (int r = 0; r < cxGridPendentesDBBTV->RowCount(); ++r) {
    const TcxGridRowInfo linha = cxGridPendentesDBBTV->Rows(r);
    if (!linha.IsGroupRow)
      itens.push_back(
          cxGridPendentesDBBTV->DataController().Values(linha.RecordIndex, "SEQUENCIAL_ITEM_PEDIDO"));
  }
  for (const rtl::Variant& item : itens) {
    if (!Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", item)) continue;
    data::TField& flag = Q_Pendentes->FieldByName("FLAG");
    const int agora = flag.AsInteger();
    const int nova = marca == TMarca::Todos ? 1 : marca == TMarca::Nenhum ? 0 : 1 - agora;
    if (nova == agora) continue;
    Q_Pendentes->Edit();
    flag.SetAsInteger(nova);
    Q_Pendentes->Post();
  }
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(TObject*) { MarcaLinhas(TMarca::Todos); }
void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(TObject*) { MarcaLinhas(TMarca::Nenhum); }
void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(TObject*) {
  MarcaLinhas(TMarca::Inverte);
}

int TF_DigitacaoPedidoListaCortesProdutos::MarcadosNaChave(bool com_estoque, double& valor) {
  if (EmEdicao(*Q_Pendentes)) Q_Pendentes->Post();
  Suspende suspende(*Q_Pendentes);
  const data::TBookmark linha = Q_Pendentes->GetBookmark();
  framework::ApagaClausulaIn(kChaveCortes);
  int marcados = 0;
  valor = 0;
  for (Q_Pendentes->First(); !Q_Pendentes->Eof(); Q_Pendentes->Next()) {
    if (Q_Pendentes->FieldByName("FLAG").AsInteger() != 1) continue;
    ++marcados;
    if (com_estoque && (Q_Pendentes->FieldByName("DISPONIVEL_PESO").AsFloat() <= 0 ||
                        Q_Pendentes->FieldByName("DISPONIVEL_CAIXA").AsFloat() <= 0))
      continue;
    framework::GravaClausulaIn(kChaveCortes, Q_Pendentes->FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    valor += Q_Pendentes->FieldByName("VALOR_RESGATE").AsFloat();
  }
  if (Q_Pendentes->BookmarkValid(linha)) Q_Pendentes->GotoBookmark(linha);
  return marcados;
}

void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick(TObject*) {
  if (!btnRecuperar->Enabled()) return;
  double pendente = 0;
  const int selecionados = MarcadosNaChave(true, pendente);
  TF_DigitacaoPedidoDetalhe& d = detalhe_;
  d.Q_Cliente->Close();
  d.Q_Cliente->ParamByName("CODIGO_ENTIDADE").SetValue(d.CampoPedido("CODIGO_ENTIDADE_CLIENTE").Value());
  d.Q_Cliente->ParamByName("CODIGO_EMPRESA").SetValue(d.CampoPedido("CODIGO_EMPRESA").Value());
  d.Q_Cliente->Open();
  auto advertencia = [](const char* texto) {
    Application().MessageBox(texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
    rtl::Abort();
  };
  if (d.UltrapassouLimiteCredito(pendente, true))
    advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
  const bool por_dia = d.Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D";
  if (!por_dia && d.UltrapassouLimitePedido(pendente))
    advertencia("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
  if (por_dia && d.UltrapassouLimiteDia(pendente))
    advertencia("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
  if (selecionados == 0) {
    MessageDlg("Não há itens selecionados para recuperar!", mtWarning, {mbOK});
    return;
  }
  data::Transaction transacao(*Q_Pendentes->Database());
  auto q = Consulta({SqlRecupera()});
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(d.CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->ExecSQL();
  transacao.Commit();
  Q_Pendentes->Close();
  Q_Pendentes->Open();
  Close();
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick(TObject*) {
  if (!btnDescartar->Enabled()) return;
  double valor = 0;
  const int selecionados = MarcadosNaChave(false, valor);
  if (selecionados == 0) {
    MessageDlg("Não há itens selecionados para realizar o descarte!", mtWarning, {mbOK});
    return;
  }
  if (MessageDlg("Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. "
                 "Confirma "
                 "Operação?",
                 mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  data::Transaction transacao(*Q_Pendentes->Database());
  auto q = Consulta({kDescarta});
  q->ExecSQL();
  transacao.Commit();
  ReabreListas();
}

}  // namespace orv::orders
