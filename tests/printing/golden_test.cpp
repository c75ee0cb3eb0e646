// The certificate and guide layouts end to end: a fresh reference database with the case's
// rows, "erp-host print" calling the layout's export of the built library as the host's
// certificate screen would, and the printed pages compared with the golden file. The date line
// prints the workstation's date: its day, month name and year are replaced by <DD>, <MES> and
// <YY>/<YYYY> before the comparison.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Runs the command; its standard output and exit status.
std::pair<std::string, int> Executa(const std::vector<std::string>& argumentos) {
  std::string comando;
  for (const std::string& a : argumentos) comando += Aspas(a) + " ";
  comando += "2>&1";
  FILE* f = popen(comando.c_str(), "r");
  if (f == nullptr) return {"popen failed", -1};
  std::string saida;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) saida.append(buf.data(), n);
  const int status = pclose(f);
  return {saida, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string SubstituiPalavra(std::string linha, const std::string& palavra, const std::string& por) {
  for (std::size_t i = linha.find(palavra); i != std::string::npos; i = linha.find(palavra, i + por.size())) {
    const bool inicio = i == 0 || linha[i - 1] == ' ';
    const bool fim = i + palavra.size() == linha.size() || linha[i + palavra.size()] == ' ';
    if (inicio && fim) linha.replace(i, palavra.size(), por);
    else i += 1;
  }
  return linha;
}

// Today's day, month name and year on a date line of today (holding the month name and the
// year as a word); a line of another date stays as printed.
std::string NormalizaData(const std::string& texto) {
  static const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                       "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  const std::time_t agora = std::time(nullptr);
  std::tm hoje{};
  localtime_r(&agora, &hoje);
  char dia[16], ano2[16], ano4[16];
  std::snprintf(dia, sizeof dia, "%02d", hoje.tm_mday);
  std::snprintf(ano2, sizeof ano2, "%02d", (hoje.tm_year + 1900) % 100);
  std::snprintf(ano4, sizeof ano4, "%04d", hoje.tm_year + 1900);
  const std::string mes = kMeses[hoje.tm_mon];
  std::istringstream in(texto);
  std::string r, linha;
  while (std::getline(in, linha)) {
    const bool de_hoje = linha.find(mes) != std::string::npos && (SubstituiPalavra(linha, ano4, "") != linha ||
                                                                  SubstituiPalavra(linha, ano2, "") != linha);
    if (de_hoje) {
      linha = SubstituiPalavra(linha, mes, "<MES>");
      linha = SubstituiPalavra(linha, ano4, "<YYYY>");
      linha = SubstituiPalavra(linha, ano2, "<YY>");
      linha = SubstituiPalavra(linha, dia, "<DD>");
    }
    r += linha + "\n";
  }
  return r;
}

std::string ItemAvulsa(int i) {
  return "INSERT INTO TORVA_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIA, DESCRICAO, PESO, VOLUME, NATUREZA) VALUES (" +
         std::to_string(i) + ", 'PRODUTO " + std::to_string(i) + "', " + std::to_string(1000 + i) + ".25, " +
         std::to_string(i) + ", 'CAIXAS')";
}

std::vector<std::string> ItensAvulsa(int n) {
  std::vector<std::string> r;
  for (int i = 1; i <= n; ++i) r.push_back(ItemAvulsa(i));
  return r;
}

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

struct Caso {
  std::string nome;
  std::string exportacao;
  std::vector<std::string> sql;
  std::string pedidos;
  std::vector<std::string> sets;
};

const char* const kAvulsoCertificado = "ex_impressao_certificado_sanitario_avulso_grendal";
const char* const kAvulsoGuia = "ex_impressao_guia_transito_avulso_grendal";
const char* const kLorquin = "ex_impressao_certificado_sanitario_lorquin";

const std::vector<std::string> kEditsAvulsa = {
    "Edit1=4711", "Edit2=1", "Edit4=FRIGORIFICO GRENDAL", "Edit6=MERCADO CENTRAL", "Edit8=TRANSPORTES RAPIDO",
    "Edit9=SAO PAULO - SP", "Edit13=778899", "Edit12=CAMPO VERDE - MT"};

const std::string kEmpresas =
    "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'FRIGORIFICO GRENDAL', "
    "'CAMPO VERDE', 'MT')";
const std::string kEmpresa3 =
    "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (3, 'CORVELINA ALIMENTOS S/A', "
    "'RIO CLARO', 'SP')";
const std::string kConfig = "INSERT INTO TORVA.CONFIG_TORVA (CALCULO_FATURAMENTO) VALUES ('METODO_A')";

std::string Texto(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

std::vector<Caso> Casos() {
  const std::string obs300 = Texto(120, 'a') + "\\n" + Texto(178, 'b');  // 300 characters with CR LF
  return {
      // Manual-entry certificate: 3 items, the "*" line and the "X" fill; exactly a full band;
      // one item more (continuation mark); no items at all.
      {"avulso_certificado_3_itens", kAvulsoCertificado, Junta({kEmpresas}, ItensAvulsa(3)), "", kEditsAvulsa},
      {"avulso_certificado_12_itens", kAvulsoCertificado, Junta({kEmpresas}, ItensAvulsa(12)), "", kEditsAvulsa},
      {"avulso_certificado_13_itens", kAvulsoCertificado, Junta({kEmpresas}, ItensAvulsa(13)), "", kEditsAvulsa},
      {"avulso_certificado_vazio", kAvulsoCertificado, {kEmpresas}, "", Junta(kEditsAvulsa, {"Memo1=sem itens"})},
      // Manual-entry guide: the "OBS:" line; 15 items and an observation (new page first).
      {"avulso_guia_observacao", kAvulsoGuia, Junta({kEmpresas}, ItensAvulsa(2)), "", Junta(kEditsAvulsa, {"Memo1=abc"})},
      {"avulso_guia_15_itens_observacao", kAvulsoGuia, Junta({kEmpresas}, ItensAvulsa(15)), "",
       Junta(kEditsAvulsa, {"Memo1=carga lacrada"})},
      // Lorquin: 13 rows; 12 rows with an observation; empty report; CORVELINA with DIVERSOS
      // and a 300-character observation holding a line break.
      {"lorquin_13_linhas", kLorquin, Junta({kEmpresas, kConfig}, LinhasRelatorio(10, 13)), "10", {}},
      {"lorquin_12_linhas_observacao", kLorquin, Junta({kEmpresas, kConfig}, LinhasRelatorio(10, 12)), "10",
       {"Memo1=produto resfriado", "AdrockDateTimeEdit3=14:30"}},
      {"lorquin_12_linhas", kLorquin, Junta({kEmpresas, kConfig}, LinhasRelatorio(10, 12)), "10", {}},
      {"lorquin_vazio", kLorquin, {kEmpresas, kConfig}, "10", {}},
      {"lorquin_corvelina_diversos", kLorquin,
       Junta(Junta({kEmpresas, kEmpresa3, kConfig}, LinhasRelatorio(10, 1, "CORVELINA")),
             LinhasRelatorio(11, 2, "CORVELINA", "ACOUGUE DO PORTO", "SANTOS - SP")),
       "10,11", {"Memo1=" + obs300, "edVias=2"}},
      {"lorquin_corvelina_transferencia", kLorquin,
       Junta({kEmpresas, kEmpresa3, kConfig}, LinhasRelatorio(10, 2, "CORVELINA")), "10",
       {"CheckBox2=1", "edtRemetente=", "edtEmbarcador=EMBARCADOR DO DESDOBRAMENTO"}},
  };
}

// Prints through the export on a fresh reference database holding the rows given: the
// transcript and the exit status. shows names the screen values shown after the print.
std::pair<std::string, int> Imprime(const std::string& nome, const std::string& exportacao,
                                    const std::vector<std::string>& sql, const std::string& pedidos,
                                    const std::vector<std::string>& sets, const std::vector<std::string>& shows = {}) {
  // The plants' SIF numbers are deployment settings; the cases print these.
  ::setenv("ORV_SIF_RUVENDA", "2231", 1);
  ::setenv("ORV_SIF_TREVANO", "4127", 1);
  const fs::path banco = fs::temp_directory_path() / ("golden_" + nome + "_" + std::to_string(::getpid()) + ".db");
  fs::remove(banco);
  if (Executa({ORV_ERP_HOST, "init", banco.string()}).second != 0) return {"init failed", -1};
  if (!sql.empty()) {
    std::vector<std::string> comando{ORV_ERP_HOST, "sql", banco.string()};
    comando.insert(comando.end(), sql.begin(), sql.end());
    const auto r = Executa(comando);
    if (r.second != 0) return {"sql failed: " + r.first, -1};
  }
  std::vector<std::string> print{ORV_ERP_HOST, "print", banco.string(), "--library", ORV_LIB_ORVALIS, "--export",
                                 exportacao};
  if (!pedidos.empty()) print.insert(print.end(), {"--orders", pedidos});
  for (const std::string& s : sets) print.insert(print.end(), {"--set", s});
  for (const std::string& s : shows) print.insert(print.end(), {"--show", s});
  auto r = Executa(print);
  fs::remove(banco);
  return r;
}

// The pages against the case's golden file; ORV_UPDATE_GOLDEN rewrites the file instead.
void ComparaGolden(const std::string& nome, const std::string& obtido) {
  const fs::path golden = fs::path(ORV_GOLDEN_DIR) / (nome + ".txt");
  if (std::getenv("ORV_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << obtido;
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << golden;
  std::stringstream esperado;
  esperado << in.rdbuf();
  EXPECT_EQ(obtido, esperado.str());
}

class GoldenTest : public ::testing::TestWithParam<Caso> {};

TEST_P(GoldenTest, PrintsTheGoldenPages) {
  const Caso& caso = GetParam();
  const auto [saida, status] = Imprime(caso.nome, caso.exportacao, caso.sql, caso.pedidos, caso.sets);
  ASSERT_EQ(status, 0) << saida;
  ComparaGolden(caso.nome, NormalizaData(saida));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GoldenTest, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso>& p) { return p.param.nome; });

TEST(PrintExportTest, AFailureReachesTheHostWithWhatWasPrinted) {
  const fs::path banco = fs::temp_directory_path() / ("golden_falha_" + std::to_string(::getpid()) + ".db");
  fs::remove(banco);
  ASSERT_EQ(Executa({ORV_ERP_HOST, "init", banco.string()}).second, 0);
  // Without the configuration table, VerificaDiversos fails after the first row.
  ASSERT_EQ(Executa({ORV_ERP_HOST, "sql", banco.string(), LinhasRelatorio(10, 2)[0], LinhasRelatorio(10, 2)[1],
                     "DROP TABLE TORVA.CONFIG_TORVA"})
                .second,
            0);
  const auto [saida, status] = Executa(
      {ORV_ERP_HOST, "print", banco.string(), "--library", ORV_LIB_ORVALIS, "--export", kLorquin, "--orders", "10"});
  fs::remove(banco);
  EXPECT_EQ(status, 1);
  EXPECT_NE(saida.find("failure: "), std::string::npos) << saida;
  EXPECT_NE(saida.find("CORTE 10-1"), std::string::npos) << saida;  // the first item was printed
  EXPECT_EQ(saida.find("CORTE 10-2"), std::string::npos) << saida;
}

// ---- Certificates of the LorquinNorte, Grendal, Zanfor and Taskor plants; Lorquin guide ----

// The invoicing of a load list in the tables the per-invoice and guide statements read: company
// 1 (the sender) and company 3, two clients, a vehicle, the load list, the orders with their
// certificate observations (and the host screen's rows for them), and the invoices, whose
// items are products 1.. of quantity i and weight 100 i + 0.5. Product 2 has only a billing
// description; product 3 is declared as its certificate composition (twice the quantity, half
// the weight).
struct Nota {
  int pedido, numero, cliente, itens;
  std::string situacao = "G";
};
struct Faturamento {
  std::vector<std::pair<int, std::string>> pedidos;  // order, certificate observation
  std::vector<Nota> notas;
  std::string empresa = "FRIGORIFICO LORQUIN LTDA";
};

const char* const kClientes[][3] = {{"MERCADO CENTRAL", "SAO PAULO", "SP"},
                                    {"ACOUGUE DO PORTO", "SANTOS", "SP"}};

std::vector<std::string> SqlFaturamento(const Faturamento& f) {
  std::vector<std::string> r = {
      "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO, SIF) "
      "VALUES (1, '" +
          f.empresa + "', 'CAMPO VERDE', 'MT', 'RODOVIA BR 070', 'KM 5', 1234)",
      kEmpresa3,
      kConfig,
      "INSERT INTO TORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (7, 'CAMINHAO BAU')",
      "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_LACRE, PLACA_VEICULO, CODIGO_VEICULO, "
      "DATA_SAIDA)"
      " VALUES (1, 'L-77', 'ABC1D23', 7, TO_DATE('2024-03-05 14:30', 'YYYY-MM-DD HH24:MI'))",
      "INSERT INTO TORVA_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, "
      "DESCRICAO,"
      " QUANTIDADE, PERCENTUAL) VALUES (1, 3, 'CORTE 3 TEMPERADO', 2, 50)",
  };
  for (int c = 0; c < 2; ++c)
    r.push_back(
        "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) VALUES "
        "(" +
        std::to_string(c + 1) + ", '" + kClientes[c][0] + "', '" + kClientes[c][1] + "', '" +
        kClientes[c][2] + "', 'RUA " + std::to_string(c + 1) + "', '" + std::to_string(10 * (c + 1)) + "')");
  int produtos = 0;
  for (const Nota& n : f.notas)
    if (n.itens > produtos) produtos = n.itens;
  for (int i = 1; i <= produtos; ++i)
    r.push_back(
        "INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_CERTIFICADO,"
        " DESCRICAO_FATURAMENTO, ESPECIE_VOLUME, SIF) VALUES (" +
        std::to_string(i) + ", " + std::to_string(100 + i) + ", " +
        (i == 2 ? std::string("NULL") : "'CORTE " + std::to_string(i) + "'") + ", 'FATURADO " +
        std::to_string(i) + "', 'CAIXAS', 1234)");
  for (const auto& [pedido, observacao] : f.pedidos) {
    int cliente = 1;
    for (const Nota& n : f.notas)
      if (n.pedido == pedido) cliente = n.cliente;
    const auto& c = kClientes[cliente - 1];
    r.push_back(
        "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
        " OBSERVACAO_CERTIFICADO) VALUES (" +
        std::to_string(pedido) + ", 1, 1, '" + observacao + "')");
    r.push_back(
        "INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA,"
        " CONSIGNATARIO, DESTINO, OBSERVACAO_CERTIFICADO) VALUES (" +
        std::to_string(pedido) + ", 1, 1, '" + c[0] + "', '" + c[1] + " - " + c[2] + "', '" + observacao +
        "')");
  }
  for (const Nota& n : f.notas) {
    r.push_back(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO,"
        " CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, DATA_EMISSAO) VALUES (" +
        std::to_string(n.numero) + ", " + std::to_string(n.numero) + ", '" + n.situacao + "', " +
        std::to_string(n.pedido) + ", " + std::to_string(n.cliente) +
        ", 1, 1, TO_DATE('2024-03-05', 'YYYY-MM-DD'))");
    for (int i = 1; i <= n.itens; ++i)
      r.push_back(
          "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO)"
          " VALUES (" +
          std::to_string(n.numero) + ", " + std::to_string(i) + ", " + std::to_string(i) + ", " +
          std::to_string(100 * i) + ".5)");
  }
  return r;
}

// n report rows of an order as the host's report query shows them, with every column the
// Zanfor and Taskor layouts read; descricao_longa replaces the second row's description.
std::vector<std::string> LinhasCertificado(int pedido, int n, const std::string& observacao = "",
                                           const std::string& descricao_longa = "") {
  std::vector<std::string> r;
  for (int i = 1; i <= n; ++i) {
    const std::string descricao = i == 2 && !descricao_longa.empty()
                                      ? descricao_longa
                                      : "CORTE " + std::to_string(pedido) + "-" + std::to_string(i);
    r.push_back(
        "INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA, "
        "DESCRICAO,"
        " NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, "
        "PONTO_EMBARQUE,"
        " NOME_FANTASIA, SIF, SIF_EMPRESA, ESTABELECIMENTO_ORIGEM, PLACA_VEICULO, NUMERO_LACRE, DATA_EMISSAO,"
        " OBSERVACAO_CERTIFICADO) VALUES (" +
        std::to_string(pedido) + ", " + std::to_string(i) + ", 1, '" + descricao + "', 'CAIXAS', " +
        std::to_string(i) + ", " + std::to_string(500 * i) + ".5, '" + std::to_string(7000 + pedido) +
        "', 'MERCADO CENTRAL', 'SAO PAULO - SP', 'FRIGORIFICO ZANFOR S/A', 'TRANSPORTES RAPIDO',"
        " 'CAMPO VERDE - MT - ESTRADA VELHA', 'ZANFOR', '1234', '4321', 'UNIDADE CAMPO VERDE', 'ABC1D23', "
        "'L-" +
        std::to_string(pedido) + "', TO_DATE('2024-03-05', 'YYYY-MM-DD'), '" + observacao + "')");
  }
  return r;
}

// An invoice of company 1 issued at the time given ("YYYY-MM-DD HH24:MI"), whose day is then
// the company's billing date.
std::string NotaFaturada(const std::string& emissao) {
  return "INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, CODIGO_EMPRESA, DATA_EMISSAO)"
         " VALUES (900, 900, 'I', 1, TO_DATE('" + emissao + "', 'YYYY-MM-DD HH24:MI'))";
}

// A print from the certificate screen and its golden pages.
struct CasoTela {
  std::string nome;
  std::string exportacao;
  std::vector<std::string> sql;
  std::string pedidos;
  std::vector<std::string> sets;
  std::vector<std::string> shows{};  // screen values shown after the print
  bool data_da_estacao = true;       // the date line prints today's date
};

class TelaTest : public ::testing::TestWithParam<CasoTela> {};

TEST_P(TelaTest, PrintsTheGoldenPages) {
  const CasoTela& caso = GetParam();
  const auto [saida, status] = Imprime(caso.nome, caso.exportacao, caso.sql, caso.pedidos, caso.sets, caso.shows);
  ASSERT_EQ(status, 0) << saida;
  ComparaGolden(caso.nome, caso.data_da_estacao ? NormalizaData(saida) : saida);
}

const char* const kCertificadoLorquinNorte = "ex_impressao_certificado_sanitario_lorquinnorte";
const char* const kCertificadoGrendal = "ex_impressao_certificado_sanitario_grendal";
const char* const kCertificadoZanfor = "ex_impressao_certificado_sanitario_zanfor";
const char* const kCertificadoZanforLestra = "ex_impressao_certificado_sanitario_zanfor_lestra";
const char* const kTaskor = "ex_impressao_certificado_sanitario_taskor";
const char* const kGuiaLorquin = "ex_impressao_guia_transito_lorquin";

std::vector<CasoTela> CasosCertificados() {
  const std::string obs300 = Texto(120, 'a') + "\\n" + Texto(178, 'b');  // 300 characters with CR LF
  const std::string obs36 = "manter refrigerado entre 0 e 4 graus";      // with Memo1 "carga lacrada", 50
  return {
      // LorquinNorte: two invoices of one order (3 and 2 products; a cancelled one left out);
      // one invoice of 14 products; of 12 products and an observation, whose page break
      // before the separator also prints the company at line 28; the grid marking orders 10
      // and 12 of three (key 0 follows the grid); nothing marked.
      {"lorquinnorte_duas_notas",
       kCertificadoLorquinNorte,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 3}, {10, 5002, 1, 2}, {10, 5003, 1, 4, "C"}}}),
       "10",
       {}},
      {"lorquinnorte_14_produtos",
       kCertificadoLorquinNorte,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 14}}}),
       "10",
       {}},
      {"lorquinnorte_12_produtos_observacao",
       kCertificadoLorquinNorte,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 12}}}),
       "10",
       {"Memo1=" + obs300}},
      {"lorquinnorte_selecao_grade",
       kCertificadoLorquinNorte,
       SqlFaturamento(
           {{{10, ""}, {11, ""}, {12, ""}}, {{10, 5001, 1, 2}, {11, 5002, 2, 2}, {12, 5003, 2, 1}}}),
       "10,11,12",
       {"DBGrid2=0,2"}},
      {"lorquinnorte_sem_selecao",
       kCertificadoLorquinNorte,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 2}}}),
       "10",
       {"DBGrid2="}},
      // Grendal: two invoices of two orders (3 and 4 items), each with its order's observation
      // (n = 2), DIVERSOS (the references differ from the second row), the server's date; 11
      // items with n = 2 (the block at the band's bottom, then again on page 2); no observation
      // (the "*" line), CORVELINA, an issue date; an observation longer than the band, which
      // goes on after a page break.
      {"grendal_duas_notas_observacao",
       kCertificadoGrendal,
       SqlFaturamento({{{10, obs36}, {11, "pedido onze com embalagem reforcada"}},
                       {{10, 5001, 1, 3}, {11, 5002, 2, 4}}}),
       "10,11",
       {"Memo1=carga lacrada", "ConsignatarioInicial=OUTRO CLIENTE", "DestinoInicial=OUTRO DESTINO"}},
      {"grendal_11_itens",
       kCertificadoGrendal,
       SqlFaturamento({{{10, obs36}}, {{10, 5001, 1, 11}}}),
       "10",
       {"Memo1=carga lacrada"}},
      {"grendal_corvelina_sem_observacao",
       kCertificadoGrendal,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 3}}, "CORVELINA"}),
       "10",
       {"edit_remetente=OUTRO REMETENTE", "edit_consignatario=CONSIGNATARIO DIGITADO",
        "edit_data_emissao=2024-03-07"},
       {},
       false},
      {"grendal_observacao_longa",
       kCertificadoGrendal,
       SqlFaturamento({{{10, Texto(1600, 'o')}}, {{10, 5001, 1, 2}}}),
       "10",
       {"edit_data_emissao=2024-03-07"},
       {},
       false},
      // Zanfor: 10 rows and no observation (no separator, the temperature line at line 25); 10
      // rows and a memo of one blank line (a break, a footer without totals); 11 rows and an
      // observation of 300 characters, a sender edit with blanks; the transfer breakdown with
      // a blank boarding point; an observation of one character.
      {"certificado_zanfor_10_linhas",
       kCertificadoZanfor,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 10)),
       "10",
       {},
       {},
       false},
      {"zanfor_10_linhas_memo_em_branco",
       kCertificadoZanfor,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 10)),
       "10",
       {"Memo1= "},
       {},
       false},
      {"zanfor_11_linhas_observacao",
       kCertificadoZanfor,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 11, Texto(150, 'p'))),
       "10",
       {"Memo1=" + Texto(149, 'm'), "edit_remetente= R ", "AdrockDateTimeEdit3=14:30", "edVias=2"},
       {},
       false},
      {"certificado_zanfor_desdobramento",
       kCertificadoZanfor,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 2)),
       "10",
       {"CheckBox2=1", "edtPontoEmbarque=", "edtMarca=MARCA DO DESDOBRAMENTO",
        "edtRemetente=REMETENTE DESDOBRADO", "edit_data_emissao=2024-03-07"},
       {},
       false},
      {"zanfor_observacao_1_caractere",
       kCertificadoZanfor,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 2)),
       "10",
       {"Memo1=a"},
       {},
       false},
      // Zanfor_Lestra: 15 rows and an observation of 300 characters (totals on every footer,
      // three pieces, the unlabelled temperature line).
      {"zanfor_lestra_15_linhas_observacao",
       kCertificadoZanforLestra,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 15)),
       "10",
       {"Memo1=" + obs300},
       {},
       false},
      // Taskor: 10 rows and the billing date; 11 rows, an observation of 200 characters and a
      // description of 60 (no billing date: today); a failing billing-date statement (today)
      // and an observation of one character (the separator, no piece).
      {"taskor_10_linhas_faturamento",
       kTaskor,
       Junta({kEmpresas, kConfig, NotaFaturada("2024-04-10 09:15")}, LinhasCertificado(10, 10)),
       "10",
       {},
       {},
       false},
      {"taskor_11_linhas_observacao",
       kTaskor,
       Junta({kEmpresas, kConfig}, LinhasCertificado(10, 11, "", Texto(60, 'd'))),
       "10",
       {"Memo1=" + Texto(200, 'o'), "edVias=2", "AdrockDateTimeEdit3=14:30"}},
      {"taskor_falha_data_faturamento",
       kTaskor,
       Junta({kEmpresas, kConfig, "DROP TABLE TORVA_MAT.NOTA_SAIDA"}, LinhasCertificado(10, 3)),
       "10",
       {"Memo1=a"}},
      // Lorquin guide: an empty memo (the "*" line) and DIVERSOS; a memo of 10 characters and
      // 14 items (the block at lines 25 and 26 of page 1, the fill on page 2); CORVELINA with a
      // sender edit and a memo of one character (nothing after the items), the invoice range;
      // a memo longer than the band (never at a page's bottom, cut at the band's end).
      {"guia_lorquin_memo_vazio",
       kGuiaLorquin,
       SqlFaturamento({{{10, ""}, {11, ""}}, {{10, 5001, 1, 3}, {11, 5002, 2, 2}}}),
       "10,11",
       {}},
      {"guia_lorquin_memo_14_itens",
       kGuiaLorquin,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 14}}}),
       "10",
       {"Memo1=carga lacr", "CheckBox2=1", "edtPontoEmbarque=PONTO DESDOBRADO", "edVias=0"}},
      {"guia_lorquin_corvelina",
       kGuiaLorquin,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 2}, {10, 5002, 1, 1}}, "CORVELINA"}),
       "10",
       {"Memo1=a", "edit_remetente=OUTRO REMETENTE", "edit_data_emissao=2024-03-07"},
       {},
       false},
      {"guia_lorquin_memo_longo",
       kGuiaLorquin,
       SqlFaturamento({{{10, ""}}, {{10, 5001, 1, 3}}}),
       "10",
       {"Memo1=" + Texto(2000, 'm')}},
  };
}

