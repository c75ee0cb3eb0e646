// The item grid of the order-detail form: the item buttons by the order's and the item's
// state, the cells' colours, and "&Calcular" on a mix order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "release/U_LiberacaoPrecoDetalhe.h"
#include "tests/orders/fixture/itens_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;

class ItensGradeTest : public ItensFixture {
 protected:
  void Sai(ScriptedUser& user, FormUser& f) {
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  }
};

// ---- the item buttons -------------------------------------------------------------------------

struct CasoBotoes {
  const char* nome;
  const char* calculo;    // CALCULO_FATURAMENTO
  const char* forma;      // forma_faturamento ("" none)
  int fechado;
  bool origem;            // SEQUENCIAL_PEDIDO_ORIGEM set
  bool lacre;             // NUMERO_LACRE set
  int modo_embarque;
  const char* situacao;   // SITUACAO_PED
  const char* condicao;   // CONDICAO_PEDIDO
  int refaturado;
  bool expedido;          // the current item has batch rows
  bool antes;             // every control's state before the rules run
  // B_Adiciona, B_Altera, B_Exclui, btnCortarProdutoPedido, btnListaCortesProdutos, the grid,
  // btnCalcular: 1 on, 0 off.
  const char* esperado;
};

// The current item moves between an item with batch rows (201) and one without (202); each
// case starts from every control on or every control off, so that what a rule leaves alone
// shows.
TEST_F(ItensGradeTest, ItemButtonsFollowTheOrdersAndTheItemsState) {
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 201)");
  const CasoBotoes casos[] = {
      // closed, or generated from another order: only "&Altera"
      {"fechado", "METODO_J", "R", 1, false, false, 0, "Aprovado", "ABERTO", 0, false, true, "0100001"},
      {"gerado_de_outro", "METODO_J", "", 0, true, false, 0, "Aprovado", "ABERTO", 0, false, true, "0100001"},
      // METODO_C: scrolling leaves every control as it was
      {"metodo_c_tudo_desligado", "METODO_C", "", 0, false, false, 0, "Aprovado", "ABERTO", 0, false, false,
       "0000000"},
      {"metodo_c_tudo_ligado", "METODO_C", "", 0, false, false, 0, "Faturado", "FATURADO", 1, true, true,
       "1111111"},
      // forma_faturamento 'R'
      {"r_sem_lacre", "METODO_J", "R", 0, false, false, 0, "Aprovado", "ABERTO", 0, false, false, "1111111"},
      {"r_sem_lacre_item_expedido", "METODO_J", "R", 0, false, false, 0, "Aprovado", "ABERTO", 0, true, true,
       "1100001"},
      {"r_lacrado_embarque_aberto", "METODO_J", "R", 0, false, true, 1, "Aprovado", "ABERTO", 0, false, false,
       "1111111"},
      {"r_lacrado_sem_embarque", "METODO_J", "R", 0, false, true, 0, "Aprovado", "ABERTO", 0, false, false,
       "0101101"},
      {"r_lacrado_faturado", "METODO_J", "R", 0, false, true, 1, "Faturado", "FATURADO", 0, false, false,
       "0101101"},
      {"r_lacrado_refaturado", "METODO_J", "R", 0, false, true, 1, "Aprovado", "ABERTO", 1, false, false,
       "0101101"},
      // any other forma_faturamento
      {"faturado", "METODO_J", "", 0, false, false, 0, "Faturado", "FATURADO", 0, false, true, "0100001"},
      {"refaturado", "METODO_J", "N", 0, false, false, 0, "Aprovado", "ABERTO", 1, false, true, "0100001"},
      {"item_expedido", "METODO_J", "", 0, false, false, 0, "Aprovado", "ABERTO", 0, true, true, "1100011"},
      {"item_expedido_desligado", "METODO_J", "", 0, false, false, 0, "Aprovado", "ABERTO", 0, true, false,
       "0100001"},
      {"aberto", "METODO_J", "", 0, false, false, 0, "Aprovado", "ABERTO", 0, false, false, "1111111"},
  };
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    lista->vExibirQtdeNegociadaMixProduto = true;
    TControl* const controles[] = {d.B_Adiciona, d.B_Altera, d.B_Exclui, d.btnCortarProdutoPedido,
                                   d.btnListaCortesProdutos, d.cxGridItens, d.btnCalcular};
    data::TQuery& pedido = *lista->MainTable;
    for (const CasoBotoes& c : casos) {
      host->Execute(std::string("UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = '") + c.calculo +
                    "', FORMA_FATURAMENTO = " + (*c.forma ? std::string("'") + c.forma + "'" : "NULL"));
      pedido.FieldByName("FECHADO").SetAsInteger(c.fechado);
      if (c.origem)
        pedido.FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").SetAsInteger(1);
      else
        pedido.FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").Clear();
      if (c.lacre)
        pedido.FieldByName("NUMERO_LACRE").SetAsString("L-77");
      else
        pedido.FieldByName("NUMERO_LACRE").Clear();
      pedido.FieldByName("MODO_EMBARQUE").SetAsInteger(c.modo_embarque);
      pedido.FieldByName("SITUACAO_PED").SetAsString(c.situacao);
      pedido.FieldByName("CONDICAO_PEDIDO").SetAsString(c.condicao);
      pedido.FieldByName("PEDIDO_REFATURADO").SetAsInteger(c.refaturado);
      // Away and back: the rules run as the current item changes.
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(c.expedido ? 202 : 201));
      for (TControl* k : controles) k->SetEnabled(c.antes);
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(c.expedido ? 201 : 202));
      std::string estado;
      for (TControl* k : controles) estado += k->Enabled() ? '1' : '0';
      EXPECT_EQ(estado, c.esperado) << c.nome;
    }
    pedido.FieldByName("FECHADO").SetAsInteger(0);
    Sai(user, f);
  });
  user.VerifyDone();
}

