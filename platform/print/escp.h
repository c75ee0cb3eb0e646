#pragma once
// A job as an Epson dot-matrix printer takes it: its ESC/P command stream.
//
// The stream: ESC @; the character table PC 850 (ESC ( t, ESC t 1) unless the job
// transliterates its accents to plain letters; then per page its line spacing (ESC 0 for 8
// lines per inch, ESC 2 for 6), its length in lines (ESC C n), its lines from the top, each
// ended by CR LF, and a form feed. A line's writes (as the sheet takes them, texto.h) print in
// passes: writes that share no cell go in one pass left to right, a write over an earlier one
// in a later pass after a CR, so the later prints over the earlier (a blank strikes nothing).
// Each write is placed at its column with ESC $ (1/60 inch) and printed in its font: pitch 10
// (ESC P), 12 (ESC M), 15 (ESC g), 17 (ESC P, SI) or 20 (ESC M, SI), with DC2 ending the
// condensed mode; expanded ESC W; bold ESC E / ESC F; italic ESC 4 / ESC 5; underline
// ESC - 1 / ESC - 0. Only changes of the font are sent.

#include <cstdint>
#include <string>

#include "platform/print/rdprint.h"

namespace orv::print {

std::string EscPDoTrabalho(const TTrabalhoTexto& trabalho);

// A character (UTF-8) in the printer's table PC 850: its byte, or '?' when the table has none.
char Pc850(std::string_view caractere);
// The character of a PC 850 byte, in UTF-8.
std::string DePc850(unsigned char byte);
// The letter without its accent (á a, Ç C); other characters outside ASCII give '?'.
char SemAcento(std::string_view caractere);

}  // namespace orv::print