INSTANTIATE_TEST_SUITE_P(Certificados, TelaTest, ::testing::ValuesIn(CasosCertificados()),
                         [](const ::testing::TestParamInfo<CasoTela>& p) { return p.param.nome; });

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

std::vector<Caso> CasosDuasVias() {
  const std::string memo150 = "Memo1=" + Texto(150, 'm');
  const OpcoesLinha obs49{.observacao = Texto(49, 'o')};  // with memo150: 200 characters, two lines
  return {
      // Edible plan, empty observation, 3 rows: fill lines down to the band's end; the first
      // row's issue date.
      {"calvex_certificado_3_linhas", kCalvexCertificado, DuasVias(3), "10", {}},
      // Two observation lines: 16 rows reach the reserve, which follows them directly.
      {"calvex_certificado_16_linhas_observacao", kCalvexCertificado, DuasVias(16, obs49), "10", {memo150}},
      // 18 rows: page 1 holds 16 rows and the observation; its footer shows the destination of
      // row 17; page 2 the observation composed again from the last row, the last row's
      // destination.
      {"calvex_certificado_18_linhas_observacao", kCalvexCertificado,
       Junta(Junta(DuasVias(16, obs49), LinhasDuasVias(10, 1, 1, {.primeira = 17, .observacao = Texto(49, 'p'),
                                                                  .destino = "RIO DE JANEIRO - RJ"})),
             LinhasDuasVias(10, 1, 1, {.primeira = 18, .observacao = Texto(49, 'q'), .destino = "VITORIA - ES"})),
       "10", {memo150}},
      // 33 rows: the last page's rows reach into the reserve; the rest of the observation goes
      // to a further page whose footer shows totals of 0.
      {"calvex_certificado_33_linhas_observacao", kCalvexCertificado, DuasVias(33, obs49), "10", {memo150}},
      // Inedible plan (COMESTIVEL Null), 14 rows fill the band; blank consignee edit (the
      // start value falls back, the footer prints the blanks), typed invoices, a temperature
      // without value, a seal time, no copies.
      {"calvex_certificado_inedivel_14_linhas", kCalvexCertificado, DuasVias(14, {}, "NULL"), "10",
       {"edit_consignatario=   ", "edit_notas=NF 1, 2", "edGrau1=", "AdrockDateTimeEdit3=14:30", "edVias=0",
        "edit_data_emissao=2019-04-22"}},
      // One character of observation takes one reserve line; the transfer edits win.
      {"calvex_certificado_transferencia", kCalvexCertificado, DuasVias(2, {.observacao = "z"}), "10",
       {"CheckBox2=1", "edtPontoEmbarque=PORTO SECO", "edtRemetente=REMETENTE DA TRANSFERENCIA", "edtMarca=MARCA T",
        "edtEstabelecimentoOrigem=ENTREPOSTO 55", "edtEmbarcador=EMBARCADOR T", "edGrau1=-18", "edGrau2=GRAUS C"}},
      // An observation of 1000 characters: a reserve of eight lines, the rest on a further page.
      {"calvex_certificado_observacao_longa", kCalvexCertificado, DuasVias(3, {.observacao = Texto(1000, 'l')}),
       "10", {}},
      // The first row has no observation, the last one has: it prints below the last row.
      {"calvex_certificado_observacao_ultima_linha", kCalvexCertificado,
       Junta(DuasVias(1), LinhasDuasVias(10, 1, 1, {.primeira = 2, .observacao = "somente a ultima"})), "10", {}},
      // Guide, edible plan, two pages, IMPRIME_DADOS_CERTIFICADO = 1: the year at 150 on page 1
      // and at 148 on the last; today's date; two orders with other parties give DIVERSOS.
      {"calvex_guia_2_paginas_imprime_dados", kCalvexGuia,
       Junta(Junta(Junta(EmpresaDuasVias(1), PedidoDuasVias(10, {1})), PedidoDuasVias(11, {2})),
             Junta(LinhasDuasVias(10, 1, 1), LinhasDuasVias(11, 2, 18, {.primeira = 2, .consignatario = "ACOUGUE",
                                                                         .destino = "SANTOS - SP"}))),
       "10,11", {}},
      // Guide, inedible plan: band lines 17 to 33, footer from line 35.
      {"calvex_guia_inedivel", kCalvexGuia, DuasVias(2, {}, "0", 1), "10", {"edit_data_emissao=2019-04-22"}},

      // Ombrel: 13 rows, two pages of at most 12; today's date without the edit; the vehicle
      // plate.
      {"ombrel_certificado_13_linhas", kOmbrelCertificado, DuasVias(13), "10", {}},
      // Eight observation lines (900 characters) right after the fourth row; a fifth row starts
      // a new page; the inedible plan's city column.
      {"ombrel_certificado_inedivel_observacao_8_linhas", kOmbrelCertificado,
       DuasVias(5, {.observacao = Texto(900, 'o')}, "0"), "10", {"edit_data_emissao=2019-04-22"}},
      // Edible guide over two pages with IMPRIME_DADOS_CERTIFICADO = 1: year at 150, then 148.
      {"ombrel_guia_2_paginas_imprime_dados", kOmbrelGuia, DuasVias(13, {}, "1", 1), "10", {}},
      // Inedible guide whose last rows reach into the reserve: a page ended in the closing loop;
      // the plates at column 37 on every page.
      {"ombrel_guia_inedivel_quebra_fechamento", kOmbrelGuia, DuasVias(22, {.observacao = Texto(130, 'o')}, "0", 1),
       "10", {"edit_data_emissao=2019-04-22"}},

      // Varuk: the inedible certificate prints the edible sheet; 19 rows; today's date whatever
      // DATA_EMISSAO holds.
      {"varuk_certificado_inedivel_19_linhas", kVarukCertificado, DuasVias(19, {}, "0"), "10", {}},
      // 200 characters of observation on every row and 5 rows: one page, the observation on 32
      // and 33.
      {"varuk_certificado_observacao_5_linhas", kVarukCertificado, DuasVias(5, obs49), "10",
       {memo150, "edit_data_emissao=2019-04-22"}},
      // Edible guide (tagged plan query) over two pages with IMPRIME_DADOS_CERTIFICADO = 1.
      {"varuk_guia_2_paginas_imprime_dados", kVarukGuia, DuasVias(19, {}, "1", 1), "10", {}},

      // Siltara, edible: 17 rows; no seal time ("XXXXXX"); a consignee of more than 36
      // characters cut; today's date with a two-digit year; in the end block the destination
      // and the seal number at 115.
      {"siltara_certificado_17_linhas", kSiltara,
       DuasVias(17, {.consignatario = "SUPERMERCADOS REUNIDOS DO VALE DO RIO GRANDE LTDA"}), "10", {}},
      // Inedible, DIVERSOS: the end block's consignee at 115, the row-loop break block's seal
      // number at 115; a seal time.
      {"siltara_certificado_inedivel_diversos", kSiltara,
       Junta(Junta(Junta(EmpresaDuasVias(), PedidoDuasVias(10, {1}, "0")), PedidoDuasVias(11, {2}, "0")),
             Junta(LinhasDuasVias(10, 1, 1), LinhasDuasVias(11, 2, 16, {.primeira = 2, .consignatario = "ACOUGUE",
                                                                         .destino = "SANTOS - SP"}))),
       "10,11", {"AdrockDateTimeEdit3=06:45", "edit_data_emissao=2019-04-22"}},
      // 14 rows and 200 characters of observation: it follows on 34 and 35; the consignee typed.
      {"siltara_certificado_observacao_14_linhas", kSiltara, DuasVias(14, obs49), "10",
       {memo150, "edit_consignatario=CONSIGNATARIO DIGITADO COM MAIS DE TRINTA E SEIS LETRAS",
        "edit_data_emissao=2019-04-22"}},

      // Quiloz, inedible, company 2: the fixed shipper whatever the edit holds; today's date
      // without IMPRIME_DADOS_CERTIFICADO; a memo ending in two blanks counts them (121
      // characters, two lines).
      {"quiloz_certificado_inedivel_empresa_2", kQuiloz,
       Junta(Junta(EmpresaDuasVias(0, 2), PedidoDuasVias(10, {1}, "0", 2)),
             LinhasDuasVias(10, 1, 3, {.observacao = "ob", .empresa = 2})),
       "10", {"edit_embarcador=EMBARCADOR DIGITADO", "Memo1=" + Texto(116, 'm') + "  ", "edit_data_emissao=2019-04-22"}},
      // Edible, company 6: no fixed shipper; 16 rows fill the band; the issue date with
      // IMPRIME_DADOS_CERTIFICADO = 1; every column 4 further right.
      {"quiloz_certificado_empresa_6_16_linhas", kQuiloz,
       Junta(Junta(EmpresaDuasVias(1, 6), PedidoDuasVias(10, {1}, "1", 6)), LinhasDuasVias(10, 1, 16, {.empresa = 6})),
       "10", {"edit_data_emissao=2019-04-22"}},

      // Vesmor, edible, 17 rows without IMPRIME_DADOS_CERTIFICADO: page 1's footer shows today,
      // the last page's the issue date; the fixed sender; the row's SIF though EdtSIF is set.
      {"vesmor_certificado_17_linhas", kVesmor, DuasVias(17), "10",
       {"edit_remetente=REMETENTE DIGITADO", "EdtSIF=777", "edit_data_emissao=2019-04-22"}},
      // Inedible, 3 rows, 130 characters of observation from a memo ending in a line break.
      {"vesmor_certificado_inedivel_observacao", kVesmor,
       DuasVias(3, {.observacao = Texto(112, 'o')}, "0"), "10", {"Memo1=carga conferida\\n\\n"}},

      // Fostim: 15 rows, the page it sets, columns 7 to the left, the first row's issue date.
      {"fostim_guia_15_linhas", kFostim, DuasVias(15), "10", {}},
      // 13 rows and one observation line of 131 characters: once, on line 30.
      {"fostim_guia_13_linhas_observacao", kFostim, DuasVias(13, {.observacao = Texto(131, 'o')}), "10", {}},
      // 1048 characters: eight lines, 23 to 30.
      {"fostim_guia_observacao_1048", kFostim, DuasVias(3, {.observacao = Texto(1048, 'o')}, "0"), "10", {}},
  };
}

