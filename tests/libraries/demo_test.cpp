// What a user does with the built libraries on the demo database, through erp-host as the ERP
// calls them: the order list's actions and dialogs with the demo rows each needs, exports,
// prints and previews, certificates, the host's language, the host's own failures, and the
// refusals of what does not fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/libraries/erp_host_fixture.h"

namespace orv::libraries::test {
namespace {

using DemoTest = ErpHostRun;

void Contem(const std::string& out, const std::vector<std::string>& vistos) {
  for (const std::string& visto : vistos) EXPECT_NE(out.find(visto), std::string::npos) << visto << "\n" << out;
}

TEST_F(DemoTest, CancelsAnOrderWithAReason) {
  int status = 0;
  // Order 1002 (incomplete) is the fifth row, the list being by number, highest first.
  const std::string out = RunLista(
      "form F_DigitacaoPedido\nclick B_Localiza\ncell view_Pedido 4\nclick B_Cancela\nanswer Yes\n"
      "form F_DigitacaoPedidoCancelamento\nshow cmbMotivo\nclick btnConfirmar\nanswer OK\n"
      "select cmbMotivo Desistencia do cliente\nclick btnConfirmar\n"
      "show grd_Pedido NUMERO_PEDIDO,SITUACAO_PED\nclick B_Sair\n",
      status);
  ASSERT_EQ(status, 0) << out;
  Contem(out, {"box [Confirmation] \"Confirmação\": Deseja cancelar o pedido selecionado ? {Yes, No} -> Yes",
               // The blank reason first; the database's own reason 1 is not offered.
               "box [Warning] \"Aviso\": É Necessário Informar o Motivo de Cancelamento! {OK} -> OK"});
  EXPECT_EQ(Depois(out, "(now) cmbMotivo").find("Cancelamento automatico"), std::string::npos) << out;
  const std::string lista = Depois(out, "form F_DigitacaoPedido (now) grd_Pedido");
  Contem(lista, {"| 1002 | Cancelado |"});
  EXPECT_EQ(Um("SELECT SITUACAO || '/' || SEQUENCIAL_MOTIVO_CANCELAMENTO || '/' || USUARIO_CANCELAMENTO"
               " FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1002"),
            "C/2/VENDAS1");
}

TEST_F(DemoTest, EstoqueShowsTheSalesTeamsAvailabilityAndPrintsIt) {
  int status = 0;
  // Company 1 shares its availability by sales team: the team typed in the search box.
  const std::string out = RunLista(
      "form F_DigitacaoPedido\nselect ComboCampo Equipe de Venda\ntype Word_Search 10\nleave\nshow lbEquipeVendas\n"
      "click B_Pesquisa_Principal\nform F_DigitacaoPedidoConsultaSaldo\nshow DBGrid1\nclick SpeedButton1\n"
      "form TF_Preview\npages\nclick B_Sair\nclose\nclick B_Sair\n",
      status);
  ASSERT_EQ(status, 0) << out;
  Contem(out, {"lbEquipeVendas: TLabel \"Equipe Capital\""});
  // Allocated is the initial quantity plus what was reallocated; by product description.
  const std::string grade = Depois(out, "(now) DBGrid1");
  Contem(grade, {"|  | Descrição Produto | Alocado  | Vendidos | Saldo p/ Venda |",
                 "| > | [ 001002-HAMBURGUER BOVINO CX 12 UN] | 20 | 15 | 5 |",
                 "|  |  001001-PICANHA BOVINA RESFRIADA | 55 | 20 | 35 |"});
  Contem(Depois(out, "preview ppViewer1 page 1 of 1"),
         {"Saldo Estoque", "Equipe de Venda: | 10 - Equipe Capital", "Produto | Alocado | Vendido | Saldo para Venda",
          "001002-HAMBURGUER BOVINO CX 12 UN | 20 | 15 | 5", "Usuário: | VENDAS1"});
}

TEST_F(DemoTest, FiltersTheListByACriterion) {
  int status = 0;
  const std::string out = RunLista(
      "form F_DigitacaoPedido\nclick B_Localiza\nclick B_Filtro\nform F_FiltroGlobal2\nnav DBNavigator1 Insert\n"
      "select DBComboBox1 NOME_CLIENTE\nselect DBComboBox2 CONTENDO\ntype DBEdit1 Bom\nclick B_OK\n"
      "show grd_Pedido NUMERO_PEDIDO,NOME_CLIENTE\n"
      "click B_Filtro\nform F_FiltroGlobal2\nnav DBNavigator1 Delete\nclick B_OK\nshow grd_Pedido NUMERO_PEDIDO\n"
      "click B_Sair\n",
      status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Erro no Critério de Seleção!"), std::string::npos) << out;
  // The orders of "Bom Preco", still highest number first; then, without criteria, all six.
  const std::string filtrada = Depois(out, "form F_DigitacaoPedido (now) grd_Pedido");
  const std::string bom = filtrada.substr(0, filtrada.find("form F_FiltroGlobal2"));
  Contem(bom, {">  | 1006 | Bom Preco |", "   | 1004 | Bom Preco |", "   | 1001 | Bom Preco |", "3 Pedidos"});
  EXPECT_EQ(bom.find("| 1005 |"), std::string::npos) << bom;
  Contem(Depois(filtrada.substr(1), "form F_DigitacaoPedido (now) grd_Pedido"), {"| 1005 |", "6 Pedidos"});
}

// A remembered criterion's row takes another column: the filter runs on that column, with no
// date check left from the one it had.
TEST_F(DemoTest, ARememberedCriterionTakesTheColumnChosenOnItsRow) {
  int status = 0;
  const std::string out = RunLista(
      "form F_DigitacaoPedido\nclick B_Localiza\nclick B_Filtro\nform F_FiltroGlobal2\nnav DBNavigator1 Insert\n"
      "select DBComboBox1 DATA_ENTREGA\nselect DBComboBox2 IGUAL\ntype DBEdit1 01/01/2020\nclick B_OK\n"
      "show grd_Pedido NUMERO_PEDIDO\n"
      "click B_Filtro\nform F_FiltroGlobal2\nselect DBComboBox1 NUMERO_PEDIDO\ntype DBEdit1 1004\nshow DBCtrlGrid1\n"
      "click B_OK\nshow grd_Pedido NUMERO_PEDIDO\nclick B_Sair\n",
      status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Data Inválida!"), std::string::npos) << out;
  Contem(Depois(out, "(now) DBCtrlGrid1"), {"> | E | NUMERO_PEDIDO | IGUAL | 1004 |"});
  const std::string antes = Depois(out, "form F_DigitacaoPedido (now) grd_Pedido");
  EXPECT_EQ(antes.substr(0, antes.find("form F_FiltroGlobal2")).find("| 10"), std::string::npos)
      << "no order is delivered on 01/01/2020\n" << antes;
  const std::string depois = Depois(antes.substr(1), "form F_DigitacaoPedido (now) grd_Pedido");
  Contem(depois, {"| 1004 |", "1 Pedidos"});
  EXPECT_EQ(depois.find("| 1006 |"), std::string::npos) << depois;
}

// The export, read back cell by cell: the band captions over their columns, the titles, each
// order in the grid's formats, under each expanded order its items with their titles and
// footer, and the list's footer (the count of orders, the totals).
TEST_F(DemoTest, ExportsTheListToASpreadsheetThatReadsBack) {
  int status = 0;
  const std::string arquivo = (dir / "pedidos").string();  // the dialog adds ".xlsx"
  const std::string out = RunLista("form F_DigitacaoPedido\nclick B_Localiza\nclick b_Expandir\nclick btnExportaExcel\n"
                                   "file " + arquivo + "\nanswer OK\nclick btnExportaExcel\nfile " + arquivo +
                                       "\nanswer No\nclick B_Sair\n",
                                   status);
  ASSERT_EQ(status, 0) << out;
  Contem(out, {"dialog TSaveDialog (TSaveDialog) \"Exportar dados do grid\" -> file " + arquivo + ".xlsx",
               "box [Information] \"Informação\": Exportação do grid concluída. {OK} -> OK",
               "box [Confirmation] \"Confirmação\": Arquivo já existe. Deseja substituí-lo? {Yes, No} -> No"});
  // One line per row: each cell as COORDINATE=VALUE, "|FORMAT" unless General, "*" when bold.
  const std::string planilha = Shell(
      std::string(ORV_READBACK_PYTHON) + " -c " +
      Palavra("import sys, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
              "for row in ws.iter_rows():\n"
              "    cells = []\n"
              "    for c in row:\n"
              "        if c.value is None: continue\n"
              "        v = c.value.strftime('%d/%m/%Y %H:%M:%S') if hasattr(c.value, 'strftime') else c.value\n"
              "        cells.append(f'{c.coordinate}={v}' + ('' if c.number_format == 'General' else '|' + "
              "c.number_format) + ('*' if c.font.b else ''))\n"
              "    print(' '.join(cells))\n"
              "print('merges', ' '.join(sorted(str(m) for m in ws.merged_cells.ranges)))\n") +
      " " + arquivo + ".xlsx");
  std::vector<std::string> linhas;
  std::istringstream leitura(planilha);
  for (std::string l; std::getline(leitura, l);) linhas.push_back(l);
  ASSERT_GE(linhas.size(), 6u) << planilha;
  EXPECT_EQ(linhas[0], "D1=Pedido* L1=Condições Comerciais* Q1=Cliente* W1=Faturamento* AC1=Criação* AE1=Alteração*"
                       " AG1=Cancelamento*");
  EXPECT_EQ(linhas.back(), "merges AC1:AD1 AE1:AF1 AG1:AH1 D1:K1 L1:P1 Q1:V1 W1:AB1");
  EXPECT_EQ(linhas[1].substr(0, linhas[1].find(" L2=")),
            "A2=Emp.* B2=Nº Pedido* C2=Situação* D2=Categoria* E2=Romaneio* F2=Data Entrega* G2=Cliente*"
            " H2=Nome Fantasia* I2=Peso Total* J2=Desconto* K2=Valor Total*");
  // The list's first order, 1006, with its one item: numbers and dates in the columns' formats.
  Contem(linhas[2], {"A3=1 B3=1006 C3=Cancelado", "F3=21/12/2026 00:00:00|dd/mm/yyyy", "I3=10|#,##0.000",
                     "J3=0|#,##0.00", "K3=192.5|#,##0.00", "AD3=19/12/2026 "});
  EXPECT_NE(linhas[2].find("|dd/mm/yyyy hh:mm AG3="), std::string::npos) << linhas[2];
  EXPECT_EQ(linhas[3], "B4=Produto* C4=Descrição* D4=Quantidade* E4=Peso* F4=Und.* G4=Unitário* H4=Total*"
                       " I4=Qtde Original*");
  EXPECT_EQ(linhas[4], "B5=1002 C5=HAMBURGUER BOVINO CX 12 UN D5=5|#,##0.000;(#,##0.000) E5=10|#,##0.000;(#,##0.000)"
                       " F5=Und G5=38.5|#,##0.00;(#,##0.00) H5=192.5|#,##0.00;(#,##0.00) I5=5|#,##0.000;(#,##0.000)");
  EXPECT_EQ(linhas[5], "D6=5|#,##0.000* E6=10|#,##0.000* H6=192.5|#,##0.00* I6=5|#,##0.000*");
  // Every order of the list, each followed by its items, and the list's footer last.
  // The value of column letra in a row's line.
  auto valor = [](const std::string& linha, const std::string& letra) {
    const std::size_t em = linha.find(" " + letra);
    const std::size_t igual = linha.find('=', em);
    return em == std::string::npos ? 0.0 : std::stod(linha.substr(igual + 1, linha.find('|', igual) - igual - 1));
  };
  int pedidos = 0;
  double peso = 0, total = 0;
  for (const std::string& l : linhas)
    if (l.rfind("A", 0) == 0 && l.find("=1 B") != std::string::npos) {
      ++pedidos;
      peso += valor(l, "I");
      total += valor(l, "K");
    }
  EXPECT_EQ(pedidos, 6) << planilha;
  const std::string& rodape = linhas[linhas.size() - 2];
  const std::string n = std::to_string(linhas.size() - 1);  // the footer's row
  Contem(rodape, {"B" + n + "=6 Pedidos* ", "I" + n + "=", "J" + n + "=0|#,##0.00*"});
  EXPECT_NEAR(valor(rodape, "I"), peso, 1e-6) << rodape;
  EXPECT_NEAR(valor(rodape, "K"), total, 1e-6) << rodape;
  Contem(rodape, {"|#,##0.000* J", "|#,##0.00* K"});
}

// Each layout of the order print, previewed and printed, with every listed order ticked.
struct Layout {
  const char* teste;    // the test's name
  const char* nome;     // as the layout group lists it
  const char* formato;  // the page format chosen
  int paginas;          // pages of the six demo orders
  std::vector<std::string> vistos;  // on the first page, from the layout's table
};

class DemoLayoutTest : public ErpHostRun, public ::testing::WithParamInterface<Layout> {};

TEST_P(DemoLayoutTest, PreviewsAndPrintsEveryTickedOrder) {
  const Layout& l = GetParam();
  const std::string pdf = (dir / "previa.pdf").string();
  const std::string impresso = (dir / "impresso.out").string();
  int status = 0;
  const std::string out = RunLista(std::string("form F_DigitacaoPedido\nclick B_Localiza\nclick b_SelecionarTodos\n"
                                               "click B_Print\nform F_DigitacaoPedidoParametroRelatorio\n"
                                               "select RadioGroup1 ") +
                                       l.nome + "\nselect RadioGroup2 " + l.formato +
                                       "\nclick B_Visualiza\nform TF_Preview\npages\npdf " + pdf +
                                       "\nclick B_Sair\nclick B_Imprime\nprint to " + impresso +
                                       "\nclick B_Sair\nclick B_Sair\n",
                                   status);
  ASSERT_EQ(status, 0) << out;
  const std::string previa = Depois(out, "preview ppViewer1 page 1 of " + std::to_string(l.paginas));
  ASSERT_FALSE(previa.empty()) << out;
  Contem(previa.substr(0, previa.find("preview ppViewer1 page 2")), l.vistos);
  Contem(out, {"preview ppViewer1 -> " + pdf + " (" + std::to_string(l.paginas) + " pages)",
               "dialog PrintDialog1 (TPrintDialog) \"\" -> print 1 to " + impresso, "print -> " + impresso});
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  EXPECT_GT(std::filesystem::file_size(impresso), 500u);
  // Printed, not previewed: every order got its print mark.
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE IMPRESSO = 1"), "6");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DemoLayoutTest,
    ::testing::Values(Layout{"Venda", "Venda", "Um por Página", 6,
                             {"Pedidos de Venda", "Número Pedido: | 1001 |", "Situação: | Pendente",
                              "Produto | Descrição | Quantidade | Peso | Un. | Val.Unitário | Valor Total | Div",
                              "1001 | PICANHA BOVINA RESFRIADA | 20.000 |"}},
                      // Run on: the six orders take two pages, 1001's observations pushing
                      // the sixth to the second.
                      Layout{"Distribuicao", "Distribuição", "Contínuo", 2,
                             {"Pedidos de Venda", "Número Pedido: | 1001", "Data Embarque:",
                              "Produto | Descrição | Qtde. Solicitada | Unid.", "Observações:",
                              "PEDIDO: Cliente pede entrega antes das 10h", "Número Pedido: | 1005"}},
                      // Two orders a page of 66 lines, at lines 1 and 35.
                      Layout{"VendaMatricial", "Venda (Matricial)", "Dois por Página", 3,
                             {"--- RDprint1 page 1/3 (66 lines x 80 columns, 6 lpi, 10 cpi) ---", " PEDIDO 1001",
                              " CLIENTE    1 - Bom Preco", " PRODUTO DESCRIÇÃO", " PEDIDO 1002",
                              "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA"}}),
    [](const ::testing::TestParamInfo<Layout>& i) { return std::string(i.param.teste); });

TEST_F(DemoTest, PrintsACertificateAndAGuideAndMarksTheLots) {
  int status = 0;
  // The README's commands: order 1005 (id 5) of the demo.
  std::string out = Print("--export ex_impressao_certificado_sanitario_pintok --orders 5 --set NumeroDocumento=4321",
                          status);
  ASSERT_EQ(status, 0) << out;
  Contem(out, {"--- RDprint1 page 1/1 (44 lines x 136 columns, 6 lpi, 17 cpi) ---", "HAMBURGUER BOVINO CX 12 UN",
               "ACOUGUE CENTRAL LTDA", "LACRE-000123"});
  // Every lot of the order is marked with the certificate.
  // The order's lots produced under the plant's own SIF are marked with the certificate; the
  // one bought from another plant is left alone.
  EXPECT_EQ(Um("SELECT CODIGO_SIF || '/' || TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO FROM TORVA_PCP.LOTE_ENTRADA"
               " WHERE NUMERO_DOCUMENTO IS NOT NULL"),
            "1234/C/4321");
  const std::string pdf = (dir / "guia.pdf").string();
  out = Print("--export ex_ImpressaoGuiaTransitoPintok --orders 5 --set AdrockRadioGroup1=0"
              " --set NumeroDocumento=4322 --pdf " + pdf,
              status);
  ASSERT_EQ(status, 0) << out;
  Contem(out, {"--- RDprint1 page 1/1", "HAMBURGUER BOVINO CX 12 UN"});
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'G' AND NUMERO_DOCUMENTO = 4322"),
            "1");
}

TEST_F(DemoTest, APrintThePrinterRefusesLeavesNoLotMarked) {
  int status = 0;
  const std::string out = Shell("ORV_PRINTER='command:false' " + std::string(ORV_ERP_HOST) + " print " + Palavra(db) +
                                    " --library " + ORV_LIB_ORVALIS +
                                    " --export ex_impressao_certificado_sanitario_pintok --orders 5"
                                    " --set NumeroDocumento=4321",
                                &status);
  EXPECT_EQ(status, 1) << out;
  Contem(out, {"printer failure: "});
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO IS NOT NULL"), "0");
}

// The record form's close question and a list's listing title, from the order list's price
// releases.
TEST_F(DemoTest, TheScreensSpeakTheHostsLanguage) {
  struct Caso {
    const char* language;
    const char* question;
    const char* listagem;
  };
  for (const Caso& c : {Caso{"1", "Dados alterados. Deseja gravar o registro?", "Listagem Liberação de Preço"},
                        Caso{"2", "Desea gravar el registro?", "ListadoLiberação de Preço"},
                        Caso{"3", "Do you save record?", "ReportLiberação de Preço"}}) {
    int status = 0;
    const std::string out =
        RunLista("form F_DigitacaoPedido\nclick B_LiberacaoPreco\nform F_LiberacaoPreco\nclick B_Novo\n"
                 "form F_LiberacaoPrecoDetalhe\ntype DBEdit2 1001\nleave\nkey Esc\nanswer No\nclick B_Print\n"
                 "form TF_Preview\npages\nclick B_Sair\nclick B_Sair\nclick B_Sair\n",
                 status, std::string("--language ") + c.language);
    ASSERT_EQ(status, 0) << out;
    Contem(out, {std::string("box [Confirmation] \"Confirmação\": ") + c.question + " {Yes, No, Cancel} -> No",
                 std::string("preview ppViewer1 page 1 of 1\n    ") + c.listagem + "\n"});
  }
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO"), "1") << "nothing saved";
}

// An empty script file is a script of no actions (the modeless screen shows and stays); an
// action the screen's run left over fails the run, naming its line.
TEST_F(DemoTest, AnEmptyScriptHasNoActionsAndAnActionLeftOverFails) {
  int status = 0;
  std::string out = Shell(std::string(ORV_ERP_HOST) + " run " + Palavra(db) + " --library " + ORV_LIB_ORVALIS_2 +
                              " --user VENDAS1 --call Ex_F_ConsultaEstoqueVendas --script " + Script(""),
                          &status);
  EXPECT_EQ(status, 0) << out;
  Contem(out, {"form F_ConsultaEstoqueVendas (modeless)"});
  out = RunLista("form F_DigitacaoPedido\nclick B_Sair\nclick B_Localiza\n", status);
  EXPECT_EQ(status, 1) << out;
  Contem(out, {"failure: script line 3 (click B_Localiza) is left unused: no form is open"});
}

TEST_F(DemoTest, TheErrorWindowsTechnicalTextReachesTheTranscript) {
  int status = 0;
  const std::string out =
      RunLista("form F_DigitacaoPedido\nselect ComboCampo Categoria\ntype Word_Search ABC\nkey Enter\nform F_Erro\n"
               "menu Copiarinformaestcnicas1\nclick SpeedButton1\nclick B_Sair\n",
               status);
  ASSERT_EQ(status, 0) << out;
  Contem(out, {"clipboard\n  ****** Mensagem Exibida ******\n  'ABC' não é um número válido para a pesquisa.\n  \n"
               "  ****** Mensagem Técnica ******\n"});
}

TEST_F(DemoTest, TheClockOffsetReachesTheModalScreensClockCheck) {
  int status = 0;
  std::string out = RunLista("answer OK\n", status, "--clock-offset 3.5");
  EXPECT_EQ(status, 0) << out;
  Contem(out, {"box [Warning] \"Aviso\": Data/hora do servidor é muito diferente do computador local. {OK} -> OK"});
  EXPECT_EQ(out.find("form F_DigitacaoPedido"), std::string::npos) << out;
  out = RunLista("form F_DigitacaoPedido\nclick B_Sair\n", status, "--clock-offset -2.5");
  EXPECT_EQ(status, 0) << out;
  Contem(out, {"form F_DigitacaoPedido (modal)"});
}

// The stock screen's check: three hours either way passes, a minute more refuses. The script's
// clock stands still from the run's start while the server's runs on, so a server exactly three
// hours behind passes whatever the run takes, and one ahead is tried a few seconds short of it.
TEST_F(DemoTest, TheStockScreenPassesAServerClockThreeHoursOff) {
  struct Caso {
    const char* horas;
    bool abre;
  };
  for (const Caso& c : {Caso{"-3", true}, Caso{"2.998", true}, Caso{"-3.0167", false}, Caso{"3.0167", false}}) {
    SCOPED_TRACE(c.horas);
    int status = 0;
    const std::string out =
        Shell(std::string(ORV_ERP_HOST) + " run " + Palavra(db) + " --library " + ORV_LIB_ORVALIS_2 +
                  " --user VENDAS1 --call Ex_F_ConsultaEstoqueVendas --modal --clock-offset " + c.horas +
                  " --script " + Script(c.abre ? "form F_ConsultaEstoqueVendas\nclick B_Sair\n" : "answer OK\n"),
              &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("form F_ConsultaEstoqueVendas (modal)") != std::string::npos, c.abre) << out;
    EXPECT_EQ(out.find("Data/hora do servidor é muito diferente do computador local.") == std::string::npos, c.abre)
        << out;
  }
}

// --today pins the day of the host's clocks and of the library it loads, whatever day the
// tests themselves stand on.
TEST_F(DemoTest, TodayPinsTheDayOfTheHostAndOfTheLibrary) {
  EXPECT_EQ(Shell(std::string(ORV_ERP_HOST) + " sql " + Palavra(db) + " --today 2028-02-29 " +
                  Palavra("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') AS HOJE FROM DUAL")),
            "HOJE\n29/02/2028\n");
  int status = 0;
  const std::string out = RunLista("form F_DigitacaoPedido\nshow Data\nclick B_Sair\n", status, "--today 2028-02-29");
  EXPECT_EQ(status, 0) << out;
  Contem(out, {"29/02/2028"});
}

// A run that fails ends with a rollback, and says so: what the library committed itself (the
// print marks of a printed order, committed by the print form when no transaction is open)
// stays.
TEST_F(DemoTest, AFailedRunRollsBackAndSaysSo) {
  int status = 0;
  const std::string out = RunLista(
      "form F_DigitacaoPedido\nclick B_Localiza\nclick B_Print\nform F_DigitacaoPedidoParametroRelatorio\n"
      "click B_Imprime\nprint to " + (dir / "p.pdf").string() + "\nclick B_Sair\nform F_Nenhuma\n",
      status);
  EXPECT_EQ(status, 1) << out;
  Contem(out, {"failure: script line 8 expects form F_Nenhuma, but form F_DigitacaoPedido is open",
               "LibExit\nrollback: the run failed; the library had left nothing uncommitted\n"});
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE IMPRESSO = 1"), "1");
}

// What does not fit is refused before anything runs, naming the argument and what it
// expects; the database is as before.
TEST_F(DemoTest, BadArgumentsAreRefusedWithWhatWasExpectedAndWriteNothing) {
  const std::string antes = Shell(std::string(ORV_ERP_HOST) + " sql " + Palavra(db) +
                                  " 'SELECT * FROM TORVA_PCP.LOTE_ENTRADA' 'SELECT * FROM TORVA_VEN.PEDIDO'");
  struct Caso {
    std::string args;
    std::string texto;
  };
  const Caso prints[] = {
      {"--set edit_data_emissao=2026-02-31",
       "erp-host: --set edit_data_emissao=2026-02-31: expected a date of the calendar as YYYY-MM-DD, not \"2026-02-31\""},
      {"--set AdrockDateTimeEdit3=24:00", "erp-host: --set AdrockDateTimeEdit3=24:00: expected a time HH:MM[:SS]"},
      {"--set NumeroDocumento=doze", "erp-host: --set NumeroDocumento=doze: expected a whole number, not \"doze\""},
      {"--set edVias=1e308", "erp-host: --set edVias=1e308: expected a number (digits with at most one ',' or '.')"},
      {"--set edVias=nan", "erp-host: --set edVias=nan: expected a number (digits with at most one ',' or '.')"},
      {"--set PesoPagina=inf", "erp-host: --set PesoPagina=inf: expected a number"},
      {"--set NumeroDocumento", "erp-host: the flag --set needs NAME=VALUE, not \"NumeroDocumento\""},
  };
  for (const Caso& c : prints) {
    int status = 0;
    const std::string out = Print("--export ex_impressao_certificado_sanitario_pintok --orders 5 " + c.args, status);
    EXPECT_NE(status, 0) << c.args;
    EXPECT_NE(out.find(c.texto), std::string::npos) << c.args << "\n" << out;
    EXPECT_EQ(out.find("RDprint1 page"), std::string::npos) << out;
  }
  for (const char* orders : {"cinco", "5,,6", "5.6", "-5"}) {
    int status = 0;
    const std::string out = Print(std::string("--export ex_impressao_certificado_sanitario_pintok --orders ") + orders, status);
    EXPECT_NE(status, 0) << orders;
    EXPECT_NE(out.find("erp-host: --orders expects ID,..., order ids (digits) separated by commas, not \"" +
                       std::string(orders) + "\""),
              std::string::npos)
        << out;
  }
  const Caso runs[] = {
      {"--clock-offset 1e3", "erp-host: --clock-offset expects HOURS, a number of hours from -8784 to 8784"},
      {"--clock-offset nan", "erp-host: --clock-offset expects HOURS"},
      {"--clock-offset 8785", "erp-host: --clock-offset expects HOURS"},
      {"--clock-offset 1" + std::string(400, '0'), "erp-host: --clock-offset expects HOURS"},
      {"--language 4", "erp-host: --language expects N: 1 Portuguese, 2 Spanish or 3 English, not \"4\""},
      {"--today 2027-02-29", "erp-host: --today expects YYYY-MM-DD, a real date, not \"2027-02-29\""},
  };
  for (const Caso& c : runs) {
    int status = 0;
    const std::string out = RunLista("form F_DigitacaoPedido\nclick B_Sair\n", status, c.args);
    EXPECT_NE(status, 0) << c.args;
    EXPECT_NE(out.find(c.texto), std::string::npos) << c.args << "\n" << out;
    EXPECT_EQ(out.find("DBSync"), std::string::npos) << out;
  }
  const Caso scripts[] = {
      {"key Ctrl+Foo", "script line 2 (key): expects a key: Enter, Esc, Tab"},
      {"answer Talvez", "script line 2 (answer): expects OK, Yes, No, Cancel, Abort, Retry, Ignore or Esc, not \"Talvez\""},
      {"print 0", "script line 2 (print): expects COPIES as a whole number from 1 to 999, not \"0\""},
      {"print to", "script line 2 (print): expects [COPIES] [to PATH], not \"to\""},
      {"click", "script line 2 (click): expects CONTROL, not \"\""},
      {"leave now", "script line 2 (leave): expects nothing, not \"now\""},
      {"cell view_Pedido primeira", "script line 2 (cell): expects ROW [COLUMN], not \"primeira\""},
  };
  for (const Caso& c : scripts) {
    int status = 0;
    const std::string out = RunLista("form F_DigitacaoPedido\n" + c.args + "\nclick B_Sair\n", status);
    EXPECT_EQ(status, 1) << c.args;
    EXPECT_NE(out.find("failure: " + c.texto), std::string::npos) << c.args << "\n" << out;
  }
  EXPECT_EQ(Shell(std::string(ORV_ERP_HOST) + " sql " + Palavra(db) +
                  " 'SELECT * FROM TORVA_PCP.LOTE_ENTRADA' 'SELECT * FROM TORVA_VEN.PEDIDO'"),
            antes);
}

}  // namespace
}  // namespace orv::libraries::test
