// Master and detail levels of the grid pack over two tables of an in-memory database: orders
// and their items, linked by SEQUENCIAL_PEDIDO.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "erp/database/database.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

// The order list's grid in small: lvl_Pedido with view_Pedido over MainTable, below it
// lvl_ItemPedido with view_ItemPedido over Q_ItemPedido; the item query's codigo_empresa is
// set before every open from the current order. The form holds the alias registry and the
// database object "Data_Base" (the test hands it the connection).
class TF_Pedidos : public TForm {
 public:
  explicit TF_Pedidos(TComponent* owner) : TForm(owner) {
    SetName("F_Pedidos");
    Create<data::TDBSession>(this, "Session");
    Database1 = Create<data::TDatabase>(this, "Database1");
    Database1->DatabaseName = "Data_Base";
    MainTable = Create<data::TQuery>(this, "MainTable");
    MainTable->DatabaseName = "Data_Base";
    MainTable->SetCachedUpdates(true);
    MainTable->SQL().Add("SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA FROM TORVA.TESTE_PEDIDO");
    MainTable->SQL().Add("ORDER BY SEQUENCIAL_PEDIDO");
    Q_ItemPedido = Create<data::TQuery>(this, "Q_ItemPedido");
    Q_ItemPedido->DatabaseName = "Data_Base";
    Q_ItemPedido->SQL().Add("SELECT SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE FROM TORVA.TESTE_ITEM");
    Q_ItemPedido->SQL().Add("WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :codigo_empresa");
    Q_ItemPedido->SQL().Add("ORDER BY CODIGO_PRODUTO");
    Q_ItemPedido->BeforeOpen = [this](data::TDataSet&) {
      ++item_opens;
      Q_ItemPedido->ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    };
    DS_Pedido = Create<data::TDataSource>(this, "DS_Pedido");
    DS_Pedido->SetDataSet(MainTable);
    DS_ItemPedido = Create<data::TDataSource>(this, "DS_ItemPedido");
    DS_ItemPedido->SetDataSet(Q_ItemPedido);

    grd_Pedido = Create<TcxGrid>(this, "grd_Pedido", this);
    view_Pedido = grd_Pedido->CreateView<TcxGridDBTableView>("view_Pedido");
    view_ItemPedido = grd_Pedido->CreateView<TcxGridDBTableView>("view_ItemPedido");
    lvl_Pedido = &grd_Pedido->AddLevel(view_Pedido, "lvl_Pedido");
    lvl_ItemPedido = &grd_Pedido->AddLevel(view_ItemPedido, "lvl_ItemPedido", lvl_Pedido);
    view_Pedido->DataController().KeyFieldNames = "SEQUENCIAL_PEDIDO";
    Column(view_Pedido, "NUMERO_PEDIDO", "Nº Pedido");
    TcxGridDataController& itens = view_ItemPedido->DataController();
    itens.MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
    itens.DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
    itens.DataModeController.DetailInSQLMode = true;
    Column(view_ItemPedido, "CODIGO_PRODUTO", "Produto");
    QUANTIDADE = Column(view_ItemPedido, "QUANTIDADE", "Quantidade");
    QUANTIDADE->Properties.DisplayFormat = ",0.000";
    view_ItemPedido->OptionsView.Footer = true;
    itens.Summary().AddFooterItem(skSum, "QUANTIDADE", QUANTIDADE, ",0.000");
    view_Pedido->DataController().SetDataSource(DS_Pedido);
    itens.SetDataSource(DS_ItemPedido);
  }

  static TcxGridDBColumn* Column(TcxGridDBTableView* view, const char* field, const char* caption) {
    TcxGridDBColumn* c = view->CreateColumn(view->Name() + field);
    c->DataBinding.FieldName = field;
    c->Caption = caption;
    return c;
  }

  data::TDatabase* Database1;
  data::TQuery* MainTable;
  data::TQuery* Q_ItemPedido;
  data::TDataSource* DS_Pedido;
  data::TDataSource* DS_ItemPedido;
  TcxGrid* grd_Pedido;
  TcxGridDBTableView* view_Pedido;
  TcxGridDBTableView* view_ItemPedido;
  TcxGridLevel* lvl_Pedido;
  TcxGridLevel* lvl_ItemPedido;
  TcxGridDBColumn* QUANTIDADE;
  int item_opens = 0;
};

class CxDetailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    erp::InstallDatabaseSide();
    host = erp::CreateDatabase(":memory:", false);
    host->Execute(
        "CREATE TABLE TORVA.TESTE_PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10), NUMERO_PEDIDO NUMBER(10), "
        "CODIGO_EMPRESA NUMBER(4))");
    host->Execute(
        "CREATE TABLE TORVA.TESTE_ITEM (SEQUENCIAL_PEDIDO NUMBER(10), CODIGO_EMPRESA NUMBER(4), "
        "CODIGO_PRODUTO NUMBER(10), QUANTIDADE NUMBER(12,3))");
    for (const char* row : {"1, 100, 7", "2, 200, 7", "3, 300, 7"})
      host->Execute(std::string("INSERT INTO TORVA.TESTE_PEDIDO VALUES (") + row + ")");
    // Order 3 has no items; the item of another company never shows.
    for (const char* row : {"1, 7, 10, 1.5", "1, 7, 11, 2", "2, 7, 12, 4", "2, 8, 13, 99"})
      host->Execute(std::string("INSERT INTO TORVA.TESTE_ITEM VALUES (") + row + ")");
    errors.Install(app);
    form = Create<TF_Pedidos>(&app);
    form->Database1->SetHandle(host->handle());
    form->Show();
    form->MainTable->Open();
  }
  void TearDown() override { form->Free(); }
  std::string Text() const { return RenderText(*form); }
  // The detail records of a master record as "PRODUTO=QUANTIDADE;" each.
  std::string Items(int masterRecord) {
    TcxGridDataController* d = form->view_Pedido->DataController().GetDetailDataController(masterRecord);
    if (!d) return "<none>";
    std::string out;
    for (int r = 0; r < d->RecordCount(); ++r)
      out += d->Values(r, "CODIGO_PRODUTO").AsString() + "=" + d->DisplayTexts(r, *form->QUANTIDADE) + ";";
    return out;
  }

  TApplication app;
  ExceptionLog errors;
  std::unique_ptr<db::Session> host;
  TF_Pedidos* form = nullptr;
};

TEST_F(CxDetailTest, LevelsFormATreeAndTheChildLevelsViewIsTheDetail) {
  EXPECT_EQ(form->grd_Pedido->LevelCount(), 1) << "child levels are not top levels";
  ASSERT_EQ(form->lvl_Pedido->Count(), 1);
  EXPECT_EQ(&form->lvl_Pedido->Items(0), form->lvl_ItemPedido);
  EXPECT_EQ(form->lvl_ItemPedido->Parent(), form->lvl_Pedido);
  EXPECT_EQ(form->view_Pedido->DetailView(), form->view_ItemPedido);
  EXPECT_EQ(form->view_ItemPedido->DetailView(), nullptr);
  EXPECT_EQ(form->grd_Pedido->FocusedView(), form->view_Pedido);
  EXPECT_THROW(input::ClickCell(*form->view_ItemPedido, 0), FrontEndError) << "detail rows take no clicks";
  form->lvl_ItemPedido->Visible = false;
  EXPECT_EQ(form->view_Pedido->DetailView(), nullptr);
  EXPECT_THROW(input::ExpandRow(*form->view_Pedido, 0), FrontEndError) << "no expand button without details";
}

