// The built libraries as the host sees them: only their exports are visible, two of them in
// one process share nothing, and erp-host runs them end to end.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "erp/database/database.h"
#include "tests/libraries/erp_host_fixture.h"
#include "tests/erp/reference_db.h"

namespace {

using orv::libraries::test::ErpHostRun;
using orv::libraries::test::Shell;
using orv::libraries::test::EmDuasRodadas;
using orv::libraries::test::Palavra;

std::set<std::string> DynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  const std::string out = Shell("nm -D --defined-only " + library);
  std::size_t pos = 0;
  for (std::size_t end; (end = out.find('\n', pos)) != std::string::npos; pos = end + 1) {
    const std::string line = out.substr(pos, end - pos);
    const auto last = line.rfind(' ');
    if (last != std::string::npos) names.insert(line.substr(last + 1));
  }
  return names;
}

TEST(LibrariesTest, LinkedWithFullRelro) {
  for (const char* library : {ORV_LIB_ORVALIS, ORV_LIB_ORVALIS_2}) {
    EXPECT_NE(Shell(std::string("readelf -lW ") + library).find("GNU_RELRO"), std::string::npos) << library;
    const std::string dynamic = Shell(std::string("readelf -dW ") + library);
    EXPECT_TRUE(dynamic.find("BIND_NOW") != std::string::npos || dynamic.find("Flags: NOW") != std::string::npos)
        << library << "\n" << dynamic;
  }
}

TEST(LibrariesTest, OnlyTheExportsAreVisible) {
  EXPECT_EQ(DynamicSymbols(ORV_LIB_ORVALIS),
            (std::set<std::string>{"DBSync", "LibExit", "Ex_F_DigitacaoPedido", "LibLastError", "LibSetFrontEnd", "LibSetWindowFrontEnd",
                                   "ex_impressao_certificado_sanitario_avulso_grendal",
                                   "ex_impressao_guia_transito_avulso_grendal",
                                   "ex_impressao_certificado_sanitario_lorquin",
                                   // the two-layout family
                                   "ex_impressao_certificado_sanitario_calvex", "ex_impressao_guia_transito_calvex",
                                   "ex_impressao_certificado_sanitario_calvex_ombrel",
                                   "ex_impressao_guia_transito_calvex_ombrel",
                                   "ex_ImpressaoCertificadoSanitarioCalvexVaruk", "ex_ImpressaoGuiaTransitoCalvexVaruk",
                                   "ex_impressao_certificado_sanitario_calvex_siltara",
                                   "ex_impressao_certificado_sanitario_quiloz",
                                   "ex_impressao_certificado_sanitario_vesmor", "ex_impressao_guia_transito_fostim",
                                   // the transit guides
                                   "ex_impressao_guia_transito_lorquinnorte",
                                   "ex_impressao_guia_transito_grendaldal",
                                   "ex_impressao_guia_transito_ruvenda",
                                   "ex_impressao_guia_transito_trevano",
                                   "ex_impressao_guia_transito_zanfor",
                                   "ex_impressao_guia_transito_zanfor_lestra",
                                   // certificates of the LorquinNorte, Grendal, Zanfor and Taskor plants, Lorquin guide
                                   "ex_impressao_certificado_sanitario_lorquinnorte",
                                   "ex_impressao_certificado_sanitario_grendal",
                                   "ex_impressao_certificado_sanitario_zanfor",
                                   "ex_impressao_certificado_sanitario_zanfor_lestra",
                                   "ex_impressao_certificado_sanitario_taskor",
                                   "ex_impressao_guia_transito_lorquin",
                                   // the lot-marking family
                                   "ex_impressao_certificado_sanitario_pintok", "ex_ImpressaoGuiaTransitoPintok",
                                   "ex_impressao_certificado_sanitario_ontrel", "ex_impressao_guia_transito_ontrel",
                                   "ex_impressao_certificado_sanitario_pemrak", "ex_impressao_guia_transito_pemrak",
                                   "ex_impressao_certificado_sanitario_dovrel", "ex_impressao_guia_transito_dovrel",
                                   "ex_ImpressaoGuiaTransitoBelquin", "ex_impressao_guia_transito_belquin_murtava",
                                   "ex_impressao_guia_transito_varuk", "ex_impressao_certificado_sanitario_sorvim",
                                   "ex_impressao_guia_transito_sorvim"}));
  EXPECT_EQ(DynamicSymbols(ORV_LIB_ORVALIS_2), (std::set<std::string>{"DBSync", "LibExit", "Ex_F_ConsultaEstoqueVendas",
                                                                     "LibLastError", "LibSetFrontEnd", "LibSetWindowFrontEnd"}));
}

struct Library {
  explicit Library(const char* path, const char* screen_export) {
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    db_sync = reinterpret_cast<int (*)(void*, orv_db_handle*, void*)>(dlsym(handle, "DBSync"));
    lib_exit = reinterpret_cast<int (*)()>(dlsym(handle, "LibExit"));
    screen = reinterpret_cast<int (*)(void*, int)>(dlsym(handle, screen_export));
    last_error = reinterpret_cast<const char* (*)()>(dlsym(handle, "LibLastError"));
    set_front_end = reinterpret_cast<int (*)(const char*, void (*)(const char*, void*), void*)>(
        dlsym(handle, "LibSetFrontEnd"));
  }
  ~Library() {
    if (handle != nullptr) dlclose(handle);
  }
  void* handle;
  int (*db_sync)(void*, orv_db_handle*, void*) = nullptr;
  int (*lib_exit)() = nullptr;
  int (*screen)(void*, int) = nullptr;
  const char* (*last_error)() = nullptr;
  int (*set_front_end)(const char*, void (*)(const char*, void*), void*) = nullptr;
};

void Collect(const char* line, void* context) { static_cast<std::string*>(context)->append(line).append("\n"); }

