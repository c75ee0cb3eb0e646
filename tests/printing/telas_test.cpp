// What the certificate and guide layouts do besides their pages (those are the cases of
// casos/, layouts_test.cpp), end to end through "erp-host print" and the built library: the
// production lots they mark, the plan query that finds no product, the screen values they
// leave behind, and a failure reaching the host with what was printed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/printing/banco_caso.h"
#include "tests/printing/casos.h"

namespace {

namespace fs = std::filesystem;
using orv::printing::teste::BancoDoCaso;
using orv::printing::teste::Executa;


// n report rows of an order, with the parties given.
std::vector<std::string> LinhasRelatorio(int pedido, int n, const std::string& remetente = "FRIGORIFICO LORQUIN LTDA",
                                         const std::string& consignatario = "MERCADO CENTRAL",
                                         const std::string& destino = "SAO PAULO - SP") {
  std::vector<std::string> r;
  for (int i = 1; i <= n; ++i)
    r.push_back(
        "INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, DESCRICAO,"
        " NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, MEIO_TRANSPORTE,"
        " NUMERO_LACRE) VALUES (" +
        std::to_string(pedido) + ", " + std::to_string(i) + ", 1, 'CORTE " + std::to_string(pedido) + "-" +
        std::to_string(i) + "', 'CAIXAS', " + std::to_string(i) + ", " + std::to_string(500 * i) + ".5, '" +
        std::to_string(7000 + pedido) + "', '" + consignatario + "', '" + destino + "', '" + remetente +
        "', 'TRANSPORTES RAPIDO', 'CAMINHAO BAU PLACA: ABC1D23', 'L-" + std::to_string(pedido) + "')");
  return r;
}

std::vector<std::string> Junta(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const char* const kLorquin = "ex_impressao_certificado_sanitario_lorquin";

const std::string kEmpresas =
    "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'FRIGORIFICO GRENDAL', "
    "'CAMPO VERDE', 'MT')";
const std::string kConfig = "INSERT INTO TORVA.CONFIG_TORVA (CALCULO_FATURAMENTO) VALUES ('METODO_A')";

std::pair<std::string, int> Imprime(const std::string& nome, const std::string& exportacao,
                                    const std::vector<std::string>& sql, const std::string& pedidos,
                                    const std::vector<std::string>& sets, const std::vector<std::string>& shows = {}) {
  // The plants' SIF numbers are deployment settings; the cases print these.
  ::setenv("ORV_SIF_RUVENDA", "2231", 1);
  ::setenv("ORV_SIF_TREVANO", "4127", 1);
  const BancoDoCaso banco("telas_" + nome);
  if (!banco.Pronto()) return {"init failed", -1};
  if (!sql.empty()) {
    std::vector<std::string> comando{ORV_ERP_HOST, "sql", banco.Uri()};
    comando.insert(comando.end(), sql.begin(), sql.end());
    const auto r = Executa(comando);
    if (r.second != 0) return {"sql failed: " + r.first, -1};
  }
  std::vector<std::string> print{ORV_ERP_HOST, "print", banco.Uri(), "--library", ORV_LIB_ORVALIS, "--export",
                                 exportacao};
  if (!pedidos.empty()) print.insert(print.end(), {"--orders", pedidos});
  for (const std::string& s : sets) print.insert(print.end(), {"--set", s});
  for (const std::string& s : shows) print.insert(print.end(), {"--show", s});
  return Executa(print);
}

TEST(PrintExportTest, AFailureReachesTheHostWithWhatWasPrinted) {
  const BancoDoCaso banco("telas_falha");
  ASSERT_TRUE(banco.Pronto());
  // Without the configuration table, VerificaDiversos fails after the first row.
  ASSERT_EQ(Executa({ORV_ERP_HOST, "sql", banco.Uri(), LinhasRelatorio(10, 2)[0], LinhasRelatorio(10, 2)[1],
                     "DROP TABLE TORVA.CONFIG_TORVA"})
                .second,
            0);
  const auto [saida, status] = Executa(
      {ORV_ERP_HOST, "print", banco.Uri(), "--library", ORV_LIB_ORVALIS, "--export", kLorquin, "--orders", "10"});
  EXPECT_EQ(status, 1);
  EXPECT_NE(saida.find("failure: "), std::string::npos) << saida;
  EXPECT_NE(saida.find("CORTE 10-1"), std::string::npos) << saida;  // the first item was printed
  EXPECT_EQ(saida.find("CORTE 10-2"), std::string::npos) << saida;
}

// ---- Certificates of the LorquinNorte, Grendal, Zanfor and Taskor plants; Lorquin guide ----

}  // namespace

// --- The two-layout family -----------------------------------------------------------------

namespace {

const char* const kCalvexCertificado = "ex_impressao_certificado_sanitario_calvex";
const char* const kCalvexGuia = "ex_impressao_guia_transito_calvex";
const char* const kOmbrelCertificado = "ex_impressao_certificado_sanitario_calvex_ombrel";
const char* const kOmbrelGuia = "ex_impressao_guia_transito_calvex_ombrel";
const char* const kVarukCertificado = "ex_ImpressaoCertificadoSanitarioCalvexVaruk";
const char* const kVarukGuia = "ex_ImpressaoGuiaTransitoCalvexVaruk";
const char* const kSiltara = "ex_impressao_certificado_sanitario_calvex_siltara";
const char* const kQuiloz = "ex_impressao_certificado_sanitario_quiloz";
const char* const kVesmor = "ex_impressao_certificado_sanitario_vesmor";
const char* const kFostim = "ex_impressao_guia_transito_fostim";

// The company (SIF 1234) with its sales parameters and the configuration.
std::vector<std::string> EmpresaDuasVias(int imprime_dados = 0, int empresa = 1) {
  const std::string e = std::to_string(empresa);
  return {"INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (" + e +
              ", 'FRIGORIFICO CALVEX', 'CAMPO VERDE', 'MT', 1234)",
          "INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO) VALUES (" + e + ", " +
              std::to_string(imprime_dados) + ")",
          kConfig};
}

// An order of the company with an invoice of its products (COMESTIVEL as given, SQL text), and
// for each product an item with two lots: id item*10+1 produced under the company's SIF,
// item*10+2 under another; the item id is order*100+product.
std::vector<std::string> PedidoDuasVias(int pedido, const std::vector<int>& produtos,
                                        const std::string& comestivel = "1", int empresa = 1) {
  const std::string p = std::to_string(pedido);
  std::vector<std::string> r = {
      "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (" + p + ", " +
          std::to_string(empresa) + ")",
      "INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (" + p + "0, " + p + ")"};
  for (int produto : produtos) {
    const std::string s = std::to_string(produto), item = std::to_string(pedido * 100 + produto);
    r.push_back("INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, COMESTIVEL) VALUES (" + s +
                ", 'PRODUTO " + s + "', " + comestivel + ")");
    r.push_back("INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (" + p +
                "0, " + s + ")");
    r.push_back("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO)"
                " VALUES (" + item + ", " + p + ", " + s + ")");
    r.push_back("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
                item + ", " + item + ")");
    for (const auto& [sufixo, sif] : {std::pair{"1", "'1234'"}, std::pair{"2", "'999'"}})
      r.push_back("INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (" +
                  item + sufixo + ", " + item + ", " + sif + ")");
  }
  return r;
}

struct OpcoesLinha {
  int primeira = 1;  // number of the first row (LINHA, and the weights)
  std::string observacao{};
  std::string consignatario = "MERCADO CENTRAL";
  std::string destino = "SAO PAULO - SP";
  int empresa = 1;
  std::string origem{};  // ESTABELECIMENTO_ORIGEM
};

// n report rows of the order's product: weight 100 * row + 0.5, quantity row.
std::vector<std::string> LinhasDuasVias(int pedido, int produto, int n, const OpcoesLinha& o = {}) {
  std::vector<std::string> r;
  for (int i = o.primeira; i < o.primeira + n; ++i) {
    const std::string p = std::to_string(pedido), l = std::to_string(i);
    r.push_back(
        "INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO,"
        " DESCRICAO, NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR,"
        " PONTO_EMBARQUE, MARCA, SIF, ESTABELECIMENTO_ORIGEM, PLACAS, PLACA_VEICULO, NUMERO_LACRE, DATA_EMISSAO,"
        " OBSERVACAO_CERTIFICADO) VALUES (" +
        p + ", " + l + ", " + std::to_string(o.empresa) + ", " + std::to_string(produto) + ", 'CORTE " + p + "-" + l +
        "', 'CAIXAS', " + l + ", " + std::to_string(100 * i) + ".5, '" + std::to_string(7000 + pedido) + "', '" +
        o.consignatario + "', '" + o.destino + "', 'FRIGORIFICO CALVEX', 'TRANSPORTES RAPIDO', 'CAMPO VERDE - MT',"
        " 'CALVEX', '1234', '" + o.origem + "', 'ABC1D23 / DEF4G56', 'ABC1D23', 'L-" + p +
        "', TO_DATE('2019-02-07', 'YYYY-MM-DD'), '" + o.observacao + "')");
  }
  return r;
}

// A certificate fixture: company, one order 10 of product 1 (edible unless told) and n rows.
std::vector<std::string> DuasVias(int n, const OpcoesLinha& o = {}, const std::string& comestivel = "1",
                                  int imprime_dados = 0) {
  return Junta(Junta(EmpresaDuasVias(imprime_dados), PedidoDuasVias(10, {1}, comestivel)), LinhasDuasVias(10, 1, n, o));
}

}  // namespace


namespace {

// The lots after a print: "id kind number" of each lot, by id.
std::string Lotes(const BancoDoCaso& banco) {
  return Executa({ORV_ERP_HOST, "sql", banco.Uri(),
                  "SELECT ID_LOTE_ENTRADA || ' ' || TIPO_DOCUMENTO || ' ' || NUMERO_DOCUMENTO L"
                  " FROM TORVA_PCP.LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA"})
      .first;
}

struct CasoLotes {
  std::string nome;
  std::string exportacao;
  std::vector<std::string> sets;
  std::string lotes;  // expected, after the header line
};
void PrintTo(const CasoLotes& c, std::ostream* os) { *os << c.exportacao; }

class LotesDuasViasTest : public ::testing::TestWithParam<CasoLotes> {};

// With the screen's default kind (item 1, "Certificado Sanitário").
const char* const kTodosC = "10011 C 4321\n10012  \n10021 C 4321\n10022  \n11031 C 4321\n11032  \n";
const char* const kPrimeiroC = "10011 C 4321\n10012  \n10021  \n10022  \n11031  \n11032  \n";

// Orders 10 (products 1 and 2, first row product 1) and 11 (product 3), each item with a lot
// under the company's SIF (…1) and one under another (…2): only lots under the SIF are marked;
// a certificate marks those of every printed row, a guide those of the first row.
// A fresh database with the statements of the parts.
std::unique_ptr<BancoDoCaso> BancoDuasVias(const std::string& nome, std::initializer_list<std::vector<std::string>> partes) {
  auto banco = std::make_unique<BancoDoCaso>(nome);
  EXPECT_TRUE(banco->Pronto());
  std::vector<std::string> sql{ORV_ERP_HOST, "sql", banco->Uri()};
  for (const auto& parte : partes) sql.insert(sql.end(), parte.begin(), parte.end());
  const auto [saida, status] = Executa(sql);
  EXPECT_EQ(status, 0) << saida;
  return banco;
}

std::pair<std::string, int> ImprimeDuasVias(const BancoDoCaso& banco, const std::string& exportacao,
                                            const std::vector<std::string>& sets) {
  std::vector<std::string> print{ORV_ERP_HOST, "print",  banco.Uri(), "--library", ORV_LIB_ORVALIS,
                                 "--export",   exportacao, "--orders", "10,11", "--set", "NumeroDocumento=4321"};
  for (const std::string& s : sets) print.insert(print.end(), {"--set", s});
  return Executa(print);
}

TEST_P(LotesDuasViasTest, MarksTheLotsOfThePrintedRows) {
  const CasoLotes& caso = GetParam();
  const auto banco = BancoDuasVias("lotes_" + caso.nome,
                                       {EmpresaDuasVias(), PedidoDuasVias(10, {1, 2}), PedidoDuasVias(11, {3}),
                                        LinhasDuasVias(10, 1, 1), LinhasDuasVias(10, 2, 1, {.primeira = 2}),
                                        LinhasDuasVias(11, 3, 1, {.primeira = 3})});
  const auto [saida, status] = ImprimeDuasVias(*banco, caso.exportacao, caso.sets);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_EQ(Lotes(*banco), "L\n" + caso.lotes);
}

INSTANTIATE_TEST_SUITE_P(
    DuasVias, LotesDuasViasTest,
    ::testing::Values(
        CasoLotes{"certificado_sanitario", kCalvexCertificado, {"AdrockRadioGroup1=1"},
                  "10011 C 4321\n10012  \n10021 C 4321\n10022  \n11031 C 4321\n11032  \n"},
        CasoLotes{"certificado_adicional", kCalvexCertificado, {"AdrockRadioGroup1=2"},
                  "10011 C 4321\n10012  \n10021 C 4321\n10022  \n11031 C 4321\n11032  \n"},
        CasoLotes{"guia", kCalvexGuia, {"AdrockRadioGroup1=0"}, "10011 G 4321\n10012  \n10021  \n10022  \n11031  \n11032  \n"},
        CasoLotes{"ombrel_certificado", kOmbrelCertificado, {}, kTodosC}, CasoLotes{"ombrel_guia", kOmbrelGuia, {}, kPrimeiroC},
        CasoLotes{"varuk_certificado", kVarukCertificado, {}, kTodosC}, CasoLotes{"varuk_guia", kVarukGuia, {}, kPrimeiroC},
        CasoLotes{"siltara", kSiltara, {}, kTodosC}, CasoLotes{"quiloz", kQuiloz, {}, kTodosC},
        CasoLotes{"vesmor", kVesmor, {}, kTodosC}, CasoLotes{"fostim", kFostim, {}, kPrimeiroC}),
    [](const ::testing::TestParamInfo<CasoLotes>& p) { return p.param.nome; });

}  // namespace

namespace {

class SemProdutosDuasViasTest : public ::testing::TestWithParam<const char*> {};

// The first order has no invoiced product: the error box, then the abort reaches the host;
// nothing is printed and no lot is marked.
TEST_P(SemProdutosDuasViasTest, ShowsTheErrorBoxAndPrintsNothing) {
  const auto banco = BancoDuasVias(std::string("sem_produtos_") + GetParam(),
                                       {EmpresaDuasVias(), PedidoDuasVias(11, {3}), LinhasDuasVias(10, 1, 2),
                                        LinhasDuasVias(11, 3, 1, {.primeira = 3})});
  const auto [saida, status] = ImprimeDuasVias(*banco, GetParam(), {});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(saida,
            "failure: No user interface to answer the message box [Error] \"Erro\": Não há produtos para imprimir! "
            "{OK}\n");
  EXPECT_EQ(Lotes(*banco), "L\n11031  \n11032  \n");
}

INSTANTIATE_TEST_SUITE_P(DuasVias, SemProdutosDuasViasTest,
                         ::testing::Values(kCalvexCertificado, kCalvexGuia, kOmbrelCertificado, kOmbrelGuia,
                                           kVarukCertificado, kVarukGuia, kSiltara, kQuiloz, kVesmor, kFostim));

}  // namespace

// --- Transit guides ---------------------------------------------------------------------------

namespace {

const char* const kLorquinNorte = "ex_impressao_guia_transito_lorquinnorte";
const char* const kGrendal = "ex_impressao_guia_transito_grendaldal";
const char* const kRuvenda = "ex_impressao_guia_transito_ruvenda";
const char* const kTrevano = "ex_impressao_guia_transito_trevano";
const char* const kZanfor = "ex_impressao_guia_transito_zanfor";
const char* const kZanforLestra = "ex_impressao_guia_transito_zanfor_lestra";

// The report columns only the guides read, for every report row.
const std::string kColunasGuia =
    "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET SIF = '1234', SIF_EMPRESA = '4321', NOME_FANTASIA = 'GRENDAL',"
    " PLACA_VEICULO = 'ABC1D23', PONTO_EMBARQUE = 'CAMPO VERDE - MATO GROSSO', CIDADE = 'CAMPO VERDE DO NORTE MATO',"
    " ESTABELECIMENTO_ORIGEM = 'ESTAB. 1234', NUMERO_VOLUMES = 2 * LINHA, EMBALAGEM = 'CX PAPELAO',"
    " DATA_EMISSAO = TO_DATE('2019-08-07', 'YYYY-MM-DD')";

// The report rows of the host's statement, company and configuration.
std::vector<std::string> Guia(const std::vector<std::string>& linhas, const std::vector<std::string>& depois = {}) {
  return Junta(Junta(Junta({kEmpresas, kConfig}, linhas), {kColunasGuia}), depois);
}

std::string ObservacaoPedido(const std::string& texto) {
  return "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET OBSERVACAO_CERTIFICADO = '" + texto + "'";
}

// A guide that fails after its first row (VerificaDiversos without the configuration table)
// leaves the screen's memo with its own text, whatever it had put into it.
TEST(GuiaTest, AFailedPrintGivesTheMemoItsTextBack) {
  for (const char* exportacao : {kLorquinNorte, kRuvenda, kTrevano, kZanfor, kZanforLestra}) {
    const auto [saida, status] =
        Imprime("falha", exportacao,
                Guia(LinhasRelatorio(10, 2), {ObservacaoPedido("obs do pedido"), "DROP TABLE TORVA.CONFIG_TORVA"}), "10",
                {"Memo1=nota do host"}, {"Memo1"});
    EXPECT_EQ(status, 1) << exportacao;
    EXPECT_NE(saida.find("failure: "), std::string::npos) << exportacao << "\n" << saida;
    EXPECT_NE(saida.find("\nMemo1: nota do host\n"), std::string::npos) << exportacao << "\n" << saida;
  }
}

}  // namespace

// --- The lot-marking family ------------------------------------------------------------------

namespace {

const char* const kPintokCertificado = "ex_impressao_certificado_sanitario_pintok";
const char* const kPintokGuia = "ex_ImpressaoGuiaTransitoPintok";

// The report columns the two-layout rows leave empty.
const std::string kColunasLotes =
    "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET CIDADE = 'CAMPO VERDE - MT', MEIO_TRANSPORTE = 'CAMINHAO BAU',"
    " HORA_LACRE = '10:15'";

// Order 10 of product 1 with the kind given and n rows; the rows' further columns.
std::vector<std::string> LinhasLotes(int n, const OpcoesLinha& o = {}, const std::string& comestivel = "1") {
  return Junta(DuasVias(n, o, comestivel), {kColunasLotes});
}

}  // namespace

namespace {

const char* const kOntrelCertificado = "ex_impressao_certificado_sanitario_ontrel";
const char* const kOntrelGuia = "ex_impressao_guia_transito_ontrel";
const char* const kPemrakCertificado = "ex_impressao_certificado_sanitario_pemrak";
const char* const kPemrakGuia = "ex_impressao_guia_transito_pemrak";
const char* const kDovrelCertificado = "ex_impressao_certificado_sanitario_dovrel";
const char* const kDovrelGuia = "ex_impressao_guia_transito_dovrel";

const std::string kValidade =
    "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET PRODUCAO_VALIDADE_PRODUTO = ' PROD 01/02/2019 VAL 01/02/2020 '";
const std::string kMetodoC = "UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_C'";

}  // namespace

namespace {

// Orders 10 and 11 under key 0 and order 12 outside it: every lot of the chosen orders produced
// under the company's SIF gets the document, whatever the product; no other lot.
class LotesMarcacaoTest : public ::testing::TestWithParam<CasoLotes> {};

TEST_P(LotesMarcacaoTest, MarksEveryLotOfTheChosenOrders) {
  const CasoLotes& caso = GetParam();
  const auto banco = BancoDuasVias("lotes_" + caso.nome,
                                       {EmpresaDuasVias(), PedidoDuasVias(10, {1, 2}), PedidoDuasVias(11, {3}),
                                        PedidoDuasVias(12, {4}), LinhasDuasVias(10, 1, 1),
                                        LinhasDuasVias(11, 3, 1, {.primeira = 2}), {kColunasLotes}});
  const auto [saida, status] = ImprimeDuasVias(*banco, caso.exportacao, caso.sets);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_EQ(Lotes(*banco), "L\n" + caso.lotes);
}

std::string TodosDe(const char* tipo) {
  return "10011 " + std::string(tipo) + " 4321\n10012  \n10021 " + tipo + " 4321\n10022  \n11031 " + tipo +
         " 4321\n11032  \n12041  \n12042  \n";
}

INSTANTIATE_TEST_SUITE_P(
    Lotes, LotesMarcacaoTest,
    ::testing::Values(CasoLotes{"pintok_guia", kPintokGuia, {"AdrockRadioGroup1=0"}, TodosDe("G")},
                      CasoLotes{"pintok_adicional", kPintokCertificado, {"AdrockRadioGroup1=2"}, TodosDe("C")},
                      CasoLotes{"ontrel", kOntrelCertificado, {}, TodosDe("C")},
                      CasoLotes{"pemrak_guia", kPemrakGuia, {"AdrockRadioGroup1=0"}, TodosDe("G")},
                      CasoLotes{"dovrel", kDovrelCertificado, {}, TodosDe("C")}),
    [](const ::testing::TestParamInfo<CasoLotes>& p) { return p.param.nome; });

// The kind query finds no invoiced product of the chosen orders: the error box, then the abort;
// nothing printed, no lot marked.
class SemProdutosLotesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SemProdutosLotesTest, ShowsTheErrorBoxAndPrintsNothing) {
  const auto banco =
      BancoDuasVias(std::string("sem_produtos_lotes_") + GetParam(),
                    {EmpresaDuasVias(), PedidoDuasVias(12, {3}), LinhasDuasVias(10, 1, 2), {kColunasLotes}});
  const auto [saida, status] = ImprimeDuasVias(*banco, GetParam(), {});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(saida,
            "failure: No user interface to answer the message box [Error] \"Erro\": Não há produtos para imprimir! "
            "{OK}\n");
}

INSTANTIATE_TEST_SUITE_P(Lotes, SemProdutosLotesTest,
                         ::testing::Values(kPintokCertificado, kPintokGuia, kPemrakCertificado, kDovrelCertificado));

}  // namespace

