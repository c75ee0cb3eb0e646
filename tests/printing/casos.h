#pragma once
// Print cases as data files, one driver for every layout family: each case gives the rows, the
// screen's settings, probes copied from the layout's written table, then the expected page.
// The probes are checked first; the expected page is only a guard behind them, and it is never
// rewritten while a probe fails.
//
// Case file (blank lines separate blocks; '#' starts a comment line outside a page):
//   case NAME               a case; its name is the test's
//   export EXPORT           the print export the host calls (runner's business)
//   run FORMAT              for a runner without exports: the layout's own parameter
//   orders 10,11            the orders under key 0
//   load FILE [K=V ...]     the statements of FILE.sql next to the case file, {K} replaced by V
//                           (V in double quotes may hold blanks; the file's "default K=V"
//                           lines give the values a load leaves out)
//   sql                     statements, one per line, up to a blank line
//   loop i FROM TO          the statements up to "end loop", once for every i, {i} replaced
//   loop i FROM TO load FILE [K=V ...]   the file's statements once for every i
//   set NAME=VALUE          a value of the screen (erp-host print --set)
//   env NAME=VALUE          a deployment setting for the print (empty: unset)
//   show NAME=VALUE         the screen's value after the print
//   fails TEXT              the print fails with a failure holding TEXT
//   prints nothing          no page of any component holds a write
//   sheet COMP PAGE/COUNT LINESxCOLUMNS LPI CPI   the heading of that page of COMP's job
//   probe COMP PAGE         probes on that page of COMP's job, one a line, up to a blank line:
//     LINE COL TEXT [FONT]    the cells from COL hold TEXT (each of its characters in FONT,
//                             as the text page names fonts); a blank of TEXT is a blank cell
//     LINE COL>WIDTH TEXT [FONT]   TEXT right-aligned in WIDTH cells from COL (its last
//                             cells; the blanks before it strike nothing and are not checked)
//     LINE {FLAG}             the line's marker holds FLAG ("past length: on line 48")
//     LINE COL -WIDTH         WIDTH blank cells from COL
//   page                    the expected output up to "end page": the text pages
// The prints run on the tests' pinned day (ORV_TODAY, 19/12/2026: CMakeLists.txt), so the pages
// and probes hold the dates as they print on that day.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orv::printing::teste {

struct TSonda {
  int LinhaArquivo = 0;
  int Linha = 0;
  int Coluna = 0;
  int Largura = 0;      // > 0: right-aligned in this many cells; < 0: that many blank cells
  std::string Texto;    // the text, or the flag
  std::string Fonte;    // "" when not checked
  bool Marca = false;   // a flag of the line's marker
};

struct TSondasPagina {
  std::string Componente;
  int Pagina = 0;
  std::vector<TSonda> Sondas;
};

struct TCabecalho {
  int LinhaArquivo = 0;
  std::string Componente;
  int Pagina = 0;
  std::string Esperado;  // "1/2 (48 lines x 136 columns, 8 lpi, 17 cpi)"
};

struct TCaso {
  std::string Nome;
  std::filesystem::path Arquivo;
  int LinhaArquivo = 0;
  std::string Exportacao;
  std::string Formato;
  std::string Pedidos;
  std::vector<std::string> Sql;
  std::vector<std::string> Sets;
  std::vector<std::pair<std::string, std::string>> Ambiente;
  std::vector<std::pair<std::string, std::string>> Mostrados;
  std::optional<std::string> Falha;
  bool NadaImpresso = false;
  std::vector<TCabecalho> Cabecalhos;
  std::vector<TSondasPagina> Sondas;
  std::optional<std::string> Pagina;
};

// A case as a test parameter prints as its name.
inline void PrintTo(const TCaso& caso, std::ostream* os) { *os << caso.Nome; }

// The cases of a file; throws std::runtime_error "file:line: ..." for what it cannot read.
std::vector<TCaso> LeCasos(const std::filesystem::path& arquivo);
// The cases of every *.test file of a folder, by file name.
std::vector<TCaso> LeCasosDaPasta(const std::filesystem::path& pasta);

// Runs the program with its arguments (each passed as one word to the shell): its standard
// output and error together, and its exit status (-1 when it did not exit).
std::pair<std::string, int> Executa(const std::vector<std::string>& argumentos);

struct TResultado {
  std::vector<std::string> Falhas;  // "file:line: what" each; none when the case holds
  bool Reescrito = false;           // the expected page was rewritten
};

// Checks the print's output against the case: its failure or success, the screen values, the
// page headings and the probes; then the page. With atualiza (ORV_UPDATE_GOLDEN) and every probe
// holding, the case's expected page in its file becomes the output instead of being compared;
// with a probe failing the file is left as it is and that is a failure of its own.
TResultado Verifica(const TCaso& caso, const std::string& saida, bool atualiza);

}  // namespace orv::printing::teste