TEST(LibrariesTest, AnEmptyScriptHasNoActionsAndAMissingOneIsRefused) {
  Library a(ORV_LIB_ORVALIS, "Ex_F_DigitacaoPedido");
  ASSERT_NE(a.handle, nullptr) << dlerror();
  const std::string vazio = (std::filesystem::temp_directory_path() / ("orv_vazio_" + std::to_string(getpid()))).string();
  std::ofstream{vazio};
  EXPECT_EQ(a.set_front_end(vazio.c_str(), nullptr, nullptr), 0) << a.last_error();
  std::filesystem::remove(vazio);
  EXPECT_EQ(a.set_front_end(vazio.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(std::string(a.last_error()), "cannot read the script " + vazio + " (No such file or directory)");
}

TEST(LibrariesTest, TwoLibrariesInOneProcessKeepTheirOwnState) {
  orv::erp::InstallDatabaseSide();
  auto host = orv::erp::test::NovoBanco(false);
  Library a(ORV_LIB_ORVALIS, "Ex_F_DigitacaoPedido");
  Library b(ORV_LIB_ORVALIS_2, "Ex_F_ConsultaEstoqueVendas");
  ASSERT_NE(a.handle, nullptr) << dlerror();
  ASSERT_NE(b.handle, nullptr);
  ASSERT_NE(a.db_sync, b.db_sync);
  std::string seen_a, seen_b;
  ASSERT_EQ(a.set_front_end(nullptr, Collect, &seen_a), 0);
  ASSERT_EQ(b.set_front_end(nullptr, Collect, &seen_b), 0);
  host->Execute("insert into torva.torva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
  ASSERT_EQ(a.db_sync(nullptr, host->handle(), nullptr), 0) << a.last_error();
  ASSERT_EQ(b.db_sync(nullptr, host->handle(), nullptr), 0) << b.last_error();
  // A modal screen without a user fails in a, and only a knows of it.
  EXPECT_EQ(a.screen(nullptr, 1), 1);
  EXPECT_NE(std::string(a.last_error()).find("F_DigitacaoPedido"), std::string::npos) << a.last_error();
  EXPECT_EQ(b.screen(nullptr, 0), 0);
  EXPECT_STREQ(b.last_error(), "");
  EXPECT_NE(std::string(a.last_error()), "");
  EXPECT_NE(seen_a.find("form F_DigitacaoPedido (modal)"), std::string::npos);
  EXPECT_EQ(seen_a.find("F_ConsultaEstoqueVendas"), std::string::npos);
  EXPECT_NE(seen_b.find("form F_ConsultaEstoqueVendas (modeless)"), std::string::npos);
  // Ending one leaves the other bound.
  EXPECT_EQ(a.lib_exit(), 0);
  EXPECT_EQ(b.screen(nullptr, 0), 0) << b.last_error();
  EXPECT_EQ(b.lib_exit(), 0);
}

TEST_F(ErpHostRun, BothLibrariesEndToEnd) {
  // The user searches today's orders, looks at the list and closes it.
  const std::string script =
      Script("# the user searches and closes the screen\nform F_DigitacaoPedido\nclick B_Localiza\nshow\nclick B_Sair\n");
  int status = 0;
  std::string out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                            " --user VENDAS1 --language 2 --handover 'USER NAME=VENDAS1' --handover PASSWORD=segredo-do-host"
                            " --call Ex_F_DigitacaoPedido --modal --script " + script,
                        &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("DBSync\n"
                      "call Ex_F_DigitacaoPedido (modal)\n"
                      "form F_DigitacaoPedido (modal)\n"
                      "  F_DigitacaoPedido: TF_DigitacaoPedido \"Digitação Pedido Venda\" [modal]\n",
                      0),
            0u)
      << out;
  const std::string agora = out.substr(std::min(out.size(), out.find("form F_DigitacaoPedido (now)")));
  for (const char* visto : {"| 1001 | Pendente |", "| 1005 | Faturado |", "| 6 Pedidos |"})
    EXPECT_NE(agora.find(visto), std::string::npos) << visto << "\n" << out;
  EXPECT_EQ(out.substr(out.size() - 8), "LibExit\n");
  EXPECT_EQ(out.find("segredo"), std::string::npos);

  // The stock screen, modal: the user searches the demo's stock, looks at it and closes it.
  out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS_2 +
                " --user VENDAS1 --call Ex_F_ConsultaEstoqueVendas --modal --script " +
                Script("form F_ConsultaEstoqueVendas\nclick B_Localiza\nshow\nclick B_Sair\n"),
            &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("DBSync\n"
                      "call Ex_F_ConsultaEstoqueVendas (modal)\n"
                      "form F_ConsultaEstoqueVendas (modal)\n"
                      "  F_ConsultaEstoqueVendas: TF_ConsultaEstoqueVendas \"Consulta de Estoque\" [modal]\n",
                      0),
            0u)
      << out;
  const std::string estoque = out.substr(std::min(out.size(), out.find("form F_ConsultaEstoqueVendas (now)")));
  // The demo's warehouse 1 and what today's open orders reserve: the picanha of company 1
  // (144 kg in 120 boxes; orders 1001 and 1003 reserve 23.6 + 9.68 kg, 20 + 8 boxes), and its
  // orders under it.
  for (const char* visto : {"Memo1: TMemo = \"1\"", "- Família: BOVINOS",
                            "| 1001 | PICANHA BOVINA RESFRIADA | 144.000 | KG | 120 | 33.280 | KG | 28 |",
                            "| 1003 | COSTELA BOVINA CONGELADA |", "| 1002 | HAMBURGUER BOVINO CX 12 UN |",
                            "| 1001 |  | 1 | Bom Preco |", "| 1003 |  | 3 | Churrascaria da Maria |"})
    EXPECT_NE(estoque.find(visto), std::string::npos) << visto << "\n" << out;
  EXPECT_EQ(out.substr(out.size() - 8), "LibExit\n");
  // Modeless: the screen shows (searched at its show) and stays open until the library ends.
  out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS_2 +
                " --user VENDAS1 --call Ex_F_ConsultaEstoqueVendas",
            &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("form F_ConsultaEstoqueVendas (modeless)"), std::string::npos) << out;
  EXPECT_NE(out.find("| 1001 | PICANHA BOVINA RESFRIADA | 144.000 | KG | 120 |"), std::string::npos) << out;
}