// ---- the hint of "Nº Itens" -------------------------------------------------------------------

// Over a cell of "Nº Itens" the hint shows once per row; anywhere else, or leaving the view,
// hides it and forgets the row.
TEST_F(ItensGradeTest, TheUnitsColumnHintShowsOncePerRow) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    TcxGridDBTableView& v = *d.cxGridItensDBTV;
    TcxHintStyleController& dica = *d.cxHintStyleController1;
    auto move = [&](bool celula, int registro, TcxGridDBColumn* coluna, int x) {
      ASSERT_TRUE(v.OnMouseMove);
      v.OnMouseMove(&v, TcxGridHitInfo{celula, registro, coluna}, x, 7);
    };
    move(true, 0, d.cxGridItensDBTVUNIDADES_VENDIDAS, 40);
    EXPECT_TRUE(dica.Showing());
    EXPECT_EQ(dica.HintText(), "Base de calculo para variação de preços por unidade vendida");
    EXPECT_EQ(dica.HintX(), 40);
    move(true, 0, d.cxGridItensDBTVUNIDADES_VENDIDAS, 45);
    EXPECT_EQ(dica.ShowCount(), 1);
    EXPECT_EQ(dica.HintX(), 40);
    move(true, 1, d.cxGridItensDBTVUNIDADES_VENDIDAS, 50);
    EXPECT_EQ(dica.ShowCount(), 2);
    move(true, 1, d.cxGridItensDBTVVALOR_UNITARIO, 60);
    EXPECT_FALSE(dica.Showing());
    // The row was forgotten: back over it, the hint shows again.
    move(true, 1, d.cxGridItensDBTVUNIDADES_VENDIDAS, 50);
    EXPECT_EQ(dica.ShowCount(), 3);
    ASSERT_TRUE(v.OnMouseLeave);
    v.OnMouseLeave(&v);
    EXPECT_FALSE(dica.Showing());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// ---- the cells' colours -----------------------------------------------------------------------

