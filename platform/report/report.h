#pragma once
// Banded reports over datasets: a report is a list of bands (title, page header and footer,
// column header, group headers and footers, detail, summary), each holding printables
// (labels, data texts, memos, images, shapes, system values). Prepare lays the bands out into
// pages of the report's size and margins and returns the page model (pages.h), which the
// preview shows, the PDF writer renders and the "Printer" device hands to a print sink.
//
// Units: pixels at 96 per inch, as the report designs state positions; A4 portrait is
// 794 x 1123. Printable positions are relative to their band; the band's width is the page
// width less the left and right margins.
//
// Flow of Prepare: the report's BeforePrint; then on every page the page header (and the
// column header), the title once at the start, then for each record of the dataset (from
// its first; one pass without dataset) the group headers whose value changed, the detail
// band and its sub-reports, and at the end the open group footers and the summary (a group
// footer reads the last record of its group). A band whose memos hold more lines than their
// boxes grows: each such memo pushes down, by its growth, the printables that start below its
// box and overlap it across. A band that does not fit above the page footer starts a new
// page, and one taller than a page goes on over the next ones, a printable or a memo's line
// at a time; the page footer closes every page at the bottom margin. A band's BeforePrint may set print to false to skip it, or
// change its printables; AfterPrint runs after it was placed. The report's AfterPrint ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/report/pages.h"
#include "platform/report/picture.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format_settings.h"

namespace orv::report {

class PrintSink;
class TReport;
class TBand;

// What every printable has: a box inside its band, a font, an alignment of its text in the
// box, and whether it prints at all.
class TPrintable {
 public:
  virtual ~TPrintable() = default;
  std::string Name;
  int Left = 0;
  int Top = 0;
  int Width = 65;
  int Height = 17;
  bool Enabled = true;
  // A text printable with AutoSize takes the width of its text when laid out.
  bool AutoSize = false;
  bool Transparent = true;
  bool WordWrap = false;
  TextAlign Alignment = TextAlign::Left;
  report::Font Font;
  int Tag = 0;
  int Right() const { return Left + Width; }
  // The page items of this printable at (x, y) on the page; height it takes in its band
  // (memos stretch).
  virtual void Place(TReport& report, Page& page, double x, double y) const = 0;
  virtual int LaidOutHeight(const TReport& report) const { return Height; }
};

class TLabel : public TPrintable {
 public:
  std::string Caption;
  void Place(TReport& report, Page& page, double x, double y) const override;
};

// The value of a field of a dataset (the report's when DataSet is null), written with
// DisplayFormat (a FormatFloat mask for numbers, FormatDateTime for dates) or, without one,
// as the field's display text. A field that does not exist prints nothing.
class TDBText : public TPrintable {
 public:
  data::TDataSet* DataSet = nullptr;
  std::string DataField;
  std::string DisplayFormat;
  std::string Text(const TReport& report) const;
  void Place(TReport& report, Page& page, double x, double y) const override;
};

// Lines of text (or a field's text, when DataField is set), wrapped at the width when
// WordWrap; with Stretch the band grows to hold them all.
class TMemo : public TPrintable {
 public:
  TMemo() { WordWrap = true; }
  std::vector<std::string> Lines;
  data::TDataSet* DataSet = nullptr;
  std::string DataField;
  bool Stretch = true;
  std::vector<std::string> WrappedLines(const TReport& report) const;
  void Place(TReport& report, Page& page, double x, double y) const override;
  // One of its lines at (x, y).
  void PlaceLine(TReport& report, Page& page, double x, double y, std::string line) const;
  int LaidOutHeight(const TReport& report) const override;
};

class TImage : public TPrintable {
 public:
  std::shared_ptr<const report::Picture> Picture;
  // Fills the box; otherwise the picture keeps its pixel size, from the box's top left.
  bool Stretch = false;
  void Place(TReport& report, Page& page, double x, double y) const override;
};

// The sum of a field of its report's dataset over the records printed since ResetGroup (a group
// header band) last printed, or since the start without one; written with DisplayFormat (a
// FormatFloat mask). Null values count as 0.
class TDBCalc : public TPrintable {
 public:
  std::string DataField;
  std::string DisplayFormat;
  TBand* ResetGroup = nullptr;
  double Value() const { return sum_; }
  std::string Text(const TReport& report) const;
  void Place(TReport& report, Page& page, double x, double y) const override;

