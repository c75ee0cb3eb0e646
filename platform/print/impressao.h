#pragma once
// A text-mode job as the printer makes it: its pages drawn as the printer sets them (each
// write at its line and column, in its font's pitch, line spacing and styles, overprinting
// where writes share a line, the sheet's rules of rdprint.h), for a preview, a PDF or a
// printer in graphic mode; and the print job of the report layer that the component hands to
// its sink.

#include "platform/print/rdprint.h"
#include "platform/report/pages.h"
#include "platform/report/printer.h"

namespace orv::print {

// The job's pages, one report page per page of the job at that page's paper size (its
// columns at the default pitch by its lines at its line spacing), 96 pixels to the inch. Each
// write is a text item in a monospaced face whose advance is the write's pitch.
report::Document PaginasDoTrabalho(const TTrabalhoTexto& trabalho);

// The job's pages added after those of previa (one preview of several jobs), numbered on; the
// first job's pages give previa its page size and title.
void AcrescentaPaginas(report::Document& previa, const TTrabalhoTexto& trabalho);

// The print job: the drawn pages and their PDF, the text pages (TextoDoTrabalho), and for
// Epson mode the ESC/P stream the printer takes (HP graphic mode prints the drawn pages).
report::PrintJob ImpressaoDoTrabalho(const TTrabalhoTexto& trabalho);

}  // namespace orv::print
