#pragma once
// A job's pages as text, and where each write lands on the sheet (the rules of rdprint.h).
//
// Units: lines and columns are the page's character cells (1-based); a column is one
// character of the page's default pitch wide, a line one line of its line spacing high. A
// write's characters advance by its own font's pitch, so a write in another pitch than the
// page's covers another width of paper than of cells.

#include <string>
#include <vector>

#include "platform/print/rdprint.h"

namespace orv::print {

double CaracteresPorPolegada(TFonteTamanho tamanho);
double LinhasPorPolegada(TLPP lpp);

// The pitch a write prints in: its set's pitch (comp20, comp17, comp15, comp12, normal in that
// order of precedence), else the default pitch at the call. expandido doubles the width.
struct TPasso {
  double CaracteresPorPolegada = 10;
  bool Expandido = false;
  double LarguraCaractere() const { return (Expandido ? 2 : 1) / CaracteresPorPolegada; }  // inches
};
TPasso PassoDaEscrita(const TOperacao& operacao);

// The write's font as the text page names it: the set's members joined by "+" in the set's
// order ("comp17", "negrito+expandido"); for Imp or an empty set the default pitch at the call
// ("S10cpp").
std::string NomeFonte(const TOperacao& operacao);

// The UTF-8 characters of a text, one string each (a stray byte counts as one character).
std::vector<std::string> Caracteres(std::string_view texto);

// One write as the sheet takes it: its line after the page-length rule, its column, and the
// characters that stay on the sheet (those past the right edge dropped).
struct TEscritaFolha {
  const TOperacao* Operacao = nullptr;
  int Linha = 0;
  int Coluna = 0;
  std::vector<std::string> Caracteres;
};
// The page's writes in the order made, as the sheet takes them; writes wholly off the sheet
// are left out.
std::vector<TEscritaFolha> EscritasNaFolha(const TPaginaTexto& pagina);
// The page's width and height in inches.
double LarguraFolha(const TGeometria& geometria);
double AlturaFolha(const TGeometria& geometria);

// A cell of the text page: the character shown and the write it came from (null: blank).
struct TCelula {
  std::string Caractere = " ";
  const TOperacao* Operacao = nullptr;
};
// The text page's cells, line by line (as many lines as the page has, more when a write went
// below it), each line as long as its last written cell; writes at their own line and column.
std::vector<std::vector<TCelula>> CelulasDaPagina(const TPaginaTexto& pagina);

struct TOpcoesTexto {
  // Each line's font changes after its text (see TextoDoTrabalho).
  bool Fontes = true;
};

// The job as text: for each page a heading line
//   "--- <component> page <n>/<count> (<lines> lines x <columns> columns, <lpi> lpi, <cpi> cpi) ---"
// then the page's lines (TPaginaTexto::Linhas). A line with something to tell gets a marker
// after its text, two blanks past the page's width (or past its text, when longer), in braces:
// with Fontes, where each font begins ("9 comp17, 76 normal": the column of the first
// character shown in it, then its name, NomeFonte); then, separated by "; ", "past width from
// <column>" when characters from that column on fall off the sheet, and "past length: on line
// <n>" for a line below the page that prints on its last line <n>.
std::string TextoDoTrabalho(const TTrabalhoTexto& trabalho, TOpcoesTexto opcoes = {});

}  // namespace orv::print
