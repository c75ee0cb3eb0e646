#pragma once
// The "Printer" device: a print job (the chosen pages) handed to a print sink. The sink is the
// deployment's choice: a spool folder that a print service empties, a file, or a front end
// that records what was printed.

#include <memory>
#include <string>
#include <vector>

#include "platform/report/pages.h"

namespace orv::report {

struct PrintJob {
  std::string Title;
  int Copies = 1;
  int PageCount = 0;
  // The chosen pages as laid out (a sink that records or shows them reads these) ...
  std::vector<Page> Pages;
  // ... and as a PDF (a sink that prints reads this).
  std::string Pdf;
};

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Takes the job; throws when it cannot (the job is then lost, nothing half-written stays).
  virtual void Submit(const PrintJob& job) = 0;
};

// Writes each job as "<n>-<title>.pdf" (n counting up from 1 past the files already there;
// the title's characters other than letters, digits, '-' and '_' become '_') into folder,
// through a temporary name renamed when whole, so a spooler never sees half a file.
class SpoolFolderSink : public PrintSink {
 public:
  explicit SpoolFolderSink(std::string folder) : folder_(std::move(folder)) {}
  void Submit(const PrintJob& job) override;
  // The last file written.
  const std::string& LastFile() const { return last_; }

 private:
  std::string folder_;
  std::string last_;
};

// Overwrites one file with each job.
class FileSink : public PrintSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  void Submit(const PrintJob& job) override;

 private:
  std::string path_;
};

class TReport;

// Prepares the report and prints pages first .. last on its Printer; throws
// std::runtime_error "No printer is set for the report" without one.
void PrintReport(TReport& report, int copies = 1, int first = 0, int last = 0);

// Renders pages first .. last (1-based, 0 for all) of the document and submits them.
void PrintDocument(const Document& document, PrintSink& sink, int copies = 1, int first = 0, int last = 0);

}  // namespace orv::report
