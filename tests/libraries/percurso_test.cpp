// The demo tour (scripts/demo/*.txt), as scripts/demo.sh --tour runs it: each script through
// erp-host on a demo database of its own, made on the tour's day, against the stand-in of the
// outside services; its "#> run" or "#> print" line says how the host calls it, its "#= " lines
// what the transcript must show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/libraries/percurso_fixture.h"

namespace orv::libraries::test {
namespace {

std::vector<std::string> Roteiros() {
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(ORV_DEMO_SCRIPTS))
    if (e.path().extension() == ".txt") nomes.push_back(e.path().stem().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

class PercursoTest : public PercursoFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(PercursoTest, TheTourScriptDoesWhatItsLinesSay) {
  const std::string roteiro = Tour(GetParam());
  std::ifstream in(roteiro);
  std::vector<std::string> como, vistos;
  for (std::string linha; std::getline(in, linha);) {
    if (linha.rfind("#> ", 0) == 0 && como.empty()) {
      std::istringstream palavras(linha.substr(3));
      for (std::string p; palavras >> p;) como.push_back(p);
    } else if (linha.rfind("#= ", 0) == 0) {
      vistos.push_back(linha.substr(3));
    }
  }
  ASSERT_GE(como.size(), 2u) << roteiro << " says nowhere how the host calls it";
  std::string comando;
  if (como[0] == "run") {
    ASSERT_EQ(como.size(), 5u) << roteiro;
    std::string senha = como[4];
    std::transform(senha.begin(), senha.end(), senha.begin(), [](unsigned char c) { return std::tolower(c); });
    comando = "printf '%s\\n' " + Palavra(senha + "-demo") + " | " + ORV_ERP_HOST + " run " + Palavra(db) + " --library " +
              (como[1] == "orvalis" ? ORV_LIB_ORVALIS : ORV_LIB_ORVALIS_2) + " --user " + como[4] +
              " --password-stdin --call " + como[2] + (como[3] == "modal" ? " --modal" : "") + " --script " + roteiro;
  } else {
    ASSERT_EQ(como[0], "print") << roteiro;
    // On a server the clerk prints, on his own logon.
    comando = std::string(db::OnServer() ? "printf 'vendas1-demo\\n' | " : "") + ORV_ERP_HOST + " print " + Palavra(db) +
              (db::OnServer() ? " --user VENDAS1 --password-stdin" : "") + " --library " + ORV_LIB_ORVALIS + " --export";
    for (std::size_t i = 1; i < como.size(); ++i) comando += " " + Palavra(como[i]);
    comando += " --pdf " + (dir / "tour.pdf").string();
  }
  int status = 0;
  // A screen's run plays in windows too in the tests' second round; a print has no window.
  const std::string out = como[0] == "run" ? Joga(comando, status) : Shell(comando, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("failure"), std::string::npos) << out;
  EXPECT_FALSE(vistos.empty()) << roteiro << " says nothing the transcript must show";
  for (const std::string& visto : vistos) EXPECT_NE(out.find(visto), std::string::npos) << visto << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Demo, PercursoTest, ::testing::ValuesIn(Roteiros()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The order of a client that demands its purchase-order number, typed on every tab of the
// order (the tour's order-entry script), saved as typed; the same client refused without it.
TEST_F(PercursoFixture, AnOrderOfAClientDemandingItsPurchaseOrderIsTypedOnEveryTabAndSaved) {
  RodaTour("1_pedido");
  EXPECT_EQ(Linhas("SELECT PEDIDO_CLIENTE || '|' || FECHADO || '|' || ID_SECAO_COMERCIAL || '|' || DESCONTO_PROMOCIONAL"
                   " || '|' || DESCONTO_DUPLICATA || '|' || CODIGO_MODALIDADE_FRETE || '|' || COBRAR_FRETE_VENDA || '|' ||"
                   " VALOR_FRETE || '|' || SEQUENCIAL_LOCAL_ENTREGA FROM TORVA_VEN.PEDIDO WHERE CODIGO_CLIENTE = 5"
                   " AND NUMERO_PEDIDO <> 1012"),
            "OC-7788|1|1|2|1.5|3|1|150|1\n");
  // The item: its client's codes, its note, a pallet of 6 reserved and a FIFO criterion.
  EXPECT_EQ(Linhas("SELECT I.QUANTIDADE || '|' || I.VALOR_UNITARIO || '|' || I.CODIGO_PRODUTO_CLIENTE || '|' ||"
                   " I.OBSERVACAO FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PEDIDO P"
                   " WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P.CODIGO_CLIENTE = 5 AND P.NUMERO_PEDIDO <> 1012"),
            "6|59.9|PIC-01|Cortar em pecas de 1 kg\n");
  EXPECT_EQ(Linhas("SELECT R.ID_PALLET || '|' || R.QUANTIDADE_RESERVADA || '|' || R.USUARIO_RESERVA"
                   " FROM TORVA_VEN.ITEM_RESERVA_PALLET R, TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PEDIDO P"
                   " WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
                   " AND P.CODIGO_CLIENTE = 5"),
            "1|6|VENDAS1\n");

  // "S/N" is no purchase-order number for this client: the save is refused until one is typed.
  int status = 0;
  const std::string out = Roda(TourMudado("1_pedido",
                                          [](const std::string& l, const std::string& antes) -> std::string {
                                            if (l == "type DBEdit12 OC-7788") return "type DBEdit12 S/N";
                                            // The save's answer, after the order's tabs.
                                            if (l == "answer Yes" && antes.ends_with("click B_Grava\n") &&
                                                antes.find("click tabComissao") != std::string::npos)
                                              return "answer OK\nclick Tab_LocalEntrega\ntype DBEdit12 OC-7789\n"
                                                     "leave\nclick B_Grava\nanswer Yes";
                                            return l;
                                          }),
                               status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("box [Error] \"Erro\": Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor "
                     "verifique! {OK} -> OK"),
            std::string::npos)
      << out;
  EXPECT_EQ(Linhas("SELECT PEDIDO_CLIENTE || '|' || FECHADO FROM TORVA_VEN.PEDIDO WHERE CODIGO_CLIENTE = 5"
                   " AND NUMERO_PEDIDO <> 1012 ORDER BY SEQUENCIAL_PEDIDO"),
            "OC-7788|1\nOC-7789|1\n");
}

// A new order of Bom Preco (entity code 101) with its first item: the header up to the item
// form, then the item, back on the order. category: the category typed over the default.
std::string NovoPedidoBomPreco(const std::string& categoria, const std::string& quantidade = "4") {
  return "form F_DigitacaoPedido\nclick B_Novo\nform F_DigitacaoPedidoDetalhe\ntype DBEdit1 110\nleave\n"
         "type DBEdit4 101\nleave\ntype DBEdit3 " + categoria + "\nleave\ntype DBEdit6 28DD\nleave\n"
         "form F_DigitacaoPedidoDetalheProduto\ntype Codigo_Produto 1002\nleave\ntype DBEdit2 " + quantidade +
         "\nleave\ntype DBEdit3 39,90\nleave\nclick B_Sair\n";
}

// A sale delivered on another client's behalf is closed with its remittance client; an
// indirect export is saved with its port of origin.
TEST_F(PercursoFixture, ARemittanceOrderIsClosedAndAnIndirectExportTakesItsPort) {
  int status = 0;
  std::string out = Roda(NovoPedidoBomPreco("6") +
                             "click tabRemessaContaOrdem\ntype DBEdit15 2\nleave\n"
                             "type DBMemo_ObservacaoRemessa Entregar na filial de Campinas\nshow tabRemessaContaOrdem\n"
                             "click B_FecharPedido\nclick B_Sair\n",
                         status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("DBText_ClienteRemessa: TDBText \"Acougue Central\""), std::string::npos) << out;
  EXPECT_EQ(Linhas("SELECT CODIGO_CLIENTE_REMESSA || '|' || FECHADO FROM TORVA_VEN.PEDIDO"
                   " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 6"),
            "2|1\n");

  out = Roda(NovoPedidoBomPreco("5") + "click Tab_Exp\ntype DBEdit14 1\nleave\nshow Tab_Exp\nclick B_Grava\nanswer No\n"
                                       "click B_Sair\n",
             status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("DBText_Porto: TDBText \"Porto de Santos\""), std::string::npos) << out;
  EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PORTO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 5"), "1\n");
}

// The network's stores chosen in the stores dialog, and the item's quantity typed into the
// distribution grid, store by store.
TEST_F(PercursoFixture, TheNetworkStoresDialogAndTheDistributionGrid) {
  int status = 0;
  const std::string out =
      Roda("form F_DigitacaoPedido\nclick B_Novo\nform F_DigitacaoPedidoDetalhe\ntype DBEdit1 110\nleave\n"
           "type DBEdit4 105\nleave\nclick b_secao\nform F_PesquisaGlobal5\ntype Word_Search Acougue\nkey Enter\n"
           "type DBEdit6 28DD\nleave\nclick B_Adiciona\nform F_DigitacaoPedidoDetalheProduto\n"
           "type Codigo_Produto 1002\nleave\ntype DBEdit2 6\nleave\ntype edtItemPedidoCliente 1\n"
           "type edtCodigoProdutoCliente HB-01\ntype DBEdit3 39,90\nleave\nclick B_Sair\n"
           "check ckbDistribuicaoRede\nclick tabDistribuicaoRede\nclick btnDestinos\n"
           "form F_DigitacaoPedidoDetalhesRedeLojas\nshow cxGridRedesLojas\ncell cxGridRedesLojasDBTV 1 SELECIONADO\n"
           "cell cxGridRedesLojasDBTV 2 SELECIONADO\nclick B_Adicionar\n"
           "cell cxGridDistribuicaoRedeDBBTV 0 cxGridDistribuicaoRedeDBBTVQUANTIDADE_1\n"
           "type cxGridDistribuicaoRedeDBBTV 4\nkey Enter\ntype cxGridDistribuicaoRedeDBBTV 2\nkey Enter\n"
           "show tabDistribuicaoRede\nclick Tab_LocalEntrega\ntype DBEdit12 OC-9001\nleave\n"
           "click B_Grava\nanswer No\nclick B_Sair\n",
           status);
  ASSERT_EQ(status, 0) << out;
  // The head office and its two stores are offered.
  for (const char* loja : {"| 5 | 66.777.888/0001-06 | Boa Compra |", "| 6 | 66.777.888/0002-89 | Boa Compra Loja Norte |",
                           "| 7 | 66.777.888/0003-60 | Boa Compra Loja Campinas |"})
    EXPECT_NE(out.find(loja), std::string::npos) << loja << "\n" << out;
  EXPECT_NE(out.find("| 1002 | HAMBURGUER BOVINO CX 12 UN | 6 |"), std::string::npos) << out;
  EXPECT_NE(out.find("| 6,000 | 4,000 | 2,000 |"), std::string::npos) << out;
  EXPECT_EQ(Linhas("SELECT D.CODIGO_CLIENTE_1 || '|' || D.QUANTIDADE_1 || '|' || D.CODIGO_CLIENTE_2 || '|' ||"
                   " D.QUANTIDADE_2 || '|' || P.DISTRIBUICAO_REDE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D,"
                   " TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PEDIDO P WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO"
                   " AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO <> 1012"),
            "6|4|7|2|1\n");
}

// The demo's print is clean: every product has its tax set-up for the client's state, so no
// order carries the cadastral notice nor an item its mark; 1001's observations come in their
// order below its items.
TEST_F(PercursoFixture, TheDemoPrintShowsEachOrdersObservationsAndNoCadastralNotice) {
  const std::string out = RodaTour("9_impressao");
  const std::string previa = Depois(out, "preview ppViewer1 page 1 of ");
  ASSERT_FALSE(previa.empty()) << out;
  EXPECT_EQ(previa.find("Divergência"), std::string::npos) << previa;
  EXPECT_EQ(previa.find(" | *\n"), std::string::npos) << previa;
  std::size_t em = 0;
  for (const char* t : {"Número Pedido: | 1001", "TOTAL", "Observações", "PEDIDO: Cliente pede entrega antes das 10h",
                        "EXPEDIÇÃO: Descarregar na doca 2", "FATURAMENTO: Informar o pedido de compra OC-5521 na nota",
                        "Número Pedido: | 1002"}) {
    const std::size_t achou = previa.find(t, em);
    ASSERT_NE(achou, std::string::npos) << t << "\n" << previa;
    em = achou;
  }
}

// Prices typed into the bulk sheet are released row by row; one beyond the user's range is
// refused with its box and the row stays until a price the user may release.
TEST_F(PercursoFixture, TheBulkSheetReleasesTypedPricesWithinTheUsersRanges) {
  RodaTour("2_liberacao");
  EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || PRECO_ANTERIOR || '|' || PRECO_LIBERADO || '|' ||"
                   " LIBERADO_PRECO_FORA_ALCADA || '|' || USUARIO FROM TORVA_VEN.LIBERACAO_PRECO"
                   " WHERE CODIGO_CLIENTE = 1 AND SEQUENCIAL_PRODUTO IN (1, 2) ORDER BY 1"),
            "1|59.9|57.5|0|VENDAS1\n2|39.9|38.5|0|VENDAS1\n");
  int status = 0;
  const std::string out = Roda("form F_DigitacaoPedido\nclick B_LiberacaoPreco\nform F_LiberacaoPreco\nclick SpeedButton1\n"
             "form F_LiberacaoPrecoProduto\ntype NumEdit2 101\nleave\nclick b_execute\n"
             "cell DTVProduto 1 DTVProdutoPRECO_LIBERADO\ntype DTVProduto 30\nkey Up\nanswer OK\n"
             "# the row stays as typed until a price the user may release\nshow cxGrid3\n"
             "cell DTVProduto 1 DTVProdutoPRECO_LIBERADO\ntype DTVProduto 39,90\nkey Up\n"
             "click B_Sair\nclick B_Sair\nclick B_Sair\n",
             status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Usuário não tem permissão de liberação de preço de R$ 30,0000 {OK} -> OK"), std::string::npos) << out;
  EXPECT_NE(out.find("| 1002 | HAMBURGUER BOVINO CX 12 UN | 0,000 | 39,90 | 30,00 |"), std::string::npos) << out;
  EXPECT_EQ(Linhas("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE CODIGO_CLIENTE = 1 AND SEQUENCIAL_PRODUTO = 2"),
            "39.9\n");
}

// The overdue client's order goes on a load list, and the load list to dispatch although the
// registry could not check an order, each with GERENTE1's approval by the demo's password,
// the host handing over its own database; a wrong password approves nothing.
TEST_F(PercursoFixture, BothSecondUserLoginsApproveWithTheDemosPassword) {
  std::string out = RodaTour("4_romaneio");
  EXPECT_EQ(Linhas("SELECT P.NUMERO_PEDIDO || '|' || P.USUARIO_INCLUSAO_ROMANEIO || '|' || R.EXPEDIDO FROM TORVA_VEN.PEDIDO P,"
                   " TORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND R.SEQUENCIAL_ROMANEIO = 3"
                   " ORDER BY P.ORDEM_CARREGAMENTO"),
            "1008|VENDAS1|1\n3001|GERENTE1|1\n");
  EXPECT_EQ(out.find("Senha e usuário não combinam"), std::string::npos) << out;

  // The first approval with a wrong password, then cancelled; the dispatch goes on. Load list
  // 3 is taken back from dispatch first: a dispatched one takes no order.
  Linhas("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0 WHERE SEQUENCIAL_ROMANEIO = 3");
  int status = 0;
  out = Roda(TourMudado("4_romaneio",
                        [](const std::string& l, const std::string& antes) -> std::string {
                          if (antes.find("click b_enviar") != std::string::npos) return l;
                          if (l == "type Senha gerente1-demo") return "type Senha errada\nclick B_OK\nanswer OK\nclick B_Cancela";
                          return l == "click B_OK" ? std::string() : l;
                        }),
             status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("box [Error] \"Erro\": Senha e usuário não combinam ! {OK} -> OK"), std::string::npos) << out;
  // The second run's order (number 3002) stayed off the load list.
  EXPECT_EQ(Linhas("SELECT NUMERO_PEDIDO || '|' || NVL(TO_CHAR(SEQUENCIAL_ROMANEIO), '-') FROM TORVA_VEN.PEDIDO"
                   " WHERE CODIGO_CLIENTE = 12 ORDER BY 1"),
            "3001|3\n3002|-\n");
  EXPECT_EQ(Linhas("SELECT EXPEDIDO FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 3"), "1\n");
}

// The order the registry could not check, enabled by GERENTE1 with a reason recorded under
// that user's name.
TEST_F(PercursoFixture, AnOrderTheRegistryCouldNotCheckIsEnabledByASecondUser) {
  RodaTour("6_sefaz");
  EXPECT_EQ(Linhas("SELECT SITUACAO_SINTEGRA FROM TORVA_VEN.PEDIDO WHERE CODIGO_CLIENTE = 13 AND NUMERO_PEDIDO = 3001"), "F\n");
  EXPECT_EQ(Linhas("SELECT USUARIO || '|' || HISTORICO FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 13"
                   " ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE"),
            "VENDAS1|Consulta Automática Sefaz\nGERENTE1|Cadastro conferido por telefone com o cliente\n");
}

// The stock screen, modeless: a changed delivery date takes effect only when the automatic
// refresh searches again, 45 seconds on.
TEST_F(PercursoFixture, TheModelessStockScreenIsRefreshedByItsTimer) {
  int status = 0;
  const std::string out = Roda("form F_ConsultaEstoqueVendas\nclick B_LigaTimer\ntype cxDataEntrega 20/12/2026\nleave\n"
                               "wait 44.9\nshow grdPedidos\nwait 0.1\nshow grdPedidos\n",
                               status, ORV_LIB_ORVALIS_2, "Ex_F_ConsultaEstoqueVendas", false);
  ASSERT_EQ(status, 0) << out;
  const std::string antes = Depois(out, "form F_ConsultaEstoqueVendas (now) grdPedidos");
  const std::string depois = Depois(antes.substr(1), "form F_ConsultaEstoqueVendas (now) grdPedidos");
  const std::string primeira = antes.substr(0, antes.size() - depois.size());
  EXPECT_NE(primeira.find("| 1001 |  | 1 | Bom Preco |"), std::string::npos) << out;
  EXPECT_NE(depois.find("| 1003 |  | 3 | Churrascaria da Maria |"), std::string::npos) << out;
  EXPECT_EQ(depois.find("| 1001 |"), std::string::npos) << depois;
  EXPECT_NE(out.find("form F_ConsultaEstoqueVendas (modeless)"), std::string::npos) << out;
}

// The zone category checks the client's SUFRAMA registration: a valid one gives its region's
// discount on the discounts tab, an expired one refuses the order at its first item.
TEST_F(PercursoFixture, TheSuframaRegistrationGivesItsDiscountOrRefusesTheOrder) {
  const auto pedido = [](const char* cliente) {
    return std::string("form F_DigitacaoPedido\nclick B_Novo\nform F_DigitacaoPedidoDetalhe\ntype DBEdit1 110\nleave\n"
                       "type DBEdit4 ") + cliente + "\nleave\ntype DBEdit3 7\nleave\ntype DBEdit6 28DD\nleave\n";
  };
  int status = 0;
  std::string out = Roda(pedido("109") + "form F_DigitacaoPedidoDetalheProduto\ntype Codigo_Produto 1002\nleave\n"
                                         "type DBEdit2 4\nleave\ntype DBEdit3 39,90\nleave\nclick B_Sair\n"
                                         "show TabSheet1\nclick B_Grava\nanswer No\nclick B_Sair\n",
                         status);
  ASSERT_EQ(status, 0) << out;
  for (const char* visto : {"DBEdit7: TDBEdit = \"7,000000\" [disabled]", "lbSuframa: TLabel \"* Desconto referênte ao Suframa\""})
    EXPECT_NE(out.find(visto), std::string::npos) << visto << "\n" << out;
  EXPECT_EQ(Linhas("SELECT DESCONTO_PROMOCIONAL FROM TORVA_VEN.PEDIDO WHERE CODIGO_CLIENTE = 9"), "7\n");

  out = Roda(pedido("111") + "answer OK\nclick B_Sair\nanswer No\nclick B_Sair\n", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("A data de validade SUFRAMA deste cliente venceu dia 19/11/2026!"), std::string::npos) << out;
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE CODIGO_CLIENTE = 11"), "0\n");
}

// Marchante Silva's two orders of yesterday: together they are refused, one alone starts a
// load list of its own, and that load list takes no second marchant order.
TEST_F(PercursoFixture, EveryMarchantOrderGetsALoadListOfItsOwn) {
  int status = 0;
  const std::string out =
      Roda("form F_DigitacaoPedido\nselect ComboPeriodo Periodo Personalizado\ntype Data 18/12/2026\n"
           "type DataFinal 18/12/2026\nleave\nclick B_Carregamento\nform F_AdicionaPedidoRomaneioCarregamento\n"
           "click b_Adiciona_Todos\nanswer OK\ncell DBGrid1 0\nclick b_Adiciona\nanswer Yes\n"
           "cell DBGrid1 0\nclick b_Adiciona\nanswer OK\nclick b_enviar\nclick B_Sair\nclick B_Sair\n",
           status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("box [Error] \"Erro\":  É necessário criar um Romaneio para cada Pedido de Representante do tipo "
                     "Marchant !  {OK} -> OK"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("box [Information] \"Informação\": O Romaneio já possui um represente Marchant. Crie um novo "
                     "Romaneio!!  {OK} -> OK"),
            std::string::npos)
      << out;
  EXPECT_EQ(Linhas("SELECT NUMERO_PEDIDO || '|' || NVL(TO_CHAR(SEQUENCIAL_ROMANEIO), '-') FROM TORVA_VEN.PEDIDO"
                   " WHERE CODIGO_CLIENTE = 15 ORDER BY 1"),
            "1010|10\n1011|-\n");
}

// The FIFO campaign offered on table 40 by the representative: costela on such an order opens
// the campaign's panel, and the campaign is chosen from its search.
TEST_F(PercursoFixture, ACampaignOfTheOrdersTableAndRepresentativeIsOfferedOnItsProduct) {
  int status = 0;
  const std::string out =
      Roda("form F_DigitacaoPedido\nclick B_Novo\nform F_DigitacaoPedidoDetalhe\ntype DBEdit1 110\nleave\n"
           "type DBEdit4 106\nleave\ntype DBEdit5 40\nleave\ntype DBEdit6 28DD\nleave\n"
           "form F_DigitacaoPedidoDetalheProduto\ntype Codigo_Produto 1003\nleave\nclick B_Campanha\n"
           "form F_PesquisaGlobal5\nclick B_OK\nshow PnlItemPedidoCampanhaFIFO\nclick B_Sair\nclick B_Sair\n"
           "click B_Sair\n",
           status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("F_PesquisaGlobal5: TF_PesquisaGlobal5 \"Pesquisa Campanha FIFO\""), std::string::npos) << out;
  EXPECT_NE(out.find("| [1] | Queima Costela | 17/12/2026 | 24/12/2026 |"), std::string::npos) << out;
  const std::string painel = Depois(out, "(now) PnlItemPedidoCampanhaFIFO");
  EXPECT_NE(painel.find("edtI_CamanhaFIFO: TDBEdit = \"1\""), std::string::npos) << out;
  EXPECT_NE(painel.find("DBText13: TDBText \"Queima Costela\""), std::string::npos) << out;
}

}  // namespace
}  // namespace orv::libraries::test