INSTANTIATE_TEST_SUITE_P(DuasVias, GoldenTest, ::testing::ValuesIn(CasosDuasVias()),
                         [](const ::testing::TestParamInfo<Caso>& p) { return p.param.nome; });

}  // namespace

namespace {

// The lots after a print: "id kind number" of each lot, by id.
std::string Lotes(const fs::path& banco) {
  return Executa({ORV_ERP_HOST, "sql", banco.string(),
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

class LotesDuasViasTest : public ::testing::TestWithParam<CasoLotes> {};

// With the screen's default kind (item 1, "Certificado Sanitário").
const char* const kTodosC = "10011 C 4321\n10012  \n10021 C 4321\n10022  \n11031 C 4321\n11032  \n";
const char* const kPrimeiroC = "10011 C 4321\n10012  \n10021  \n10022  \n11031  \n11032  \n";

// Orders 10 (products 1 and 2, first row product 1) and 11 (product 3), each item with a lot
// under the company's SIF (…1) and one under another (…2): only lots under the SIF are marked;
// a certificate marks those of every printed row, a guide those of the first row.
// A fresh database with the statements of the parts; the caller removes it.
fs::path BancoDuasVias(const std::string& nome, std::initializer_list<std::vector<std::string>> partes) {
  const fs::path banco = fs::temp_directory_path() / (nome + "_" + std::to_string(::getpid()) + ".db");
  fs::remove(banco);
  std::vector<std::string> sql{ORV_ERP_HOST, "sql", banco.string()};
  for (const auto& parte : partes) sql.insert(sql.end(), parte.begin(), parte.end());
  EXPECT_EQ(Executa({ORV_ERP_HOST, "init", banco.string()}).second, 0);
  const auto [saida, status] = Executa(sql);
  EXPECT_EQ(status, 0) << saida;
  return banco;
}

std::pair<std::string, int> ImprimeDuasVias(const fs::path& banco, const std::string& exportacao,
                                            const std::vector<std::string>& sets) {
  std::vector<std::string> print{ORV_ERP_HOST, "print",  banco.string(), "--library", ORV_LIB_ORVALIS,
                                 "--export",   exportacao, "--orders", "10,11", "--set", "NumeroDocumento=4321"};
  for (const std::string& s : sets) print.insert(print.end(), {"--set", s});
  return Executa(print);
}

TEST_P(LotesDuasViasTest, MarksTheLotsOfThePrintedRows) {
  const CasoLotes& caso = GetParam();
  const fs::path banco = BancoDuasVias("lotes_" + caso.nome,
                                       {EmpresaDuasVias(), PedidoDuasVias(10, {1, 2}), PedidoDuasVias(11, {3}),
                                        LinhasDuasVias(10, 1, 1), LinhasDuasVias(10, 2, 1, {.primeira = 2}),
                                        LinhasDuasVias(11, 3, 1, {.primeira = 3})});
  const auto [saida, status] = ImprimeDuasVias(banco, caso.exportacao, caso.sets);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_EQ(Lotes(banco), "L\n" + caso.lotes);
  fs::remove(banco);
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
  const fs::path banco = BancoDuasVias(std::string("sem_produtos_") + GetParam(),
                                       {EmpresaDuasVias(), PedidoDuasVias(11, {3}), LinhasDuasVias(10, 1, 2),
                                        LinhasDuasVias(11, 3, 1, {.primeira = 3})});
  const auto [saida, status] = ImprimeDuasVias(banco, GetParam(), {});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(saida,
            "failure: No user interface to answer the message box [Error] \"Erro\": Não há produtos para imprimir! "
            "{OK}\n");
  EXPECT_EQ(Lotes(banco), "L\n11031  \n11032  \n");
  fs::remove(banco);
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

const std::string kDataFaturamento = NotaFaturada("2019-08-09 00:00");

// Memo lines "linha 1" .. "linha n", as --set writes them.
std::string LinhasMemo(int n) {
  std::string r;
  for (int i = 1; i <= n; ++i) r += (i > 1 ? "\\n" : "") + std::string("linha ") + std::to_string(i);
  return r;
}

// An invoice of the Grendal guide's statement: its order, client (1 or 2) and product lines.
struct NotaGrendal {
  int pedido;
  int cliente;
  int linhas;
};

// The rows that statement joins: company 1 (legal name given) and company 3, two clients, the
// load list with its vehicle, the orders (each also in the screen's order list), the invoices
// with their product lines (numbered 7001 on), the first product listed through a
// certificate composition, and a cancelled invoice that the statement leaves out.
std::vector<std::string> NotasGrendal(const std::vector<NotaGrendal>& notas,
                                      const std::string& razao = "FRIGORIFICO GRENDAL") {
  std::vector<std::string> r = {
      "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, '" + razao +
          "', 'CAMPO VERDE', 'MT')",
      kEmpresa3,
      kConfig,
      "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'MERCADO CENTRAL', "
      "'SAO PAULO', 'SP')",
      "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (2, 'ACOUGUE DO PORTO', "
      "'SANTOS', 'SP')",
      "INSERT INTO TORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (5, 'CAMINHAO BAU')",
      "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_LACRE, PLACA_VEICULO, CODIGO_VEICULO, DATA_SAIDA)"
      " VALUES (1, 'L-77', 'ABC1D23', 5, TO_DATE('2019-08-07 14:30', 'YYYY-MM-DD HH24:MI'))",
      "INSERT INTO TORVA_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, DESCRICAO,"
      " QUANTIDADE, PERCENTUAL) VALUES (1, 1, 'MIUDOS', 2, 50)",
  };
  std::vector<int> pedidos;
  int produto = 0;
  for (std::size_t k = 0; k < notas.size(); ++k) {
    const NotaGrendal& n = notas[k];
    const std::string nota = std::to_string(k + 1);
    if (std::find(pedidos.begin(), pedidos.end(), n.pedido) == pedidos.end()) {
      pedidos.push_back(n.pedido);
      const std::string p = std::to_string(n.pedido);
      r.push_back("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (" + p +
                  ", 1, 1)");
      r.push_back("INSERT INTO TORVA_VEN.CERTIFICADO_INSPECAO_ITEM (SEQUENCIAL_PEDIDO, LINHA, CONSIGNATARIO, DESTINO)"
                  " VALUES (" + p + ", 1, 'MERCADO CENTRAL', 'SAO PAULO - SP')");
    }
    r.push_back(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO,"
        " CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (" + nota + ", " + std::to_string(7001 + k) +
        ", '" + (k % 2 ? "I" : "G") + "', " + std::to_string(n.pedido) + ", " + std::to_string(n.cliente) + ", 1, 1)");
    for (int i = 1; i <= n.linhas; ++i) {
      const std::string p = std::to_string(++produto);
      r.push_back("INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO,"
                  " ESPECIE_VOLUME, SIF) VALUES (" + p + ", " + p + ", 'PRODUTO " + p + "', 'CAIXAS', 1234)");
      r.push_back("INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE,"
                  " PESO) VALUES (" + nota + ", " + p + ", " +
                  std::to_string(i) + ", " + std::to_string(100 * i) + ".5)");
    }
  }
  r.push_back("INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO,"
              " CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (99, 6999, 'C', " +
              std::to_string(notas.empty() ? 10 : notas[0].pedido) + ", 1, 1, 1)");
  r.push_back("INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO)"
              " VALUES (99, 1, 9, 999)");
  return r;
}

std::vector<CasoTela> CasosGuias() {
  const std::string memo2 = "Memo1=carga resfriada a 0 graus\\n" + Texto(80, 'm');  // the second line is cut to 74
  return {
      // LorquinNorte: an empty memo and a full band (no separator; the fill on page 2); 3 rows
      // (separator, fill down to line 22, copies 0 as "00"); 5 rows and two memo lines (page 2
      // goes on under "OBS:"); the memo keeps its own text.
      {"lorquinnorte_12_linhas", kLorquinNorte, Guia(LinhasRelatorio(10, 12)), "10", {}, {"Memo1"}},
      {"lorquinnorte_3_linhas", kLorquinNorte, Guia(LinhasRelatorio(10, 3)), "10", {"edVias=0"}, {}},
      {"lorquinnorte_5_linhas_memo", kLorquinNorte, Guia(LinhasRelatorio(10, 5)), "10", {memo2}, {"Memo1"}},
      // Grendal: no order marked (the page footer alone with the observation); two invoices of
      // 3 lines; an invoice of 14 lines before another; 16 lines; exactly 15 and an empty memo;
      // 12 lines and an observation (the "*" on line 24: the observation begins a page); 700
      // characters of observation; CORVELINA with DIVERSOS.
      {"grendal_sem_pedido_marcado", kGrendal, NotasGrendal({{10, 1, 2}}), "10", {"DBGrid2=", "Memo1=curta"}, {}},
      {"grendal_duas_notas", kGrendal, NotasGrendal({{10, 1, 3}, {10, 1, 3}}), "10", {}, {}},
      {"grendal_14_linhas_e_outra_nota", kGrendal, NotasGrendal({{10, 1, 14}, {10, 1, 2}}), "10", {}, {}},
      {"grendal_16_linhas", kGrendal, NotasGrendal({{10, 1, 16}}), "10", {"AdrockDateTimeEdit3=14:30"}, {}},
      {"grendal_15_linhas", kGrendal, NotasGrendal({{10, 1, 15}}), "10", {}, {}},
      {"grendal_12_linhas_observacao", kGrendal, NotasGrendal({{10, 1, 12}}), "10", {"Memo1=" + LinhasMemo(2)},
       {"Memo1"}},
      {"grendal_observacao_700", kGrendal, NotasGrendal({{10, 1, 2}}), "10",
       {"Memo1=" + Texto(350, 'a') + Texto(350, 'b')}, {}},
      {"grendal_corvelina_diversos", kGrendal, NotasGrendal({{10, 1, 1}, {11, 2, 2}}, "CORVELINA"), "10,11",
       {"Memo1=  com  blancos  "}, {"Memo1"}},
      // Ruvenda: 20 rows; 19 rows and two memo lines; the billing date, no seal time and no seal
      // number, the order's observation after the memo, and the screen afterwards; no rows.
      {"ruvenda_20_linhas", kRuvenda, Guia(LinhasRelatorio(10, 20)), "10", {}, {}},
      {"ruvenda_19_linhas_memo", kRuvenda, Guia(LinhasRelatorio(10, 19)), "10", {"Memo1=" + LinhasMemo(2)}, {}},
      {"ruvenda_data_faturamento",
       kRuvenda,
       Guia(LinhasRelatorio(10, 2), {kDataFaturamento, ObservacaoPedido("manter refrigerado"),
                                     "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET NUMERO_LACRE = NULL"}),
       "10",
       {"Memo1=  nota do host  ", "edit_consignatario=CONSIGNATARIO DIGITADO", "edit_remetente=   "},
       {"Memo1", "Diversos", "DiversosVerificado"},
       false},
      {"ruvenda_vazio", kRuvenda, Guia({}), "10", {"edit_data_emissao=2019-08-08"}, {}, false},
      // Trevano: 10 rows (no separator) with the breakdown edits filled but off; 11 rows; 3 rows and
      // 9 memo lines, one of 100 characters, the breakdown on with only the brand, no seal time.
      {"trevano_10_linhas", kTrevano, Guia(LinhasRelatorio(10, 10), {kDataFaturamento}), "10",
       {"edtPontoEmbarque=PORTO", "edtRemetente=REMETENTE D", "edtMarca=MARCA D", "edtEstabelecimentoOrigem=ORIGEM D",
        "edtEmbarcador=EMBARCADOR D", "AdrockDateTimeEdit3=06:15", "edVias=3 vias"},
       {},
       false},
      {"trevano_11_linhas", kTrevano, Guia(LinhasRelatorio(10, 11), {kDataFaturamento}), "10", {}, {}, false},
      {"trevano_3_linhas_memo_9",
       kTrevano,
       Guia(LinhasRelatorio(10, 3), {kDataFaturamento, ObservacaoPedido("obs do pedido")}),
       "10",
       {"Memo1=" + LinhasMemo(7) + "\\n" + Texto(100, 'c'), "CheckBox2=1", "edtMarca=MARCA DO DESDOBRAMENTO"},
       {"Memo1"},
       false},
      // Zanfor: 10 rows and an empty memo, an edited sender, the issue date of the first row; 11
      // rows; 5 rows and 8 memo lines, one of 100 characters (the observation stops at the band's
      // end); the breakdown on with an empty brand and an issue date typed; DIVERSOS.
      {"zanfor_10_linhas", kZanfor, Guia(LinhasRelatorio(10, 10)), "10", {"edit_remetente=REMETENTE DIGITADO"}, {},
       false},
      {"zanfor_11_linhas", kZanfor, Guia(LinhasRelatorio(10, 11)), "10", {}, {}, false},
      {"zanfor_5_linhas_memo_8", kZanfor, Guia(LinhasRelatorio(10, 5), {ObservacaoPedido("obs do pedido")}), "10",
       {"Memo1=" + LinhasMemo(6) + "\\n" + Texto(100, 'z')}, {"Memo1"}, false},
      {"zanfor_desdobramento", kZanfor, Guia(LinhasRelatorio(10, 2)), "10",
       {"CheckBox2=1", "edtRemetente=REMETENTE D", "edtMarca=", "edtEmbarcador=EMBARCADOR D",
        "edtPontoEmbarque=PONTO DE EMBARQUE DO DESDOBRAMENTO", "edit_data_emissao=2019-09-03"},
       {},
       false},
      {"zanfor_diversos", kZanfor,
       Guia(Junta(LinhasRelatorio(10, 1), LinhasRelatorio(11, 2, "FRIGORIFICO LORQUIN LTDA", "ACOUGUE DO PORTO",
                                                          "SANTOS - SP"))),
       "10,11", {}, {}, false},
      // Zanfor_Lestra: 14 rows (no separator); 12 rows and 4 memo lines (the footer inside the
      // observation has its own invoice and series columns).
      {"zanfor_lestra_14_linhas", kZanforLestra, Guia(LinhasRelatorio(10, 14)), "10", {}, {}, false},
      {"zanfor_lestra_12_linhas_memo", kZanforLestra, Guia(LinhasRelatorio(10, 12)), "10",
       {"Memo1=  " + LinhasMemo(4) + "  "}, {"Memo1"}, false},
  };
}

INSTANTIATE_TEST_SUITE_P(Guias, TelaTest, ::testing::ValuesIn(CasosGuias()),
                         [](const ::testing::TestParamInfo<CasoTela>& p) { return p.param.nome; });

// A guide that fails after its first row (VerificaDiversos without the configuration table)
// leaves the screen's memo with its own text, whatever it had put into it.
TEST(GuiaTest, AFailedPrintGivesTheMemoItsTextBack) {
  for (const char* exportacao : {kLorquinNorte, kRuvenda, kTrevano, kZanfor, kZanforLestra}) {
    const CasoTela caso{"falha", exportacao,
                        Guia(LinhasRelatorio(10, 2), {ObservacaoPedido("obs do pedido"), "DROP TABLE TORVA.CONFIG_TORVA"}),
                        "10", {"Memo1=nota do host"}, {"Memo1"}};
    const auto [saida, status] = Imprime(caso.nome, caso.exportacao, caso.sql, caso.pedidos, caso.sets, caso.shows);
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

std::vector<Caso> CasosLotes() {
  return {
      // Pintok certificate, edible: a full band of ten rows and no observation, one page.
      {"pintok_certificado_10_linhas", kPintokCertificado, LinhasLotes(10), "10", {}},
      // Edible, eleven rows: the eleventh opens page 2 after the footer and the mark.
      {"pintok_certificado_11_linhas", kPintokCertificado, LinhasLotes(11), "10", {"edVias=2"}},
      // Inedible (kind 0): band from 12, footer one line lower, no transport lines, copies or city;
      // the general and body observations side by side; a consignee edit of one blank.
      {"pintok_certificado_inedivel_3_linhas", kPintokCertificado, LinhasLotes(3, {}, "0"), "10",
       {"edObsGeral=ABC", "Memo1=DEF", "edit_consignatario= "}},
      // Kind 2: the inedible band with the footer on line 24.
      {"pintok_certificado_tipo_2", kPintokCertificado, LinhasLotes(2, {}, "2"), "10", {}},
      // Guide: ten rows and an observation of 300 characters with a line break: page 2 holds the
      // three observation lines and a footer with zero totals; the transfer edits win.
      {"pintok_guia_10_linhas_observacao", kPintokGuia, LinhasLotes(10), "10",
       {"Memo1=" + Texto(150, 'a') + "\\n" + Texto(149, 'b'), "CheckBox2=1", "edtPontoEmbarque=PORTO SECO",
        "edtEstabelecimentoOrigem=ENTREPOSTO 55", "AdrockDateTimeEdit3=14:30"}},
      // Guide without report rows: the band filled with '*' and one footer of blank values.
      {"pintok_guia_sem_linhas", kPintokGuia, Junta(EmpresaDuasVias(), PedidoDuasVias(10, {1})), "10",
       {"Memo1=  \\n  "}},
  };
}

INSTANTIATE_TEST_SUITE_P(Lotes, GoldenTest, ::testing::ValuesIn(CasosLotes()),
                         [](const ::testing::TestParamInfo<Caso>& p) { return p.param.nome; });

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

std::vector<Caso> CasosLotesOntrelPemrakDovrel() {
  const std::string consignatario40 = "CONSIGNATARIO COM QUARENTA LETRAS NO NOM";
  return {
      // Ontrel certificate: 23 rows, the 23rd on page 2 after the mark at line 36; METODO_C
      // prints the origin; the sender typed with blanks only falls back to REMETENTE.
      {"ontrel_certificado_23_linhas", kOntrelCertificado, Junta(LinhasLotes(23), {kMetodoC}), "10",
       {"edit_remetente=   ", "edit_data_emissao=2019-04-22", "edVias=0"}},
      // Validity lines under every row: eleven rows a page, the mark at line 36; an observation.
      {"ontrel_certificado_validade", kOntrelCertificado, Junta(LinhasLotes(12), {kValidade}), "10",
       {"CheckBox1=1", "Memo1=carga lacrada"}},
      // Guide: 22 rows, the 22nd on page 2 after the mark at line 36; not METODO_C, no origin.
      {"ontrel_guia_22_linhas", kOntrelGuia, LinhasLotes(22), "10", {}},
      // Guide with validity lines: the mark at line 37; the transfer's origin under any method.
      {"ontrel_guia_validade", kOntrelGuia, Junta(LinhasLotes(12), {kValidade}), "10",
       {"CheckBox1=1", "CheckBox2=1", "edtEstabelecimentoOrigem=ENTREPOSTO 55"}},
      // Pemrak certificate: 11 rows, the footer of rows 1-10, the mark at 25; observation parts
      // a, empty, b (the order's) give "a  b"; a footer quantity with three decimals.
      {"pemrak_certificado_11_linhas", kPemrakCertificado, LinhasLotes(11, {.observacao = "b"}), "10",
       {"edObsGeral=a", "edit_consignatario=   ", "edit_data_emissao=2019-04-22"}},
      // Guide, 9-line form, 10 rows with different shippers: the break before the 10th.
      {"pemrak_guia_10_linhas", kPemrakGuia,
       Junta(LinhasLotes(9), {LinhasDuasVias(10, 1, 1, {.primeira = 10})[0],
                        "UPDATE TORVA_VEN.CERTIFICADO_INSPECAO_ITEM SET EMBARCADOR = 'OUTRO EMBARCADOR' WHERE LINHA = 10"}),
       "10",
       {"edObsGeral=a", "Memo1=b", "edit_data_emissao=2019-04-22"}},
      // The extended form: the same rows fit one page, the date line on 49.
      {"pemrak_guia_estendida_10_linhas", kPemrakGuia, LinhasLotes(10), "10",
       {"LayoutAlternativo=1", "edit_data_emissao=2019-04-22", "AdrockDateTimeEdit3=06:45"}},
      // Dovrel certificate: 12 rows, the 12th on page 2; a typed consignee of 40 characters cut
      // to 34; an observation of 131 characters.
      {"dovrel_certificado_12_linhas", kDovrelCertificado, LinhasLotes(12), "10",
       {"edit_consignatario=" + consignatario40, "Memo1=" + Texto(131, 'o'), "edit_data_emissao=2019-04-22"}},
      // Guide: 13 rows, the mark on the invoice line 24; the transfer's brand at column 30; a
      // 40-character CONSIGNATARIO prints whole.
      {"dovrel_guia_13_linhas", kDovrelGuia, LinhasLotes(13, {.consignatario = consignatario40}), "10",
       {"CheckBox2=1", "edtMarca=MARCA T", "edit_data_emissao=2019-04-22"}},
  };
}

INSTANTIATE_TEST_SUITE_P(LotesOntrelPemrakDovrel, GoldenTest, ::testing::ValuesIn(CasosLotesOntrelPemrakDovrel()),
                         [](const ::testing::TestParamInfo<Caso>& p) { return p.param.nome; });

}  // namespace

namespace {

// Orders 10 and 11 under key 0 and order 12 outside it: every lot of the chosen orders produced
// under the company's SIF gets the document, whatever the product; no other lot.
class LotesMarcacaoTest : public ::testing::TestWithParam<CasoLotes> {};

TEST_P(LotesMarcacaoTest, MarksEveryLotOfTheChosenOrders) {
  const CasoLotes& caso = GetParam();
  const fs::path banco = BancoDuasVias("lotes_" + caso.nome,
                                       {EmpresaDuasVias(), PedidoDuasVias(10, {1, 2}), PedidoDuasVias(11, {3}),
                                        PedidoDuasVias(12, {4}), LinhasDuasVias(10, 1, 1),
                                        LinhasDuasVias(11, 3, 1, {.primeira = 2}), {kColunasLotes}});
  const auto [saida, status] = ImprimeDuasVias(banco, caso.exportacao, caso.sets);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_EQ(Lotes(banco), "L\n" + caso.lotes);
  fs::remove(banco);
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
  const fs::path banco =
      BancoDuasVias(std::string("sem_produtos_lotes_") + GetParam(),
                    {EmpresaDuasVias(), PedidoDuasVias(12, {3}), LinhasDuasVias(10, 1, 2), {kColunasLotes}});
  const auto [saida, status] = ImprimeDuasVias(banco, GetParam(), {});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(saida,
            "failure: No user interface to answer the message box [Error] \"Erro\": Não há produtos para imprimir! "
            "{OK}\n");
  fs::remove(banco);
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

std::vector<Caso> CasosLotesGuias() {
  return {
      // Belquin: 12 rows fill the band, no '*' line, one footer; not METODO_C: no origin, the
      // "S.I.F." label and the plants from D+50; the footer totals as the screen holds them.
      {"belquin_guia_12_linhas", kBelquin, Junta(LinhasLotes(12), {kDoisSif}), "10",
       {"QuantidadePagina=12.5", "PesoPagina=99"}},
      // METODO_C, 13 rows: page 2 holds row 13 and the '*' line; each footer the totals of its
      // page; the origin from the brand; the plants after commas from D+52 with a shift of 3;
      // a certificate observation of 200 characters in two lines of 82.
      {"belquin_guia_13_linhas_metodo_c", kBelquin,
       Junta(LinhasLotes(13, {.observacao = Texto(100, 'c') + Texto(100, 'd')}), {kDoisSif, kMetodoC}), "10",
       {"ColunaInicial=3", "AdrockDateTimeEdit3=14:30"}},
      // 12 rows and a memo line: the footer, a new page, "OBS : " with the line on line 11.
      {"belquin_guia_12_linhas_memo", kBelquin, LinhasLotes(12), "10", {"Memo1=carga lacrada\\nsegunda linha"}},
      // IMPRIME_DADOS_CERTIFICADO = 1: the simplified footer; the seal hour of the row, no seal
      // time; a two-digit year; copies "00".
      {"belquin_guia_simplificado", kBelquin,
       Junta(LinhasLotes(2), {kSimplificado}), "10", {"edVias=0", "edit_consignatario= "}},
      // Murtava under METODO_C: the first row's typed consignee with its blanks; the issue date
      // with a two-digit year; copies only when positive.
      {"belquin_murtava_metodo_c", kBelquinMurtava, Junta(LinhasLotes(3), {kMetodoC}), "10",
       {"edit_consignatario=  CONSIGNATARIO DIGITADO  ", "edit_data_emissao=2019-04-22", "edVias=0",
        "Memo1=obs"}},
      // Murtava, not METODO_C, today's date with four digits.
      {"belquin_murtava", kBelquinMurtava, LinhasLotes(2), "10", {"edit_remetente=REMETENTE DIGITADO"}},
      // Varuk: 9 rows and the first order's observation appended to a memo line: rows 15-23,
      // '*' on 24, the memo on 25.
      {"varuk_guia_9_linhas", kVarukGuiaLotes, LinhasLotes(9, {.observacao = "obs do pedido"}), "10",
       {"Memo1=carga lacrada", "CheckBox2=1", "edtMarca=MARCA T", "AdrockDateTimeEdit3=06:45"}},
      // 14 rows: the footer area starts 12 lines below the start, so rows 13 and 14 go to a new page.
      {"varuk_guia_14_linhas", kVarukGuiaLotes, LinhasLotes(14), "10", {}},
      // Sorvim certificate: 10 rows and no memo: "FINALIZADO   " on 21, one footer.
      {"sorvim_certificado_10_linhas", kSorvimCertificado, LinhasLotes(10), "10",
       {"edObsGeral=GERAL", "edit_data_emissao=2019-04-22"}},
      // METODO_C and 11 rows: the mark on line 21 ten columns left, row 11 on 12 with the mark
      // "FINALIZADO", the '*' line on 13; the footer by METODO_C with IMPRIME_DADOS_CERTIFICADO.
      {"sorvim_certificado_11_linhas_metodo_c", kSorvimCertificado,
       Junta(LinhasLotes(11), {kMetodoC, kSimplificado, kDoisSif}), "10",
       {"edit_remetente=REMETENTE DIGITADO", "edVias=2"}},
      // 9 rows and a memo of 253 characters: no "FINALIZADO", the '*' line, three pieces.
      {"sorvim_certificado_memo_253", kSorvimCertificado, LinhasLotes(9), "10", {"Memo1=" + Texto(253, 'm')}},
      // Sorvim guide: nine rows fill the band, no '*' line, the Sorvim footer.
      {"sorvim_guia_9_linhas", kSorvimGuia, LinhasLotes(9), "10", {}},
      // Ten rows: the tenth on page 2 at line 13, then the '*' line.
      {"sorvim_guia_10_linhas_metodo_c", kSorvimGuia, Junta(LinhasLotes(10), {kMetodoC}), "10", {}},
  };
}

INSTANTIATE_TEST_SUITE_P(LotesGuias, GoldenTest, ::testing::ValuesIn(CasosLotesGuias()),
                         [](const ::testing::TestParamInfo<Caso>& p) { return p.param.nome; });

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
