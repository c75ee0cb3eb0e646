#pragma once
// TViewer: the preview control of reports. It lays its report out when asked (Generate),
// shows one page at a time at a zoom, scrolled vertically within the page, and prints
// through a print dialog to the report's printer.
//
// Geometry: the page is drawn at the zoom's scale with DeadSpace pixels around it; the
// scroll position runs from 0 (top of the page) to MaxScroll (its bottom at the control's
// bottom edge), in pixels of the control.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/pages.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"

namespace orv::report {

enum class ZoomSetting { PageWidth, WholePage, Percentage };

class TViewer : public ui::TWinControl {
 public:
  explicit TViewer(ui::TComponent* owner);

  // Not owned; must outlive the viewer's use of it.
  void SetReport(TReport* report) {
    report_ = report;
    job_.reset();
  }
  TReport* Report() const { return report_; }
  // Shows a job laid out elsewhere (a text-mode job) instead of a report: its pages, and
  // Print hands the whole job to printer (not owned; null: "No printer is set").
  void SetJob(PrintJob job, PrintSink* printer);
  // The job set with SetJob, or null.
  const PrintJob* Job() const { return job_.get(); }
  // Lays the report out (or takes the job's pages) and shows its first page (OnPageChange,
  // OnStatusChange).
  void Generate();
  const Document& Pages() const { return document_; }
  int PageCount() const { return document_.PageCount(); }
  // 1-based; 0 before Generate.
  int AbsolutePageNo() const { return page_; }

  // Go to a page (clamped to the document); the page shows from its top.
  void GotoPage(int page);
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }

  ZoomSetting Zoom() const { return zoom_; }
  int ZoomPercentage() const;
  void SetZoomSetting(ZoomSetting zoom);
  void SetZoomPercentage(int percent);  // ZoomSetting::Percentage
  double Scale() const;

  int DeadSpace = 30;
  int ScrollIncrement = 20;
  int ScrollPosition() const { return scroll_; }
  int MaxScroll() const;
  void ScrollBy(int increments);
  void ScrollToTop() { scroll_ = 0; }
  void ScrollToBottom() { scroll_ = MaxScroll(); }
  bool AtTop() const { return scroll_ <= 0; }
  bool AtBottom() const { return scroll_ >= MaxScroll(); }

  // "Página N de M", or "" before Generate.
  std::string StatusText() const;

  // The report's print dialog (pages 1 .. count); confirmed, the chosen pages go to the
  // report's printer (a job's printer gets the whole job).
  void Print();

  ui::TNotifyEvent OnPageChange;
  ui::TNotifyEvent OnStatusChange;

  // Page page (1-based) as lines of text: a text-mode job's text page (its heading line
  // first), a report's Page::Lines. Empty for a page the document does not have.
  std::vector<std::string> PageLines(int page) const;
  // The status text, then the page shown as PageLines.
  void Describe(ui::TextView& view) const override;

 private:
  void Changed();
  TReport* report_ = nullptr;
  std::unique_ptr<PrintJob> job_;
  PrintSink* job_printer_ = nullptr;
  Document document_;
  int page_ = 0;
  int scroll_ = 0;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int percent_ = 100;
};

}  // namespace orv::report
