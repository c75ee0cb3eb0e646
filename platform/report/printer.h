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
  // ... and as a PDF (a sink that prints reads this, unless the printer has its own stream).
  std::string Pdf;
  // The printer's own command stream, for a printer that takes its own language (a text-mode
  // printer in Epson mode gets ESC/P); empty: the printer takes the PDF.
  std::string Raw;
  // A text-mode job's pages as text (platform/print TextoDoTrabalho); empty for a report.
  std::string Text;
  // What a printer gets: Raw when there is one, else the PDF.
  const std::string& PrinterBytes() const { return Raw.empty() ? Pdf : Raw; }
};

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Takes the job; throws when it cannot (the job is then lost, nothing half-written stays).
  virtual void Submit(const PrintJob& job) = 0;
};

// Writes each job's printer bytes as "<n>-<title>.pdf" (".prn" for a printer's own stream; n
// counting up from 1 past the files already there; the title's characters other than letters,
// digits, '-' and '_' become '_') into folder, written whole and then claimed under its number
// so that no spooler sees half a file and writers in several processes never overwrite each
// other (rtl::WriteNumberedFile).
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

// Overwrites one file with each job's printer bytes.
class FileSink : public PrintSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  void Submit(const PrintJob& job) override;

 private:
  std::string path_;
};

// A printer port: each job's printer bytes are written to the device file, after the jobs
// before them. The device must exist (a printer that is not there is a failure, not a new
// file).
class DeviceSink : public PrintSink {
 public:
  explicit DeviceSink(std::string path) : path_(std::move(path)) {}
  void Submit(const PrintJob& job) override;

 private:
  std::string path_;
};

// A print queue: for each job the command runs without a shell (the program looked up on the
// PATH, the arguments as given), with the job's printer bytes on its standard input and its
// output discarded. A command that cannot start, or that ends other than with status 0, fails
// the job with the program's name, its status and what it wrote to its standard error.
class CommandSink : public PrintSink {
 public:
  explicit CommandSink(std::vector<std::string> argv);
  void Submit(const PrintJob& job) override;
  const std::vector<std::string>& Argv() const { return argv_; }

 private:
  std::vector<std::string> argv_;
};

// The printer the deployment set (rtl::kPrinter: a DeviceSink or a CommandSink); null when it
// set none. Throws std::invalid_argument naming the setting when its value is not one of the
// two forms.
std::unique_ptr<PrintSink> DeploymentPrinter();

class TReport;

// Prepares the report and prints pages first .. last on its Printer; throws
// std::runtime_error "No printer is set for the report" without one.
void PrintReport(TReport& report, int copies = 1, int first = 0, int last = 0);

// Renders pages first .. last (1-based, 0 for all) of the document and submits them.
void PrintDocument(const Document& document, PrintSink& sink, int copies = 1, int first = 0, int last = 0);

}  // namespace orv::report