TEST_F(CxDetailTest, ExpandingAMasterRowQueriesItsItemsWithTheKeyAndKeepsThem) {
  TcxGridDBTableView& pedidos = *form->view_Pedido;
  ASSERT_EQ(pedidos.RowCount(), 3);
  EXPECT_FALSE(pedidos.Rows(0).Expanded);
  EXPECT_EQ(form->item_opens, 0) << "nothing is read before a row expands";

  input::ExpandRow(pedidos, 1);
  EXPECT_TRUE(pedidos.Rows(1).Expanded);
  EXPECT_EQ(form->item_opens, 1);
  EXPECT_EQ(form->Q_ItemPedido->ParamByName("SEQUENCIAL_PEDIDO").AsInteger(), 2);
  EXPECT_EQ(form->grd_Pedido, form->ActiveControl());
  EXPECT_EQ(pedidos.FocusedRecordIndex(), 0) << "expanding does not move the master";
  EXPECT_EQ(Items(1), "12=4.000;") << "BeforeOpen set the company: the other company's item is out";

  input::ExpandRow(pedidos, 0);
  input::ExpandRow(pedidos, 0);  // already expanded: no click, no query
  EXPECT_EQ(form->item_opens, 2);
  const std::string text = Text();
  EXPECT_NE(text.find("    >  | 100 |\n"
                      "           | Produto | Quantidade |\n"
                      "           | 10 | 1.500 |\n"
                      "           | 11 | 2.000 |\n"
                      "         = |  | 3.500 |\n"
                      "       | 200 |\n"
                      "           | Produto | Quantidade |\n"
                      "           | 12 | 4.000 |\n"
                      "         = |  | 4.000 |\n"
                      "       | 300 |\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(form->item_opens, 2) << "rendering shows the kept items";
  EXPECT_EQ(pedidos.DataController().GetDetailDataController(0)->Summary().FooterSummaryTexts(0), "3.500");

  input::ExpandRow(pedidos, 0, false);
  EXPECT_EQ(Text().find("| 10 | 1.500 |"), std::string::npos) << Text();

  // A change of the master's data reads its records again: the kept items go, the expanded
  // rows stay expanded and read theirs when they are shown.
  form->MainTable->Edit();
  form->MainTable->FieldByName("NUMERO_PEDIDO").SetAsInteger(101);
  form->MainTable->Post();
  EXPECT_TRUE(pedidos.Rows(1).Expanded);
  EXPECT_NE(Text().find("| 12 | 4.000 |"), std::string::npos);
  EXPECT_EQ(form->item_opens, 3);

  // Reopening the master collapses every row.
  form->MainTable->Close();
  form->MainTable->Open();
  EXPECT_FALSE(pedidos.Rows(1).Expanded);
  EXPECT_EQ(Text().find("| Produto |"), std::string::npos);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CxDetailTest, ExpandAllAndCollapseAll) {
  TcxGridDBTableView& pedidos = *form->view_Pedido;
  pedidos.ViewData().Expand(true);  // "Expandir Ítens"
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pedidos.Rows(i).Expanded) << i;
  EXPECT_EQ(form->item_opens, 3);
  EXPECT_EQ(Items(2), "") << "an order without items";
  EXPECT_NE(Text().find("       | 300 |\n           | Produto | Quantidade |\n         = |  | 0.000 |\n"), std::string::npos)
      << Text();
  pedidos.ViewData().Collapse(true);
  EXPECT_FALSE(pedidos.Rows(0).Expanded);

  input::ExpandAll(pedidos);
  EXPECT_TRUE(pedidos.Rows(2).Expanded);
  input::ExpandAll(pedidos, false);
  EXPECT_FALSE(pedidos.Rows(2).Expanded);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CxDetailTest, WithoutSqlModeTheDetailDatasetIsReadOnceAndSplitByKey) {
  TcxGridDataController& itens = form->view_ItemPedido->DataController();
  itens.DataModeController.DetailInSQLMode = false;
  form->Q_ItemPedido->SQL().SetText(
      "SELECT SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE FROM TORVA.TESTE_ITEM ORDER BY CODIGO_PRODUTO");
  form->Q_ItemPedido->BeforeOpen = nullptr;
  form->Q_ItemPedido->Open();
  form->view_Pedido->FullExpand();
  EXPECT_EQ(Items(0), "10=1.500;11=2.000;");
  EXPECT_EQ(Items(1), "12=4.000;13=99.000;");
  EXPECT_EQ(form->Q_ItemPedido->RecordCount(), 4) << "the query was not re-run per order";

  // The detail dataset changing splits again; the view filter applies to each order's items.
  form->Q_ItemPedido->SQL().SetText(
      "SELECT SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE FROM TORVA.TESTE_ITEM WHERE CODIGO_PRODUTO <> 10");
  form->Q_ItemPedido->Open();
  EXPECT_EQ(Items(0), "11=2.000;");
  itens.Filter().Root().AddItem("QUANTIDADE", foGreater, 50);
  itens.Filter().SetActive(true);
  EXPECT_NE(Text().find("       | 200 |\n           | Produto | Quantidade |\n           | 13 | 99.000 |\n"
                        "         = |  | 99.000 |\n"),
            std::string::npos)
      << Text();
}

TEST_F(CxDetailTest, ASqlModeDetailNeedsTheKeyParameter) {
  TcxGridDataController& itens = form->view_ItemPedido->DataController();
  itens.DetailKeyFieldNames = "NAO_EXISTE";
  input::ExpandRow(*form->view_Pedido, 0);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("NAO_EXISTE"), std::string::npos) << errors.messages[0];
  EXPECT_FALSE(form->view_Pedido->Rows(0).Expanded);
}

}  // namespace
}  // namespace orv::ui::test
