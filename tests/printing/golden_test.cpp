// The certificate and guide layouts end to end: a fresh reference database with the case's
// rows, "erp-host print" calling the layout's export of the built library as the host's
// certificate screen would, and the printed pages compared with the golden file. The date line
// prints the workstation's date: its day, month name and year are replaced by <DD>, <MES> and
// <YY>/<YYYY> before the comparison.

#include <gtest/gtest.h>
#include <unistd.h>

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

// Today's day, month name and year on the date line (the line holding the month name).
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
    if (linha.find(mes) != std::string::npos) {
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

class GoldenTest : public ::testing::TestWithParam<Caso> {};

TEST_P(GoldenTest, PrintsTheGoldenPages) {
  const Caso& caso = GetParam();
  const fs::path banco = fs::temp_directory_path() / ("golden_" + caso.nome + "_" + std::to_string(::getpid()) + ".db");
  fs::remove(banco);
  ASSERT_EQ(Executa({ORV_ERP_HOST, "init", banco.string()}).second, 0);
  if (!caso.sql.empty()) {
    std::vector<std::string> sql{ORV_ERP_HOST, "sql", banco.string()};
    sql.insert(sql.end(), caso.sql.begin(), caso.sql.end());
    const auto [saida, status] = Executa(sql);
    ASSERT_EQ(status, 0) << saida;
  }
  std::vector<std::string> print{ORV_ERP_HOST, "print", banco.string(), "--library", ORV_LIB_ORVALIS, "--export",
                                 caso.exportacao};
  if (!caso.pedidos.empty()) print.insert(print.end(), {"--orders", caso.pedidos});
  for (const std::string& s : caso.sets) print.insert(print.end(), {"--set", s});
  const auto [saida, status] = Executa(print);
  fs::remove(banco);
  ASSERT_EQ(status, 0) << saida;
  const std::string obtido = NormalizaData(saida);
  const fs::path golden = fs::path(ORV_GOLDEN_DIR) / (caso.nome + ".txt");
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

}  // namespace
