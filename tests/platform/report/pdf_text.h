#pragma once
// What a reader of a PDF gets as text: pdftotext's layout, each line as set on the page.

#include <cstdio>
#include <memory>
#include <string>

namespace orv::report::test {

inline std::string PdfText(const std::string& path) {
  const std::string command = "pdftotext -layout -enc UTF-8 '" + path + "' -";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace orv::report::test