// A cancelled item is red even when cut; an item cut to nothing green; one priced below its
// minimum red, and the note shows, only for employees who may release prices and only while
// no item is being edited; the focused row white on dark blue.
TEST_F(ItensGradeTest, CellColoursMarkCancelledCutAndBelowMinimumItems) {
  host->Execute(
      "UPDATE TORVA_VEN.ITEM_PEDIDO SET ROTULO = 'CANCELADO', QUANTIDADE = 0, QUANTIDADE_CORTE = 3"
      " WHERE SEQUENCIAL_ITEM_PEDIDO = 202");
  // 203: cut to nothing; 204: picanha at 20 against its minimum of 25; 205: at its minimum.
  for (const char* valores : {"203, 2, 2, 1, 'U', 0, 4, 12.5, 4", "204, 2, 1, 1, 'U', 2, 2, 20, 0",
                              "205, 2, 1, 1, 'U', 2, 2, 25, 0"})
    host->Execute(std::string("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                              " SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE,"
                              " QUANTIDADE_ORIGINAL, VALOR_UNITARIO, QUANTIDADE_CORTE, EXPEDIDO) VALUES (") +
                  valores + ", 0)");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    TcxGridDBTableView& v = *d.cxGridItensDBTV;
    TcxGridDBColumn& coluna = *d.cxGridItensDBTVVALOR_UNITARIO;
    auto cor = [&](int sequencial) {
      const TcxCanvas c = v.CellColors(v.DataController().FindRecordIndexByKey(rtl::Variant(sequencial)), coluna);
      return ColorToString(c.Font.Color) + " on " + ColorToString(c.Brush.Color);
    };
    const std::string branco = ColorToString(clWindow);
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
    // The note stays once shown: the form's own showing may have shown it.
    d.vPERMITE_LIBERAR_PRECO_VENDA = false;
    d.pnlMensagemGrid->Hide();
    d.Itens->AtualizaPrecoMinimoItens(d);
    EXPECT_EQ(cor(201), ColorToString(clWhite) + " on " + ColorToString(RGB(10, 36, 106)));
    EXPECT_EQ(cor(202), ColorToString(clRed) + " on " + branco);
    EXPECT_EQ(cor(203), ColorToString(clGreen) + " on " + branco);
    EXPECT_EQ(cor(204), ColorToString(clBlack) + " on " + branco);
    EXPECT_FALSE(d.pnlMensagemGrid->Visible());

    d.vPERMITE_LIBERAR_PRECO_VENDA = true;
    d.Q_Item_Pedido->Edit();
    EXPECT_EQ(cor(204), ColorToString(clBlack) + " on " + branco);
    d.Q_Item_Pedido->Cancel();
    EXPECT_FALSE(d.pnlMensagemGrid->Visible());
    // The grid reads its rows again after the edit; the minimum prices are worked out anew.
    d.Itens->AtualizaPrecoMinimoItens(d);
    EXPECT_EQ(cor(205), ColorToString(clBlack) + " on " + branco);
    EXPECT_EQ(cor(204), ColorToString(clRed) + " on " + branco);
    EXPECT_TRUE(d.pnlMensagemGrid->Visible());
    EXPECT_EQ(d.cxGridItensDBTV->DataController().DisplayTexts(
                  v.DataController().FindRecordIndexByKey(rtl::Variant(204)), *d.cxGridItensDBTVPRECO_MINIMO),
              "25,0000");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// ---- the price release of an item -------------------------------------------------------------

struct CasoLiberacao {
  const char* nome;
  std::vector<std::pair<int, const char*>> liberacoes;  // TORVA_VEN.LIBERACAO_PRECO: id, item ("NULL": none)
  bool existente;          // the release form opens on release 902 to change it
};

// The item's hand-over to the price-release forms: with no release that fits (or only one bound
// to another item) a new release is prefilled from the order and the item; a release bound to
// the item wins over a general one and opens with the item's price as the released price.
// Either way the hand-over record is emptied again and nothing is written unless the user saves.
TEST_F(ItensGradeTest, PriceReleaseHandsTheItemToTheReleaseForms) {
  const CasoLiberacao casos[] = {
      {"nenhuma", {}, false},
      {"so_de_outro_item", {{903, "999"}}, false},
      {"geral_e_do_item", {{901, "NULL"}, {902, "201"}}, true},
  };
  for (const CasoLiberacao& c : casos) {
    SCOPED_TRACE(c.nome);
    host->Execute("DELETE FROM TORVA_VEN.LIBERACAO_PRECO");
    for (const auto& [id, item_liberado] : c.liberacoes) {
      host->Execute("INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                    " CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO,"
                    " DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO, VENDA_LIBERADA, USUARIO, SEQUENCIAL_ITEM_PEDIDO)"
                    " VALUES (" + std::to_string(id) + ", 1, 1, 1, 1, 2, 12.5, 11, TO_DATE('12/03/2026', 'DD/MM/YYYY'), 0, 1,"
                    " 'TESTE', " + item_liberado + ")");
    }
    const std::string antes = Um("SELECT COUNT(*) || '/' || SUM(PRECO_LIBERADO) FROM TORVA_VEN.LIBERACAO_PRECO");
    ScriptedUser user(app);
    Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
      bool aberto = false;
      user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& l) {
        aberto = true;
        auto& detalhe = dynamic_cast<release::TF_LiberacaoPrecoDetalhe&>(l.Form());
        ASSERT_EQ(detalhe.vLiberacaoTelaPedido.size(), 1u);
        const release::TLiberacaoTelaPedido& r = detalhe.vLiberacaoTelaPedido.front();
        EXPECT_DOUBLE_EQ(r.PRECO_LIBERADO, 12.5);
        data::TQuery& lib = *detalhe.MainTable;
        if (c.existente) {
          EXPECT_EQ(lib.State(), data::dsEdit);
          EXPECT_EQ(lib.FieldByName("ID_LIBERACAO_PRECO").AsInteger(), 902);
          for (double v : {r.CODIGO_CLIENTE, r.CODIGO_EMPRESA, r.CODIGO_PRODUTO, r.SEQUENCIAL_ITEM_PEDIDO,
                           r.SEQUENCIAL_TABELA_PRECO, r.NUMERO_TABELA, r.PESO_MINIMO_LIBERACAO})
            EXPECT_EQ(v, 0);
          EXPECT_EQ(r.CODIGO_CONDICAO_PAGAMENTO, "");
        } else {
          EXPECT_EQ(lib.State(), data::dsInsert);
          EXPECT_DOUBLE_EQ(r.CODIGO_CLIENTE, d.CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsFloat());
          EXPECT_DOUBLE_EQ(r.CODIGO_REPRESENTANTE, d.CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").AsFloat());
          EXPECT_EQ(r.CODIGO_EMPRESA, 1);
          EXPECT_EQ(r.SEQUENCIAL_TABELA_PRECO, 1);
          EXPECT_EQ(r.NUMERO_TABELA, 100);
          EXPECT_EQ(r.CODIGO_PRODUTO, 1002);
          EXPECT_EQ(r.SEQUENCIAL_ITEM_PEDIDO, 201);
          EXPECT_EQ(r.SEQUENCIAL_CONDICAO_PAGAMENTO, 1);
          EXPECT_EQ(r.DATA, rtl::EncodeDate(2026, 3, 12));
          // The order's quantity is negotiated per item: the item's 3 units.
          EXPECT_EQ(d.CampoPedido("TIPO_QTDE_NEGOCIADA").AsString(), "I");
          EXPECT_EQ(r.PESO_MINIMO_LIBERACAO, 3);
          EXPECT_EQ(lib.FieldByName("CODIGO_PRODUTO").AsInteger(), 1002);
          EXPECT_EQ(lib.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 201);
        }
        EXPECT_DOUBLE_EQ(lib.FieldByName("Preço Liberado").AsFloat(), 12.5);
        lib.Cancel();
        l.Click("B_Sair");
      });
      f.Click("btnLiberarPrecoVenda");
      EXPECT_TRUE(aberto);
      EXPECT_TRUE(release::F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.empty());
      EXPECT_TRUE(d.Q_Item_Pedido->Active());
      f.Click("B_Sair");
    });
    user.VerifyDone();
    EXPECT_EQ(Um("SELECT COUNT(*) || '/' || SUM(PRECO_LIBERADO) FROM TORVA_VEN.LIBERACAO_PRECO"), antes);
  }
}