// The release subsystem's windows from the order list, as a salesman of the demo uses them: a
// price release created and saved (the transcript shows the record form's table price and the
// new row in the list, the database holds it), a credit-limit request, and the bulk sheet with
// its header chosen and its standard products listed.
TEST_F(ErpHostRun, ThePriceReleaseListAndTheCreditRequestsFromTheOrderList) {
  const std::string script = Script(
      "form F_DigitacaoPedido\n"
      "click B_LiberacaoPreco\n"
      "form F_LiberacaoPreco\n"
      "click B_Novo\n"
      "form F_LiberacaoPrecoDetalhe\n"
      "type DBEdit2 1001\n"
      "leave\n"
      "type DBEdit4 58.5\n"
      "leave\n"
      "show\n"
      "click B_Grava\n"
      "show\n"
      "click SpeedButton1\n"
      "form F_LiberacaoPrecoProduto\n"
      "type NumEdit2 101\n"
      "leave\n"
      "click b_execute\n"
      "show\n"
      "click B_Sair\n"
      "click B_Sair\n"
      "click B_SolicitaLimiteCredito\n"
      "form F_Solicita_Alteracao_Limite_Credito\n"
      "click B_Novo\n"
      "form F_Solicita_Alteracao_Limite_Credito_Detalhe\n"
      "type DBE_Codigo 1\n"
      "leave\n"
      "type DBE_LimiteSolicitado 25000\n"
      "type DBM_Motivo Compras de fim de ano\n"
      "click B_Grava\n"
      "show\n"
      "click B_Sair\n"
      "click B_Sair\n");
  int status = 0;
  const std::string out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                                    " --user VENDAS1 --call Ex_F_DigitacaoPedido --modal --script " + script,
                                &status);
  ASSERT_EQ(status, 0) << out;
  auto depois = [&out](const std::string& marca) {
    const std::size_t at = out.find(marca);
    return at == std::string::npos ? std::string() : out.substr(at);
  };
  const std::string detalhe = depois("form F_LiberacaoPrecoDetalhe (now)");
  for (const char* visto : {"DBText1: TDBText \"Bom Preco\"", "DBText2: TDBText \"PICANHA BOVINA RESFRIADA\"",
                            "DBText4: TDBText \"59.9000\"", "DBEdit4: TDBEdit = \"58.5000\""})
    EXPECT_NE(detalhe.find(visto), std::string::npos) << visto << "\n" << out;
  EXPECT_NE(depois("form F_LiberacaoPreco (now)").find("| Bom Preco | PICANHA BOVINA RESFRIADA | 59.9000 | 58.5000 |"),
            std::string::npos)
      << out;
  const std::string planilha = depois("form F_LiberacaoPrecoProduto (now)");
  for (const char* visto : {"Label5: TLabel \"Bom Preco\"", "NumEdit3: TEdit = \"10\"",
                            "| 1001 | PICANHA BOVINA RESFRIADA |", "| 1002 | HAMBURGUER BOVINO CX 12 UN |"})
    EXPECT_NE(planilha.find(visto), std::string::npos) << visto << "\n" << out;
  EXPECT_NE(depois("form F_Solicita_Alteracao_Limite_Credito (now)")
                .find("| Supermercado Bom Preco Ltda |"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("failure"), std::string::npos) << out;

  const std::string linhas =
      Shell(std::string(ORV_ERP_HOST) + " sql " + orv::libraries::test::Palavra(db) +
                " \"SELECT CODIGO_EMPRESA || '/' || CODIGO_CLIENTE || '/' || PRECO_ANTERIOR || '/' || PRECO_LIBERADO"
                " || '/' || USUARIO FROM TORVA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_PRODUTO = 1\""
                " \"SELECT ORIGEM || '/' || SITUACAO || '/' || VALOR_SOLICITADO || '/' || MOTIVO"
                " FROM TORVA_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = 1\"",
            &status);
  EXPECT_EQ(status, 0) << linhas;
  EXPECT_NE(linhas.find("1/1/59.9/58.5/VENDAS1"), std::string::npos) << linhas;
  EXPECT_NE(linhas.find("MA/P/25000/Compras de fim de ano"), std::string::npos) << linhas;
}

