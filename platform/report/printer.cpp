#include "platform/report/printer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/report/pdf.h"
#include "platform/report/report.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbered_file.h"

namespace orv::report {

namespace fs = std::filesystem;

namespace {

void WriteWhole(const fs::path& target, const std::string& bytes) {
  fs::path temporary = target;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw rtl::EFCreateError("Cannot create file \"" + target.string() + "\"");
    }
  }
  fs::rename(temporary, target);
}

std::string SafeName(const std::string& title) {
  std::string name;
  for (unsigned char c : title) name += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  return name.empty() ? "job" : name;
}

}  // namespace

void SpoolFolderSink::Submit(const PrintJob& job) {
  try {
    last_ = rtl::WriteNumberedFile(folder_, SafeName(job.Title), ".pdf", job.Pdf);
  } catch (const std::runtime_error& e) {
    throw rtl::EFCreateError(e.what());
  }
}

void FileSink::Submit(const PrintJob& job) { WriteWhole(path_, job.Pdf); }

void PrintDocument(const Document& document, PrintSink& sink, int copies, int first, int last) {
  PrintJob job;
  job.Title = document.Title;
  job.Copies = copies;
  for (const Page& page : document.Pages)
    if ((first <= 0 || page.Number >= first) && (last <= 0 || page.Number <= last)) job.Pages.push_back(page);
  job.PageCount = static_cast<int>(job.Pages.size());
  job.Pdf = RenderPdf(document, first, last);
  sink.Submit(job);
}

void PrintReport(TReport& report, int copies, int first, int last) {
  if (report.Printer == nullptr) throw std::runtime_error("No printer is set for the report");
  PrintDocument(report.Prepare(), *report.Printer, copies, first, last);
}

}  // namespace orv::report
