#pragma once
// A window showing a laid-out document's pages as they will print (a text-mode job's pages, a
// report's), one at a time, with paging, zoom, print (to a print sink) and PDF export.

#include <QDialog>
#include <functional>

#include "platform/report/pages.h"
#include "platform/report/printer.h"

class QLabel;
class QScrollArea;

namespace orv::qt {

class DocumentWindow : public QDialog {
 public:
  // printer: where "Imprimir" sends the pages (not owned; null: the button is disabled).
  // print: how they go there (a text-mode job: its jobs, in the printer's own stream when it
  // has one); none: the pages as the report layer prints them.
  using Print = std::function<void(report::PrintSink& printer)>;
  DocumentWindow(report::Document document, report::PrintSink* printer, QWidget* parent, Print print = {});
  int Page() const { return page_; }
  void ShowPage(int page);
  const report::Document& Document() const { return document_; }

 private:
  void Draw();
  report::Document document_;
  report::PrintSink* printer_;
  Print print_;
  int page_ = 1;
  double scale_ = 1.0;
  QScrollArea* area_;
  QLabel* image_;
  QLabel* status_;
};

}  // namespace orv::qt