// A salesman opens the order list, creates an order whose header the defaults of its client
// complete, adds its first item through the item form (the product found by a search, then a
// quantity and a price), sees it in the order's grid, saves the order, and later closes and
// reopens it; an order whose category was removed is refused with its message and nothing is
// written.
TEST_F(ErpHostRun, OrderDetailEndToEnd) {
  const std::string run = std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                          " --user VENDAS1 --call Ex_F_DigitacaoPedido --modal --script ";
  auto sql = [&](const std::string& statement) {
    return Shell(std::string(ORV_ERP_HOST) + " sql " + orv::libraries::test::Palavra(db) + " \"" + statement + "\"");
  };
  int status = 0;
  // Creating and saving.
  std::string out = Shell(run + Script("form F_DigitacaoPedido\n"
                                       "click B_Novo\n"
                                       "form F_DigitacaoPedidoDetalhe\n"
                                       "# the agent (the salesman's own), then the client: its defaults follow\n"
                                       "type DBEdit1 110\nleave\n"
                                       "type DBEdit4 101\nleave\n"
                                       "show\n"
                                       "# the proposed condition confirmed completes the header: the first item is asked for\n"
                                       "type DBEdit6 28DD\nleave\n"
                                       "form F_DigitacaoPedidoDetalheProduto\n"
                                       "key F3\n"
                                       "form F_PesquisaGlobal5\n"
                                       "type Word_Search HAMB\nkey Enter\n"
                                       "show\n"
                                       "type DBEdit2 10\nleave\n"
                                       "# a price on a new item saves it and starts the next one\n"
                                       "type DBEdit3 41.50\nleave\n"
                                       "show\n"
                                       "click B_Sair\n"
                                       "show\n"
                                       "click B_Grava\n"
                                       "answer No\n"
                                       "show\n"
                                       "click B_Sair\n"),
                          &status);
  ASSERT_EQ(status, 0) << out;
  const std::string detalhe = out.substr(std::min(out.size(), out.find("form F_DigitacaoPedidoDetalhe (now)")));
  for (const char* visto : {"dbEquipeVenda: TDBEdit = \"10\"", "DBText_EquipeVenda: TDBText \"Equipe Capital\"",
                            "DBText_NomeRepresentante: TDBText \"Joao Vendedor\"", "DBText_NomeCliente: TDBText \"Bom Preco\"",
                            "DBText_RegiaoVenda: TDBText \"Capital\"", "DBText_Categoria: TDBText \"Venda\"",
                            "DBText_TabelaPreco: TDBText \"Tabela Varejo\"", "DBText_CondicaoPagamento: TDBText \"28 dias\"",
                            "DBText_EspecieCobranca: TDBText \"Boleto Bancario\""})
    EXPECT_NE(detalhe.find(visto), std::string::npos) << visto << "\n" << out;
  // The search lists the products of the salesman's lines priced in the order's table; the
  // chosen one fills the product edit and its name.
  const std::size_t pesquisa = out.find("form F_PesquisaGlobal5 (modal)");
  ASSERT_NE(pesquisa, std::string::npos) << out;
  EXPECT_NE(out.find("| HAMBURGUER BOVINO CX 12 UN | 1002 |", pesquisa), std::string::npos) << out;
  const std::size_t escolhido = out.find("form F_DigitacaoPedidoDetalheProduto (now)", pesquisa);
  ASSERT_NE(escolhido, std::string::npos) << out;
  EXPECT_NE(out.find("Codigo_Produto: TDBEdit = \"1002\"", escolhido), std::string::npos) << out;
  EXPECT_NE(out.find("DBText1: TDBText \"HAMBURGUER BOVINO CX 12 UN\"", escolhido), std::string::npos) << out;
  // Saved, the form is ready for the next item: an empty product edit.
  const std::size_t proximo = out.find("form F_DigitacaoPedidoDetalheProduto (now)", escolhido + 1);
  ASSERT_NE(proximo, std::string::npos) << out;
  EXPECT_NE(out.find("Codigo_Produto: TDBEdit = \"\" [focused]", proximo), std::string::npos) << out;
  // Back on the order, the item is in its grid: 10 units at 41.50 make 415.00.
  const std::size_t grade = out.find("form F_DigitacaoPedidoDetalhe (now)", proximo);
  ASSERT_NE(grade, std::string::npos) << out;
  const std::size_t linha = out.find("| 1002 | HAMBURGUER BOVINO CX 12 UN |", grade);
  ASSERT_NE(linha, std::string::npos) << out;
  const std::string item = out.substr(linha, out.find('\n', linha) - linha);
  EXPECT_NE(item.find("| 10 | 20.000 | UN | 41.5000 | 415.00 |"), std::string::npos) << item << "\n" << out;
  EXPECT_NE(out.find("box [Confirmation] \"Confirmação\": Fechar o pedido? {Yes, No} -> No\n"
                     "form F_DigitacaoPedido (now)"),
            std::string::npos)
      << out;
  // The new order is the one the sequence gave last; its number is its id.
  std::string novo = sql("SELECT MAX(SEQUENCIAL_PEDIDO) N FROM TORVA_VEN.PEDIDO");
  ASSERT_EQ(novo.rfind("N\n", 0), 0u) << novo;
  novo = novo.substr(2, novo.size() - 3);
  EXPECT_EQ(sql("SELECT NUMERO_PEDIDO N FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + novo), "N\n" + novo + "\n");
  EXPECT_EQ(sql("SELECT CODIGO_CLIENTE || '|' || CODIGO_REPRESENTANTE || '|' || ID_EQUIPE_VENDA || '|' ||"
                " SEQUENCIAL_CATEGORIA_PEDIDO || '|' || SEQUENCIAL_TABELA_PRECO || '|' || SEQUENCIAL_CONDICAO_PAGAMENTO"
                " || '|' || ID_ESPECIE_COBRANCA || '|' || SEQUENCIAL_REGIAO_VENDA || '|' || FECHADO X"
                " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + novo),
            "X\n1|1|1|1|1|1|1|1|0\n");

  // One item, of the order's table (an item's own table is left empty when it is the order's);
  // the hamburguer ships by hand, so the item counts as shipped.
  EXPECT_EQ(sql("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || VALOR_UNITARIO || '|' || TIPO_UNIDADE_MEDIDA"
                " || '|' || NVL(TO_CHAR(SEQUENCIAL_TABELA_PRECO), '-') || '|' || EXPEDIDO X"
                " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " + novo),
            "X\n2|10|41.5|U|-|1\n");

  // Closing and reopening.
  out = Shell(run + Script("form F_DigitacaoPedido\n"
                           "# the order's number opens it\n"
                           "type Word_Search " + novo + "\nkey Enter\n"
                           "form F_DigitacaoPedidoDetalhe\n"
                           "click B_FecharPedido\n"
                           "type Word_Search " + novo + "\nkey Enter\n"
                           "form F_DigitacaoPedidoDetalhe\n"
                           "show\n"
                           "click B_FecharPedido\n"
                           "show\n"
                           "click B_Sair\n"
                           "answer No\n"
                           "click B_Sair\n"),
              &status);
  ASSERT_EQ(status, 0) << out;
  // Closed, the form left; opened again it offers to reopen; reopened, to close.
  const std::size_t fechado = out.find("form F_DigitacaoPedidoDetalhe (now)");
  ASSERT_NE(fechado, std::string::npos) << out;
  const std::size_t reaberto = out.find("form F_DigitacaoPedidoDetalhe (now)", fechado + 1);
  ASSERT_NE(reaberto, std::string::npos) << out;
  EXPECT_NE(out.substr(fechado, reaberto - fechado).find("B_FecharPedido: TSpeedButton \"&Reabrir\""), std::string::npos)
      << out;
  EXPECT_NE(out.substr(reaberto).find("B_FecharPedido: TSpeedButton \"&Fechar\""), std::string::npos) << out;
  EXPECT_EQ(sql("SELECT FECHADO || '|' || REVALIDAR_PEDIDO X FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + novo),
            "X\n0|1\n");

  // An incomplete header: refused with its message, nothing written.
  const std::string antes = sql("SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO");
  out = Shell(run + Script("form F_DigitacaoPedido\n"
                           "click B_Novo\n"
                           "form F_DigitacaoPedidoDetalhe\n"
                           "type DBEdit4 101\nleave\n"
                           "# the category removed\n"
                           "type DBEdit3 \nkey Delete\nleave\n"
                           "click B_Grava\n"
                           "answer No\n"
                           "answer OK\n"
                           "show\n"
                           "click B_Sair\n"
                           "answer No\n"
                           "click B_Sair\n"),
              &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("box [Information] \"Informação\": Categoria de Pedido inválida para o Agente ou não permitida para "
                     "a empresa do  Pedido! {OK} -> OK\n"
                     "form F_DigitacaoPedidoDetalhe (now)"),
            std::string::npos)
      << out;
  EXPECT_EQ(sql("SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO"), antes);
}

// A salesman opens an open order of the demo: its item grid with the totals under it and the
// item buttons; adding an item opens the item form, left without an item; he cuts 10.5 kg of
// its 85.5 kg of ribs, and the grid and the totals follow;
// the cut list shows the cut pending and recovering it (the stock covers it) makes the item
// whole again. A closed order leaves only "&Altera" usable.
TEST_F(ErpHostRun, OrderItemsGridCutsAndButtons) {
  auto sql = [&](const std::string& statement) {
    return Shell(std::string(ORV_ERP_HOST) + " sql " + orv::libraries::test::Palavra(db) + " \"" + statement + "\"");
  };
  // The company cuts products from its orders; the client may order up to 5000.
  sql("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  sql("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 5000 WHERE CODIGO_CLIENTE = 2");
  int status = 0;
  const std::string out =
      Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                " --user VENDAS1 --call Ex_F_DigitacaoPedido --modal --script " +
                Script("form F_DigitacaoPedido\n"
                       "type Word_Search 1002\nkey Enter\n"
                       "form F_DigitacaoPedidoDetalhe\n"
                       "show\n"
                       "click B_Adiciona\n"
                       "form F_DigitacaoPedidoDetalheProduto\n"
                       "click B_Sair\n"
                       "click btnCortarProdutoPedido\n"
                       "form F_DigitacaoPedidoCorteProduto\n"
                       "type nedtQtdeCortar 10.5\n"
                       "type mmJustificativa Cliente reduziu\n"
                       "click btnCortarProduto\n"
                       "show\n"
                       "click btnListaCortesProdutos\n"
                       "form F_DigitacaoPedidoListaCortesProdutos\n"
                       "cell cxGridPendentesDBBTV 0 cxGridPendentesDBBTVFLAG\n"
                       "show\n"
                       "click btnRecuperar\n"
                       "show\n"
                       "click B_Sair\n"
                       "type Word_Search 1001\nkey Enter\n"
                       "form F_DigitacaoPedidoDetalhe\n"
                       "show\n"
                       "click B_Sair\n"
                       "click B_Sair\n"),
            &status);
  ASSERT_EQ(status, 0) << out;
  // The transcript's parts, from one "(now)" to the next.
  std::vector<std::string> vistas;
  for (std::size_t p = out.find(" (now)"); p != std::string::npos;) {
    const std::size_t q = out.find(" (now)", p + 1);
    vistas.push_back(out.substr(p, q == std::string::npos ? std::string::npos : q - p));
    p = q;
  }
  ASSERT_EQ(vistas.size(), 5u) << out;
  auto tem = [&](std::size_t vista, const std::string& texto) {
    EXPECT_NE(vistas[vista].find(texto), std::string::npos) << "view " << vista << ": " << texto << "\n" << vistas[vista];
  };
  // 85.5 kg at 24.75: the row and the footer's weight and total.
  tem(0, "| 1003 | COSTELA BOVINA CONGELADA |  | 86 | 85.500 | KG | 24.7500 | 2,116.13 | 85.5 |");
  tem(0, "=  |  |  |  |  | 85.500 |  |  | 2,116.13 | 85.500 |");
  for (const char* botao : {"B_Adiciona: TSpeedButton \"&Adiciona\"\n", "B_Altera: TSpeedButton \"&Altera\"\n",
                            "B_Exclui: TSpeedButton \"&Exclui\"\n", "btnCortarProdutoPedido: TSpeedButton \"Cortar\"\n",
                            "btnListaCortesProdutos: TSpeedButton \"Cortes\"\n"})
    tem(0, botao);
  // "&Adiciona" opens the item form on a new item.
  EXPECT_NE(out.find("form F_DigitacaoPedidoDetalheProduto (modal)"), std::string::npos) << out;
  EXPECT_EQ(out.find("A digitação dos itens do pedido ainda não está disponível."), std::string::npos) << out;
  // Cut: 75 kg, 1856.25.
  tem(1, "| 1003 | COSTELA BOVINA CONGELADA |  | 75 | 75.000 | KG | 24.7500 | 1,856.25 | 85.5 |");
  tem(1, "=  |  |  |  |  | 75.000 |  |  | 1,856.25 | 85.500 |");
  // Pending in the list, ticked: 10.5 kg worth 259.88.
  tem(2, "| [x] | 1003 | COSTELA BOVINA CONGELADA | 1002 |");
  tem(2, "| 10.500 | KG | 24.7500 | 259.88 |");
  tem(2, "| VENDAS1 | Cliente reduziu |");
  // Recovered: whole again.
  tem(3, "| 1003 | COSTELA BOVINA CONGELADA |  | 86 | 85.500 | KG | 24.7500 | 2,116.13 | 85.5 |");
  EXPECT_EQ(sql("SELECT QUANTIDADE || '|' || QUANTIDADE_CORTE || '|' || QUANTIDADE_RESGATADA || '|' ||"
                " JUSTIFICATIVA_CORTE X FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 10021"),
            "X\n85.5|10.5|10.5|Cliente reduziu\n");
  // The closed order: adding and deleting off, changing on, no cuts, the grid off.
  for (const char* botao : {"B_Adiciona: TSpeedButton \"&Adiciona\" [disabled]", "B_Altera: TSpeedButton \"&Altera\"\n",
                            "B_Exclui: TSpeedButton \"&Exclui\" [disabled]",
                            "btnCortarProdutoPedido: TSpeedButton \"Cortar\" [disabled]",
                            "btnListaCortesProdutos: TSpeedButton \"Cortes\" [disabled]", "cxGridItens: TcxGrid"})
    tem(4, botao);
  tem(4, "cxGridItens: TcxGrid = \"cxGridItensDBTV, record 0\" [disabled]");
}

// A salesman adds, changes and deletes an item of an open order of the demo through the item
// form: 2 units of picanha (1.2 kg each) at 61.00 make 146.40; changed to 3 at 62.00, 223.20;
// deleted after its confirmation, the order is back to its ribs. Each step is in the database
// once the item form or the delete is done.
TEST_F(ErpHostRun, OrderItemAddedChangedAndDeletedThroughTheItemForm) {
  // The client may order up to 5000.
  Um("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 5000 WHERE CODIGO_CLIENTE = 2");
  const std::string item =
      "SELECT I.SEQUENCIAL_PRODUTO || '|' || I.QUANTIDADE || '|' || I.VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO I,"
      " TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO = 1002"
      " AND I.SEQUENCIAL_PRODUTO = 1";
  const std::string abre = "form F_DigitacaoPedido\ntype Word_Search 1002\nkey Enter\nform F_DigitacaoPedidoDetalhe\n";
  // Leaving the order without saving its header.
  const std::string sai = "show\nclick B_Sair\nanswer No\nclick B_Sair\n";
  // The item row of the transcript's last view of the order.
  auto linha = [](const std::string& out) {
    const std::size_t vista = out.rfind("form F_DigitacaoPedidoDetalhe (now)");
    const std::size_t l = out.find("| 1001 | PICANHA BOVINA RESFRIADA |", vista);
    return vista == std::string::npos || l == std::string::npos ? std::string()
                                                                : out.substr(l, out.find('\n', l) - l);
  };
  int status = 0;
  // Added: the product, the quantity and a price leaving which saves it and starts the next.
  std::string out = RunLista(abre +
                                 "click B_Adiciona\n"
                                 "form F_DigitacaoPedidoDetalheProduto\n"
                                 "type Codigo_Produto 1001\nleave\n"
                                 "type DBEdit2 2\nleave\n"
                                 "type DBEdit3 61.00\nleave\n"
                                 "click B_Sair\n" +
                                 sai,
                             status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(linha(out).find("| 2 | 2.400 | UN | 61.0000 | 146.40 |"), std::string::npos) << out;
  EXPECT_EQ(Um(item), "1|2|61");
  // Changed: on a stored item, leaving the price saves it and closes the form.
  out = RunLista(abre +
                     "cell cxGridItensDBTV 1\n"
                     "click B_Altera\n"
                     "form F_DigitacaoPedidoDetalheProduto\n"
                     "type DBEdit2 3\nleave\n"
                     "type DBEdit3 62.00\nleave\n" +
                     sai,
                 status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(linha(out).find("| 3 | 3.600 | UN | 62.0000 | 223.20 |"), std::string::npos) << out;
  EXPECT_EQ(Um(item), "1|3|62");
  // Deleted, once confirmed.
  out = RunLista(abre +
                     "cell cxGridItensDBTV 1\n"
                     "click B_Exclui\n"
                     "answer Yes\n" +
                     sai,
                 status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("box [Confirmation] \"Confirmação\": Deseja excluir registro? {Yes, No} -> Yes"), std::string::npos)
      << out;
  EXPECT_EQ(linha(out), "") << out;
  EXPECT_NE(out.find("=  |  |  |  |  | 85.500 |  |  | 2,116.13 | 85.500 |", out.rfind("form F_DigitacaoPedidoDetalhe (now)")),
            std::string::npos)
      << out;
  EXPECT_EQ(Um(item), "");
}

// "&Gerar Romaneio" on the order list, as a salesman of the demo uses it (company 1 loads by
// loading order): the load-list form opens; an order goes to load list 2 that he chooses in the
// chooser (offered by his sales team) and takes the next loading order; moved up it loads
// first; the load list goes to dispatch with a remark; an order put on a new load list and taken
// off again takes that empty load list with it.
// On a Brazilian desk (the process's locale pt_BR) the list writes its numbers as the desk's
// regional settings do: "1.765,95", the weights "54,620", in windows as in the transcript.
TEST_F(ErpHostRun, TheOrderListWritesNumbersAsTheDesksRegionalSettings) {
  const std::string comando = "LC_ALL=pt_BR.UTF-8 " + std::string(ORV_ERP_HOST) + " run " + Palavra(db) +
                              " --library " + ORV_LIB_ORVALIS + " --user VENDAS1 --call Ex_F_DigitacaoPedido --modal --script " +
                              Script("form F_DigitacaoPedido\nclick B_Localiza\nshow\nclick B_Sair\n");
  int status = 0;
  const std::string out = orv::db::OnServer() ? Shell(comando, &status) : EmDuasRodadas(dir, comando, status);
  EXPECT_EQ(status, 0) << out;
  for (const char* visto : {"| 1004 |", "| 54,620 |", "| 1.765,95 |", "| 2.116,13 |"})
    EXPECT_NE(out.find(visto), std::string::npos) << visto << "\n" << out;
  EXPECT_EQ(out.find("1,765.95"), std::string::npos) << out;
}

// The list's shortcuts after a search (Ctrl+P the print, Ctrl+F the filter), and each choice of
// the print's two radio groups in turn, the first ones again too: in windows the keys go where
// the keyboard's go and each item is clicked on its line.
TEST_F(ErpHostRun, TheListsShortcutsAfterASearchAndEachPrintChoiceInTurn) {
  const std::string out = RunOrderList(
      "form F_DigitacaoPedido\n"
      "click B_Localiza\n"
      "key Ctrl+P\n"
      "form F_DigitacaoPedidoParametroRelatorio\n"
      "select RadioGroup1 Distribuição\n"
      "select RadioGroup1 Venda (Matricial)\n"
      "select RadioGroup1 Venda\n"
      "select RadioGroup2 Dois por Página\n"
      "select RadioGroup2 Um por Página\n"
      "select RadioGroup2 Contínuo\n"
      "show\n"
      "click B_Sair\n"
      "key Ctrl+F\n"
      "form F_FiltroGlobal2\n"
      "click B_Cancela\n"
      "click B_Sair\n");
  const std::vector<std::string> vistas = Vistas(out, "F_DigitacaoPedidoParametroRelatorio");
  ASSERT_EQ(vistas.size(), 1u) << out;
  EXPECT_NE(vistas[0].find("RadioGroup1: TRadioGroup \"Layout\" = \"Venda\""), std::string::npos) << vistas[0];
  EXPECT_NE(vistas[0].find("RadioGroup2: TRadioGroup \"Formato Página\" = \"Contínuo\""), std::string::npos)
      << vistas[0];
  EXPECT_NE(out.find("form F_FiltroGlobal2 (modal)"), std::string::npos) << out;
}

TEST_F(ErpHostRun, ALoadListBuiltFromTheOrderList) {
  const std::string out = RunOrderList(
      "form F_DigitacaoPedido\n"
      "click B_Localiza\n"
      "cell view_Pedido 1\n"
      "click B_Carregamento\n"
      "form F_AdicionaPedidoRomaneioCarregamento\n"
      "show\n"
      "# order 1001 goes to a load list of his own choice\n"
      "cell DBGrid1 0\n"
      "click b_Adiciona\n"
      "answer No\n"
      "form F_DigitacaoPedidoSelecionaRomaneio\n"
      "click SpeedButton1\n"
      "form F_PesquisaGlobal5\n"
      "show\n"
      "click B_OK\n"
      "click B_Sair\n"
      "show\n"
      "# 1001 loads first\n"
      "cell DBGrid2 1\n"
      "click b_Sobe\n"
      "show\n"
      "type Edit1 Caminhao ABC1D23\n"
      "click b_enviar\n"
      "# 1002 on a new load list, and off again\n"
      "cell DBGrid1 0\n"
      "click b_Adiciona\n"
      "answer Yes\n"
      "show\n"
      "click b_Remove_Todos\n"
      "click B_Sair\n"
      "click B_Sair\n");
  int status = 0;
  const std::vector<std::string> vistas = Vistas(out, "F_AdicionaPedidoRomaneioCarregamento");
  ASSERT_EQ(vistas.size(), 4u) << out;
  // The offered orders: today's orders of company 1 on no load list, cancelled ones left out.
  EXPECT_NE(vistas[0].find("| > | [1001] |"), std::string::npos) << vistas[0];
  EXPECT_EQ(vistas[0].find("| 1006 |"), std::string::npos) << vistas[0];
  EXPECT_NE(vistas[0].find("GroupBox2: TGroupBox \"Romaneio\""), std::string::npos) << vistas[0];
  EXPECT_NE(out.find("box [Confirmation] \"Confirmação\": Deseja gerar um novo romaneio?  {Yes, No} -> No"),
            std::string::npos)
      << out;
  // The chooser offers load list 2 by his team.
  const std::string pesquisa = out.substr(out.find("form F_PesquisaGlobal5 (now)"));
  EXPECT_NE(pesquisa.find("|  | Romaneio | Data | Equipe de Venda |"), std::string::npos) << pesquisa;
  EXPECT_NE(pesquisa.find("| > | [2] |"), std::string::npos) << pesquisa;
  EXPECT_NE(pesquisa.find("| Equipe Capital |"), std::string::npos) << pesquisa;
  // Load list 2: 1007, then 1001 with the next loading order; after the move 1001 first.
  EXPECT_NE(vistas[1].find("GroupBox2: TGroupBox \" Romaneio Número - 2\""), std::string::npos) << vistas[1];
  EXPECT_NE(vistas[1].find("|  | Ord. | Pedido | Emissão |"), std::string::npos) << vistas[1];
  EXPECT_TRUE(Antes(vistas[1], "| > | [1] | 1007 |", "|  | 2 | 1001 |")) << vistas[1];
  EXPECT_NE(vistas[1].find("Label4: TLabel \"2\""), std::string::npos) << vistas[1];
  EXPECT_TRUE(Antes(vistas[2], "| > | [1] | 1001 |", "|  | 2 | 1007 |")) << vistas[2];
  // The new load list after dispatch.
  EXPECT_NE(vistas[3].find("GroupBox2: TGroupBox \" Romaneio Número - 10\""), std::string::npos) << vistas[3];
  EXPECT_NE(vistas[3].find("| 1002 |"), std::string::npos) << vistas[3];

  const std::string linhas =
      Shell(std::string(ORV_ERP_HOST) + " sql " + orv::libraries::test::Palavra(db) +
                " \"SELECT NUMERO_PEDIDO || '/' || SEQUENCIAL_ROMANEIO || '/' || ORDEM_CARREGAMENTO || '/' ||"
                " USUARIO_INCLUSAO_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO IN (1001, 1002, 1007)"
                " ORDER BY NUMERO_PEDIDO\""
                " \"SELECT SEQUENCIAL_ROMANEIO || '/' || EXPEDIDO || '/' || OBSERVACOES FROM TORVA_VEN.ROMANEIO"
                " ORDER BY 1\"",
            &status);
  EXPECT_EQ(status, 0) << linhas;
  for (const char* visto : {"1001/2/1/VENDAS1", "1002//0/", "1007/2/2/VENDAS1", "2/1/Caminhao ABC1D23"})
    EXPECT_NE(linhas.find(visto), std::string::npos) << visto << "\n" << linhas;
  EXPECT_EQ(linhas.find("10/0/"), std::string::npos) << "the emptied load list is gone\n" << linhas;
}

// The same button on company 2, which loads without loading order: the other load-list form
// opens; ">>" puts both of today's orders on a new load list, numbered in the load list's order;
// the first moved down loads second; closing the form sends the load list to dispatch.
TEST_F(ErpHostRun, ALoadListWithoutLoadingOrderBuiltFromTheOrderList) {
  const std::string out = RunOrderList(
      "form F_DigitacaoPedido\n"
      "select ComboEmpresa ( 02) Frigorifico Modelo Filial Sul Ltda\n"
      "click B_Localiza\n"
      "click B_Carregamento\n"
      "form F_AdicionaPedidoRomaneio\n"
      "show\n"
      "click b_Adiciona_Todos\n"
      "answer Yes\n"
      "show\n"
      "cell DBGrid2 0\n"
      "click b_Desce\n"
      "show\n"
      "close\n"
      "answer Yes\n"
      "click B_Sair\n");
  int status = 0;
  const std::vector<std::string> vistas = Vistas(out, "F_AdicionaPedidoRomaneio");
  ASSERT_EQ(vistas.size(), 3u) << out;
  EXPECT_NE(vistas[0].find("F_AdicionaPedidoRomaneio: TF_AdicionaPedidoRomaneio \"Adiciona Pedido ao Romaneio\""),
            std::string::npos)
      << vistas[0];
  EXPECT_NE(vistas[0].find("| Tipo Comissão |"), std::string::npos) << vistas[0];
  EXPECT_TRUE(Antes(vistas[0], "| > | [2001] |", "|  | 2002 |")) << vistas[0];
  EXPECT_NE(out.find("box [Confirmation] \"Confirmação\": Deseja gerar um novo romaneio?  {Yes, No} -> Yes"),
            std::string::npos)
      << out;
  // A new load list numbers its orders by their place on it.
  EXPECT_NE(vistas[1].find("GroupBox2: TGroupBox \" Romaneio Número - 10\""), std::string::npos) << vistas[1];
  EXPECT_TRUE(Antes(vistas[1], "| [1] | 2001 |", "|  | 2 | 2002 |")) << vistas[1];
  EXPECT_NE(vistas[1].find("Label4: TLabel \"2\""), std::string::npos) << vistas[1];
  EXPECT_NE(vistas[1].find("B_Sair: TSpeedButton \"&Sair\" [disabled]"), std::string::npos) << vistas[1];
  // Moved down, 2001 loads second and stays current.
  EXPECT_TRUE(Antes(vistas[2], "|  | 1 | 2002 |", "| > | [2] | 2001 |")) << vistas[2];
  EXPECT_NE(out.find("box [Confirmation] \"Confirmação\": Deseja enviar o romaneio gerado para expedição ? {Yes, No} -> Yes"),
            std::string::npos)
      << out;

  const std::string linhas =
      Shell(std::string(ORV_ERP_HOST) + " sql " + orv::libraries::test::Palavra(db) +
                " \"SELECT NUMERO_PEDIDO || '/' || SEQUENCIAL_ROMANEIO || '/' || ORDEM_CARREGAMENTO || '/' ||"
                " USUARIO_INCLUSAO_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 2 ORDER BY NUMERO_PEDIDO\""
                " \"SELECT SEQUENCIAL_ROMANEIO || '/' || CODIGO_EMPRESA || '/' || EXPEDIDO || '/' || USUARIO_VISTO"
                " FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10\"",
            &status);
  EXPECT_EQ(status, 0) << linhas;
  for (const char* visto : {"2001/10/2/VENDAS1", "2002/10/1/VENDAS1", "10/2/1/VENDAS1"})
    EXPECT_NE(linhas.find(visto), std::string::npos) << visto << "\n" << linhas;
}

TEST_F(ErpHostRun, FailuresReachTheHost) {
  int status = 0;
  // A modal screen whose script has another form in mind.
  const std::string script = Script("form F_Outra\n");
  std::string out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                            " --call Ex_F_DigitacaoPedido --modal --script " + script,
                        &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("failure: script line 1 expects form F_Outra, but form F_DigitacaoPedido appeared"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("LibExit\n"), std::string::npos);
  // An unknown action of the script.
  out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                " --call Ex_F_DigitacaoPedido --script " + Script("dance\n"),
            &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("failure: script line 1: unknown action dance"), std::string::npos) << out;
  // A script that is no script: a device without end is refused, not read whole.
  out = Shell(std::string(ORV_ERP_HOST) + " run " + orv::libraries::test::Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                " --call Ex_F_DigitacaoPedido --script /dev/zero",
            &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("failure: the script /dev/zero is larger than 4194304 bytes, the most it may hold"),
            std::string::npos)
      << out;
}

}  // namespace