namespace {

const char* const kBelquin = "ex_ImpressaoGuiaTransitoBelquin";
const char* const kBelquinMurtava = "ex_impressao_guia_transito_belquin_murtava";
const char* const kVarukGuiaLotes = "ex_impressao_guia_transito_varuk";
const char* const kSorvimCertificado = "ex_impressao_certificado_sanitario_sorvim";
const char* const kSorvimGuia = "ex_impressao_guia_transito_sorvim";

// Two plants in Q_SIF: the company's 1234 and 5678 on the first row.
const std::string kDoisSif = "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET SIF = '5678' WHERE LINHA = 1";
const std::string kSimplificado = "UPDATE TORVA_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = 1";

}  // namespace

namespace {

struct CasoTelaLotes {
  std::string nome;
  std::string exportacao;
  std::vector<std::string> sql;
  std::vector<std::string> sets;
  std::vector<std::string> shows;
  std::string mostrado;  // the lines after the pages
  int status = 0;
};
void PrintTo(const CasoTelaLotes& c, std::ostream* os) { *os << c.exportacao; }

class LotesTelaTest : public ::testing::TestWithParam<CasoTelaLotes> {};

// What the lot-marking routines leave on the screen: the first row's values and the running
// totals of the last page with rows, Memo1 put back, the column shift back.
TEST_P(LotesTelaTest, LeavesTheScreenValues) {
  const CasoTelaLotes& caso = GetParam();
  const auto [saida, status] = Imprime("tela_" + caso.nome, caso.exportacao, caso.sql, "10", caso.sets, caso.shows);
  EXPECT_EQ(status, caso.status) << saida;
  const std::size_t fim = saida.find(caso.shows.front() + ": ");
  ASSERT_NE(fim, std::string::npos) << saida;
  EXPECT_EQ(saida.substr(fim), caso.mostrado);
}

const std::vector<std::string> kEscritos = {"ConsignatarioPrimeiraLinha", "DestinoPrimeiraLinha", "QuantidadeAcumulada",
                                            "PesoAcumulado"};

INSTANTIATE_TEST_SUITE_P(
    Lotes, LotesTelaTest,
    ::testing::Values(
        CasoTelaLotes{"pintok_11_linhas", kPintokCertificado, LinhasLotes(11), {}, kEscritos,
                 "ConsignatarioPrimeiraLinha: MERCADO CENTRAL\nDestinoPrimeiraLinha: SAO PAULO - SP\n"
                 "QuantidadeAcumulada: 11\nPesoAcumulado: 1100.5\n"},
        CasoTelaLotes{"dovrel_certificado_corte", kDovrelCertificado, LinhasLotes(2),
                 {"edit_consignatario=CONSIGNATARIO COM QUARENTA LETRAS NO NOM"}, {"ConsignatarioPrimeiraLinha"},
                 "ConsignatarioPrimeiraLinha: CONSIGNATARIO COM QUARENTA LETRAS \n"},
        CasoTelaLotes{"dovrel_guia_inteiro", kDovrelGuia, LinhasLotes(2),
                 {"edit_consignatario=CONSIGNATARIO COM QUARENTA LETRAS NO NOM"}, {"ConsignatarioPrimeiraLinha"},
                 "ConsignatarioPrimeiraLinha: CONSIGNATARIO COM QUARENTA LETRAS NO NOM\n"},
        CasoTelaLotes{"belquin_coluna", kBelquin, Junta(LinhasLotes(2), {kDoisSif, kMetodoC}), {"ColunaInicial=3"},
                 {"ColunaInicial"}, "ColunaInicial: 3\n"},
        CasoTelaLotes{"varuk_memo", kVarukGuiaLotes, LinhasLotes(2, {.observacao = "obs"}), {"Memo1=linha um\\nlinha dois"},
                 {"Memo1"}, "Memo1: linha um linha dois\n"},
        // A failure after the first row: Memo1 is put back all the same.
        CasoTelaLotes{"varuk_memo_falha", kVarukGuiaLotes,
                 Junta(LinhasLotes(2, {.observacao = "obs"}), {"DROP TABLE TORVA.CONFIG_TORVA"}),
                 {"Memo1=linha um\\nlinha dois"}, {"Memo1"}, "Memo1: linha um linha dois\n", 1}),
    [](const ::testing::TestParamInfo<CasoTelaLotes>& p) { return p.param.nome; });

}  // namespace
