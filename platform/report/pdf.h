#pragma once
// The page model written as PDF (through cairo), one PDF page per page, at the document's
// size (96 pixels to the inch).

#include <string>
#include <vector>

#include "platform/report/pages.h"

namespace orv::report {

// The PDF file's bytes; pages from first to last (1-based, inclusive; 0 for all).
std::string RenderPdf(const Document& document, int first = 0, int last = 0);
// One page drawn as pixels, scale times its size: premultiplied ARGB, 32 bits a pixel, rows of
// Stride bytes, on white.
struct PageImage {
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  std::vector<unsigned char> Pixels;
};
PageImage RenderPageImage(const Document& document, int page, double scale);
// Writes the PDF to path; throws rtl::EFCreateError when the file cannot be written.
void SavePdf(const Document& document, const std::string& path);

}  // namespace orv::report