 private:
  friend class Layout;
  mutable double sum_ = 0;
};

// A check box: a square the size of Height, with an X inside while Checked.
class TCheckBoxItem : public TPrintable {
 public:
  bool Checked = false;
  void Place(TReport& report, Page& page, double x, double y) const override;
};

enum class ShapeKind { Rectangle, Ellipse, HorizontalLine, VerticalLine };

class TShape : public TPrintable {
 public:
  ShapeKind Shape = ShapeKind::Rectangle;
  // The outline (and lines) in PenColor (0xRRGGBB); a PenWidth of 0 draws no outline.
  double PenWidth = 1;
  std::uint32_t PenColor = 0x000000;
  // Rectangles and ellipses are filled with it; unset, they are not filled.
  std::optional<std::uint32_t> BrushColor;
  void Place(TReport& report, Page& page, double x, double y) const override;
};

enum class SysDataKind { Date, Time, DateTime, PageNumber, PageCount, PageNofM, Title };

// A value of the run: the print date and time (the report's clock), the page number, the page
// count ("Page N of M" is written Text + N + " / " + M), the report title. Text comes first.
class TSysData : public TPrintable {
 public:
  TSysData() { AutoSize = true; }
  SysDataKind Data = SysDataKind::DateTime;
  std::string Text;
  // FormatDateTime format of the date kinds; empty for the short date (and long time).
  std::string DisplayFormat;
  void Place(TReport& report, Page& page, double x, double y) const override;
};

enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

using TBandPrintEvent = std::function<void(TBand& Sender, bool& PrintBand)>;
using TBandNotifyEvent = std::function<void(TBand& Sender)>;

class TBand {
 public:
  explicit TBand(BandType type) : Type(type) {}
  const BandType Type;
  std::string Name;
  int Height = 40;
  bool Enabled = true;
  // Group headers: the field whose value change opens a new group; NewPage starts the group
  // on a new page (not when the page has nothing but its header yet). Footer: the group
  // footer printed when the group ends (not owned; a band of the same report).
  std::string GroupField;
  bool NewPage = false;
  TBand* Footer = nullptr;
  TBandPrintEvent BeforePrint;
  TBandNotifyEvent AfterPrint;

  // Adds a printable owned by the band; returns it.
  template <class T>
  T* Add(std::string name = {}) {
    auto item = std::make_unique<T>();
    item->Name = std::move(name);
    T* raw = item.get();
    items_.push_back(std::move(item));
    return raw;
  }
  // Removes (frees) the printable; nothing when it is not in the band.
  void Remove(const TPrintable* item);
  const std::vector<std::unique_ptr<TPrintable>>& Items() const { return items_; }
  // The right edge of the rightmost printable, or 0 for an empty band.
  int RightmostEdge() const;

  // A report printed after each print of this (detail) band, over its own dataset, in the
  // band's place on the page (its page header and footer are not printed).
  std::vector<std::unique_ptr<TReport>> SubReports;

 private:
  std::vector<std::unique_ptr<TPrintable>> items_;
};

// Design helpers: a printable added to band with its box (left, top, width; the height stays)
// and font size and weight, and a horizontal line of width across the band at top.
template <class T>
T* AddText(TBand& band, std::string name, int left, int top, int width, double size = 9, bool bold = false) {
  T* item = band.Add<T>(std::move(name));
  item->Left = left;
  item->Top = top;
  item->Width = width;
  item->Font.Size = size;
  item->Font.Bold = bold;
  return item;
}
TLabel* AddLabel(TBand& band, std::string name, std::string caption, int left, int top, int width,
                 double size = 9, bool bold = false);
TShape* AddLine(TBand& band, std::string name, int top, int width);

enum class Orientation { Portrait, Landscape };

using TReportNotifyEvent = std::function<void(TReport& Sender)>;

class TReport {
 public:
  TReport();
  ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  std::string Name;
  std::string Title;
  data::TDataSet* DataSet = nullptr;
  // Paper in portrait; the orientation swaps width and height.
  int PaperWidth = 794;
  int PaperHeight = 1123;
  Orientation PageOrientation = Orientation::Portrait;
  int LeftMargin = 38;
  int TopMargin = 38;
  int RightMargin = 38;
  int BottomMargin = 38;
  // The title, headers and summary print even without records.
  bool PrintIfEmpty = true;
  // The page header on the first page / the page footer on the last.
  bool PrintFirstPageHeader = true;
  bool PrintLastPageFooter = true;

  int PageWidth() const;
  int PageHeight() const;
  int BandWidth() const { return PageWidth() - LeftMargin - RightMargin; }

  // Adds a band owned by the report; bands of a type print in the order added.
  TBand* AddBand(BandType type, std::string name = {});
  const std::vector<std::unique_ptr<TBand>>& Bands() const { return bands_; }
  TBand* FindBand(std::string_view name) const;

  TReportNotifyEvent BeforePrint;
  TReportNotifyEvent AfterPrint;

  // "Screen" (the preview) or "Printer" (PrintReport hands the job to Printer).
  std::string DeviceType = "Screen";
  // The sink of the "Printer" device; not owned.
  PrintSink* Printer = nullptr;

  // The print date and time; the clock's now unless set.
  rtl::TDateTime PrintDateTime = 0;
  // Numbers and dates of data texts and system values; the process's unless set. Not owned.
  const rtl::FormatSettings* Settings = nullptr;
  const rtl::FormatSettings& FormatSettings() const;

  // Lays the report out. The dataset is left on its last record. Database errors of the
  // dataset and failures of the events propagate (no pages then).
  Document Prepare();

  // Run-time values while Prepare runs (system values read them).
  int CurrentPage() const { return current_page_; }
  rtl::TDateTime PrintTime() const { return print_time_; }

 private:
  friend class Layout;
  std::vector<std::unique_ptr<TBand>> bands_;
  int current_page_ = 0;
  rtl::TDateTime print_time_ = 0;
};

}  // namespace orv::report