// ---- "&Calcular" ------------------------------------------------------------------------------

// A mix order's items take their price list's minimum price as unit price; an item whose list
// gives no minimum keeps its prices. While the forecast quantity is not reached the user is
// asked first: No changes nothing, Yes sets the forecast to the items' total.
TEST_F(ItensGradeTest, CalcularGivesTheItemsTheirMinimumPrices) {
  host->Execute("UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 0 WHERE SEQUENCIAL_ITEM_PRECO = 13");
  // The order's table negotiates the quantity for the whole order.
  host->Execute("UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1"
                " WHERE SEQUENCIAL_TABELA_PRECO = 1");
  auto precos = [this] {
    std::string p;
    for (const char* item : {"201", "202"})
      p += (p.empty() ? "" : " ") +
           Um(std::string("SELECT SEQUENCIAL_ITEM_PEDIDO || '=' || VALOR_UNITARIO || '/' ||"
                          " NVL(TO_CHAR(VALOR_UNITARIO_MINIMO), '-') FROM TORVA_VEN.ITEM_PEDIDO"
                          " WHERE SEQUENCIAL_ITEM_PEDIDO = ") + item);
    return p;
  };
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_TRUE(lista->vExibirQtdeNegociadaMixProduto);
    EXPECT_TRUE(d.btnCalcular->Enabled());
    d.CampoPedido("RESTANTE_MIX_PRODUTO").SetAsFloat(5);
    const char* pergunta =
        "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e "
        "prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).";
    user.ExpectBox(pergunta, mrNo);
    f.Click("btnCalcular");
    EXPECT_EQ(precos(), "201=12.5/- 202=20/-");
    user.ExpectBox(pergunta, mrYes);
    f.Click("btnCalcular");
    // 3 units and 10 kg.
    EXPECT_EQ(d.CampoPedido("QUANTIDADE_PREVISTA").AsFloat(), 13);
    EXPECT_EQ(d.CampoPedido("RESTANTE_MIX_PRODUTO").AsFloat(), 0);
    EXPECT_EQ(Um("SELECT QUANTIDADE_PREVISTA FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), "13");
    EXPECT_EQ(precos(), "201=10/10 202=20/-");
    EXPECT_EQ(d.Q_Item_Pedido->RecordCount(), 2);
    // Disabled, its handler (run by a shortcut, say) does nothing.
    host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 11 WHERE SEQUENCIAL_ITEM_PEDIDO = 201");
    d.btnCalcular->SetEnabled(false);
    const std::string calculado = precos();
    d.btnCalcularClick(d.btnCalcular);
    EXPECT_EQ(precos(), calculado);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
