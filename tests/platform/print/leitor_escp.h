#pragma once
// Reads an ESC/P stream back into pages, as the printer would put them on paper: a test's way
// of checking what the printer gets against the text page. Only the commands the print
// component sends are understood; any other escape fails the reading.

#include <string>
#include <vector>

#include "platform/print/rdprint.h"

namespace orv::print::teste {

// A character on paper with the font it was struck in.
struct TMarca {
  std::string Caractere = " ";
  double Cpi = 0;  // 0: nothing struck
  bool Expandido = false, Negrito = false, Italico = false, Sublinhado = false;
  bool operator==(const TMarca&) const = default;
};

struct TPaginaLida {
  int Linhas = 0;   // ESC C
  int Lpi = 0;      // 6 or 8
  // Line by line, the cells of the page's grid: a run of characters printed without moving
  // the head goes to the cells from the one its start lies on, one character a cell, a later
  // character over an earlier one (blanks strike nothing). Each line as long as its last mark.
  std::vector<std::vector<TMarca>> Celulas;
};

// cpi_pagina: the page's default pitch, which turns positions into cells. Throws
// std::runtime_error for a stream it cannot read.
std::vector<TPaginaLida> LeEscP(const std::string& bytes, double cpi_pagina);

// The same grid for a page of a job, as the sheet takes it (the page-length and width rules).
std::vector<std::vector<TMarca>> MarcasEsperadas(const TPaginaTexto& pagina);

// The font a text page's marker names ("comp17", "negrito+expandido", "S10cpp") as struck.
TMarca MarcaDaFonte(const std::string& nome);

}  // namespace orv::print::teste
