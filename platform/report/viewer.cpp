#include "platform/report/viewer.h"

#include <algorithm>
#include <memory>

#include "platform/report/printer.h"
#include "platform/ui/dialogs.h"

namespace orv::report {

TViewer::TViewer(ui::TComponent* owner) : ui::TWinControl(owner) { Color = ui::clWindow; }

void TViewer::SetJob(PrintJob job, PrintSink* printer) {
  report_ = nullptr;
  job_ = std::make_unique<PrintJob>(std::move(job));
  job_printer_ = printer;
}

void TViewer::Generate() {
  if (report_ == nullptr && job_ == nullptr) throw std::logic_error("TViewer: no report");
  if (report_ != nullptr) {
    document_ = report_->Prepare();
  } else {
    document_ = Document{};
    document_.Title = job_->Title;
    document_.Pages = job_->Pages;
    if (!document_.Pages.empty() && document_.Pages[0].Width > 0) {
      document_.Width = document_.Pages[0].Width;
      document_.Height = document_.Pages[0].Height;
    }
  }
  page_ = document_.PageCount() > 0 ? 1 : 0;
  scroll_ = 0;
  Changed();
}

void TViewer::Changed() {
  if (OnPageChange) OnPageChange(this);
  if (OnStatusChange) OnStatusChange(this);
}

void TViewer::GotoPage(int page) {
  if (PageCount() == 0) return;
  page_ = std::clamp(page, 1, PageCount());
  scroll_ = 0;
  Changed();
}

double TViewer::Scale() const {
  const double usable_width = std::max(1, Width - 2 * DeadSpace);
  const double usable_height = std::max(1, Height - 2 * DeadSpace);
  switch (zoom_) {
    case ZoomSetting::PageWidth:
      return usable_width / document_.Width;
    case ZoomSetting::WholePage:
      return std::min(usable_width / document_.Width, usable_height / document_.Height);
    case ZoomSetting::Percentage:
      break;
  }
  return percent_ / 100.0;
}

int TViewer::ZoomPercentage() const { return static_cast<int>(Scale() * 100 + 0.5); }

void TViewer::SetZoomSetting(ZoomSetting zoom) {
  zoom_ = zoom;
  scroll_ = std::min(scroll_, MaxScroll());
}

void TViewer::SetZoomPercentage(int percent) {
  percent_ = std::max(1, percent);
  SetZoomSetting(ZoomSetting::Percentage);
}

int TViewer::MaxScroll() const {
  const double shown = document_.Height * Scale() + 2 * DeadSpace;
  return std::max(0, static_cast<int>(shown + 0.5) - Height);
}

void TViewer::ScrollBy(int increments) { scroll_ = std::clamp(scroll_ + increments * ScrollIncrement, 0, MaxScroll()); }

std::string TViewer::StatusText() const {
  if (page_ == 0) return {};
  return "Página " + std::to_string(page_) + " de " + std::to_string(PageCount());
}

std::vector<std::string> TViewer::PageLines(int page) const {
  if (page < 1 || page > PageCount()) return {};
  if (job_ == nullptr || job_->Text.empty()) return document_.Pages[static_cast<std::size_t>(page - 1)].Lines();
  // The text pages follow one another, each opened by its heading "--- ... page N/M (...) ---".
  std::vector<std::string> lines;
  int at = 0;
  std::size_t start = 0;
  const std::string& text = job_->Text;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("--- ", 0) == 0 && line.size() >= 8 && line.compare(line.size() - 4, 4, " ---") == 0) ++at;
    if (at == page) lines.push_back(line);
    if (at > page) break;
  }
  return lines;
}

void TViewer::Describe(ui::TextView& view) const {
  ui::TWinControl::Describe(view);
  view.value = StatusText();
  for (const std::string& line : PageLines(page_)) view.lines.push_back(line);
}

void TViewer::Print() {
  if ((report_ == nullptr && job_ == nullptr) || PageCount() == 0) return;
  auto dialog = ui::CreateUnowned<ui::TPrintDialog>();
  dialog->MinPage = 1;
  dialog->MaxPage = PageCount();
  dialog->FromPage = 1;
  dialog->ToPage = PageCount();
  if (!dialog->Execute()) return;
  if (job_ != nullptr) {
    if (job_printer_ == nullptr) throw std::runtime_error("No printer is set for the report");
    job_printer_->Submit(*job_);
    return;
  }
  if (report_->Printer == nullptr) throw std::runtime_error("No printer is set for the report");
  PrintDocument(document_, *report_->Printer, dialog->Copies, dialog->FromPage, dialog->ToPage);
}

}  // namespace orv::report
