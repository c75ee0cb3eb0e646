#include "platform/report/report.h"

#include <algorithm>
#include <optional>

#include "platform/data/fields.h"
#include "platform/rtl/format.h"

namespace orv::report {

namespace {

// Stands for the page count in texts until the last page is known.
constexpr const char* kPageCountMarker = "\x01#PAGES#\x01";

PageItem TextItem(const TPrintable& p, const TReport& report, double x, double y, std::string text) {
  PageItem item;
  item.Kind = ItemKind::Text;
  item.Name = p.Name;
  item.Font = p.Font;
  item.Align = p.Alignment;
  item.X = x;
  item.Y = y;
  item.Height = p.Height;
  item.Width = p.Width;
  if (p.AutoSize) {
    // Grows from the edge the alignment holds.
    double width = TextWidth(p.Font, text == kPageCountMarker ? "000" : text);
    if (p.Alignment == TextAlign::Right) item.X = x + p.Width - width;
    if (p.Alignment == TextAlign::Center) item.X = x + (p.Width - width) / 2;
    item.Width = width;
  }
  item.Text = std::move(text);
  return item;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

data::TField* FieldOf(data::TDataSet* own, const TReport& report, const std::string& name) {
  data::TDataSet* ds = own != nullptr ? own : report.DataSet;
  if (ds == nullptr || !ds->Active() || name.empty()) return nullptr;
  return ds->FindField(name);
}

}  // namespace

// --- printables ------------------------------------------------------------------------------

void TLabel::Place(TReport& report, Page& page, double x, double y) const {
  page.Items.push_back(TextItem(*this, report, x, y, Caption));
}

std::string TDBText::Text(const TReport& report) const {
  data::TField* field = FieldOf(DataSet, report, DataField);
  if (field == nullptr || field->IsNull()) return {};
  if (!DisplayFormat.empty()) {
    if (data::IsFloatType(field->DataType()) || data::IsIntegerType(field->DataType()))
      return rtl::FormatFloat(DisplayFormat, field->AsFloat(), report.FormatSettings());
    if (data::IsDateType(field->DataType()))
      return rtl::FormatDateTime(DisplayFormat, field->AsDateTime(), report.FormatSettings());
  }
  return field->DisplayText();
}

void TDBText::Place(TReport& report, Page& page, double x, double y) const {
  page.Items.push_back(TextItem(*this, report, x, y, Text(report)));
}

std::vector<std::string> TMemo::WrappedLines(const TReport& report) const {
  std::vector<std::string> source = Lines;
  if (!DataField.empty()) {
    data::TField* field = FieldOf(DataSet, report, DataField);
    source = field == nullptr || field->IsNull() ? std::vector<std::string>{} : SplitLines(field->AsString());
  }
  if (!WordWrap) return source;
  std::vector<std::string> wrapped;
  for (const std::string& line : source) {
    std::string current;
    size_t at = 0;
    bool any = false;
    while (at <= line.size()) {
      size_t blank = line.find(' ', at);
      std::string word = line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
      std::string candidate = current.empty() ? word : current + " " + word;
      if (!current.empty() && TextWidth(Font, candidate) > Width) {
        wrapped.push_back(current);
        current = word;
      } else {
        current = candidate;
      }
      any = true;
      if (blank == std::string::npos) break;
      at = blank + 1;
    }
    if (any) wrapped.push_back(current);
  }
  return wrapped;
}

int TMemo::LaidOutHeight(const TReport& report) const {
  if (!Stretch) return Height;
  const double needed = static_cast<double>(WrappedLines(report).size()) * LineHeight(Font);
  return std::max(Height, static_cast<int>(needed + 0.999));
}

void TMemo::PlaceLine(TReport& report, Page& page, double x, double y, std::string line) const {
  PageItem item = TextItem(*this, report, x, y, std::move(line));
  item.Height = LineHeight(Font);
  page.Items.push_back(std::move(item));
}

void TMemo::Place(TReport& report, Page& page, double x, double y) const {
  const double line_height = LineHeight(Font);
  double at = y;
  for (const std::string& line : WrappedLines(report)) {
    if (!Stretch && at + line_height > y + Height) break;
    PlaceLine(report, page, x, at, line);
    at += line_height;
  }
}

void TImage::Place(TReport&, Page& page, double x, double y) const {
  if (!Picture) return;
  PageItem item;
  item.Kind = ItemKind::Image;
  item.Name = Name;
  item.X = x;
  item.Y = y;
  item.Width = Stretch ? Width : Picture->Width;
  item.Height = Stretch ? Height : Picture->Height;
  if (!Stretch) {  // never outside the box
    item.Width = std::min<double>(item.Width, Width);
    item.Height = std::min<double>(item.Height, Height);
  }
  item.Picture = Picture;
  page.Items.push_back(std::move(item));
}

std::string TDBCalc::Text(const TReport& report) const {
  return rtl::FormatFloat(DisplayFormat.empty() ? "0.##" : DisplayFormat, sum_, report.FormatSettings());
}

void TDBCalc::Place(TReport& report, Page& page, double x, double y) const {
  page.Items.push_back(TextItem(*this, report, x, y, Text(report)));
}

void TCheckBoxItem::Place(TReport& report, Page& page, double x, double y) const {
  PageItem box;
  box.Kind = ItemKind::Rectangle;
  box.Name = Name;
  box.X = x;
  box.Y = y;
  box.Width = box.Height = Height;
  page.Items.push_back(box);
  if (!Checked) return;
  PageItem mark = TextItem(*this, report, x, y, "X");
  mark.Width = mark.Height = Height;
  mark.Align = TextAlign::Center;
  page.Items.push_back(std::move(mark));
}

void TShape::Place(TReport&, Page& page, double x, double y) const {
  PageItem item;
  item.Name = Name;
  item.PenWidth = PenWidth;
  item.PenColor = PenColor;
  if (Shape == ShapeKind::Rectangle || Shape == ShapeKind::Ellipse) item.Fill = BrushColor;
  item.X = x;
  item.Y = y;
  item.Width = Width;
  item.Height = Height;
  switch (Shape) {
    case ShapeKind::Rectangle:
      item.Kind = ItemKind::Rectangle;
      break;
    case ShapeKind::Ellipse:
      item.Kind = ItemKind::Ellipse;
      break;
    case ShapeKind::HorizontalLine:
      item.Kind = ItemKind::Line;
      item.Y = y + Height / 2.0;
      item.Height = 0;
      break;
    case ShapeKind::VerticalLine:
      item.Kind = ItemKind::Line;
      item.X = x + Width / 2.0;
      item.Width = 0;
      break;
  }
  page.Items.push_back(std::move(item));
}

void TSysData::Place(TReport& report, Page& page, double x, double y) const {
  const rtl::FormatSettings& fs = report.FormatSettings();
  std::string value;
  switch (Data) {
    case SysDataKind::Date:
      value = rtl::FormatDateTime(DisplayFormat.empty() ? fs.ShortDateFormat : DisplayFormat, report.PrintTime(), fs);
      break;
    case SysDataKind::Time:
      value = rtl::FormatDateTime(DisplayFormat.empty() ? fs.LongTimeFormat : DisplayFormat, report.PrintTime(), fs);
      break;
    case SysDataKind::DateTime:
      value = rtl::FormatDateTime(
          DisplayFormat.empty() ? fs.ShortDateFormat + " " + fs.LongTimeFormat : DisplayFormat, report.PrintTime(), fs);
      break;
    case SysDataKind::PageNumber:
      value = std::to_string(report.CurrentPage());
      break;
    case SysDataKind::PageCount:
      value = kPageCountMarker;
      break;
    case SysDataKind::PageNofM:
      value = std::to_string(report.CurrentPage()) + " / " + kPageCountMarker;
      break;
    case SysDataKind::Title:
      value = report.Title;
      break;
  }
  page.Items.push_back(TextItem(*this, report, x, y, Text + value));
}

// --- bands -----------------------------------------------------------------------------------

TLabel* AddLabel(TBand& band, std::string name, std::string caption, int left, int top, int width,
                 double size, bool bold) {
  TLabel* label = AddText<TLabel>(band, std::move(name), left, top, width, size, bold);
  label->Caption = std::move(caption);
  return label;
}

TShape* AddLine(TBand& band, std::string name, int top, int width) {
  TShape* line = band.Add<TShape>(std::move(name));
  line->Shape = ShapeKind::HorizontalLine;
  line->Top = top;
  line->Width = width;
  line->Height = 2;
  return line;
}

void TBand::Remove(const TPrintable* item) {
  std::erase_if(items_, [item](const std::unique_ptr<TPrintable>& p) { return p.get() == item; });
}

int TBand::RightmostEdge() const {
  int right = 0;
  for (const auto& item : items_) right = std::max(right, item->Right());
  return right;
}

// --- the report ------------------------------------------------------------------------------

TReport::TReport() = default;
TReport::~TReport() = default;

int TReport::PageWidth() const { return PageOrientation == Orientation::Portrait ? PaperWidth : PaperHeight; }
int TReport::PageHeight() const { return PageOrientation == Orientation::Portrait ? PaperHeight : PaperWidth; }

TBand* TReport::AddBand(BandType type, std::string name) {
  bands_.push_back(std::make_unique<TBand>(type));
  bands_.back()->Name = std::move(name);
  return bands_.back().get();
}

TBand* TReport::FindBand(std::string_view name) const {
  for (const auto& band : bands_)
    if (band->Name == name) return band.get();
  return nullptr;
}

const rtl::FormatSettings& TReport::FormatSettings() const {
  return Settings != nullptr ? *Settings : rtl::ProcessFormatSettings();
}

class Layout {
 public:
  explicit Layout(TReport& report) : r_(report) {}

  Document Run() {
    r_.print_time_ = r_.PrintDateTime != 0 ? r_.PrintDateTime : rtl::Now();
    r_.current_page_ = 0;
    doc_.Title = r_.Title;
    doc_.Width = r_.PageWidth();
    doc_.Height = r_.PageHeight();
    if (r_.BeforePrint) r_.BeforePrint(r_);
    for (const TDBCalc* calc : Calcs(r_)) calc->sum_ = 0;
    data::TDataSet* ds = r_.DataSet;
    if (ds != nullptr && !ds->Active()) ds->Open();
    if (ds != nullptr && ds->IsEmpty() && !r_.PrintIfEmpty) return std::move(doc_);
    NewPage();
    for (TBand* band : Of(r_, BandType::Title)) PrintBand(*band, r_);
    Body(r_);
    for (TBand* band : Of(r_, BandType::Summary)) PrintBand(*band, r_);
    FinishPage(true);
    for (Page& page : doc_.Pages)
      for (PageItem& item : page.Items) {
        size_t at;
        while ((at = item.Text.find(kPageCountMarker)) != std::string::npos)
          item.Text.replace(at, std::char_traits<char>::length(kPageCountMarker), std::to_string(doc_.PageCount()));
      }
    if (r_.AfterPrint) r_.AfterPrint(r_);
    return std::move(doc_);
  }

 private:
  static std::vector<TBand*> Of(const TReport& report, BandType type) {
    std::vector<TBand*> bands;
    for (const auto& band : report.Bands())
      if (band->Type == type && band->Enabled) bands.push_back(band.get());
    return bands;
  }

  static std::vector<const TDBCalc*> Calcs(const TReport& report) {
    std::vector<const TDBCalc*> calcs;
    for (const auto& band : report.Bands())
      for (const auto& item : band->Items())
        if (const auto* calc = dynamic_cast<const TDBCalc*>(item.get())) calcs.push_back(calc);
    return calcs;
  }

  // Records of report's dataset with its groups, details and sub-reports.
  void Body(TReport& report) {
    std::vector<TBand*> groups = Of(report, BandType::GroupHeader);
    std::vector<TBand*> details = Of(report, BandType::Detail);
    data::TDataSet* ds = report.DataSet;
    auto detail = [&] {
      for (TBand* band : details) {
        if (!PrintBand(*band, report)) continue;
        for (auto& sub : band->SubReports) SubReport(*sub);
      }
    };
    if (ds == nullptr) {
      detail();
      return;
    }
    if (!ds->Active()) ds->Open();
    std::vector<std::optional<std::string>> keys(groups.size());
    const std::vector<const TDBCalc*> calcs = Calcs(report);
    bool any = false;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      size_t changed = groups.size();
      for (size_t i = 0; i < groups.size(); ++i) {
        data::TField* field = ds->FindField(groups[i]->GroupField);
        std::string key = field != nullptr ? field->AsString() : std::string();
        if (!keys[i] || *keys[i] != key) {
          changed = i;
          break;
        }
      }
      if (changed < groups.size()) {
        if (any) {
          // The footers of the groups that end read the last record of their group.
          ds->Prior();
          CloseGroups(groups, changed, report);
          ds->Next();
        }
        for (size_t i = changed; i < groups.size(); ++i) {
          for (const TDBCalc* calc : calcs)
            if (calc->ResetGroup == groups[i]) calc->sum_ = 0;
          if (groups[i]->NewPage && y_ > content_top_) NewPage();
          data::TField* field = ds->FindField(groups[i]->GroupField);
          keys[i] = field != nullptr ? field->AsString() : std::string();
          PrintBand(*groups[i], report);
        }
      }
      any = true;
      for (const TDBCalc* calc : calcs)
        if (data::TField* field = ds->FindField(calc->DataField); field != nullptr && !field->IsNull())
          calc->sum_ += field->AsFloat();
      detail();
    }
    if (any) CloseGroups(groups, 0, report);
  }

  void CloseGroups(const std::vector<TBand*>& groups, size_t down_to, TReport& report) {
    for (size_t i = groups.size(); i-- > down_to;)
      if (groups[i]->Footer != nullptr && groups[i]->Footer->Enabled) PrintBand(*groups[i]->Footer, report);
  }

  void SubReport(TReport& sub) {
    sub.print_time_ = r_.print_time_;
    sub.current_page_ = r_.current_page_;
    if (sub.BeforePrint) sub.BeforePrint(sub);
    if (sub.DataSet != nullptr && !sub.DataSet->Active()) sub.DataSet->Open();
    if (sub.DataSet == nullptr || !sub.DataSet->IsEmpty() || sub.PrintIfEmpty) {
      for (TBand* band : Of(sub, BandType::Title)) PrintBand(*band, sub);
      for (TBand* band : Of(sub, BandType::ColumnHeader)) PrintBand(*band, sub);
      Body(sub);
      for (TBand* band : Of(sub, BandType::Summary)) PrintBand(*band, sub);
    }
    if (sub.AfterPrint) sub.AfterPrint(sub);
  }

  int FooterHeight() const {
    int height = 0;
    for (TBand* band : Of(r_, BandType::PageFooter)) height += band->Height;
    return height;
  }

  void NewPage() {
    if (page_ != nullptr) FinishPage(false);
    doc_.Pages.emplace_back();
    page_ = &doc_.Pages.back();
    page_->Number = static_cast<int>(doc_.Pages.size());
    r_.current_page_ = page_->Number;
    y_ = r_.TopMargin;
    bottom_ = r_.PageHeight() - r_.BottomMargin - FooterHeight();
    if (page_->Number > 1 || r_.PrintFirstPageHeader)
      for (TBand* band : Of(r_, BandType::PageHeader)) PrintBand(*band, r_, false);
    for (TBand* band : Of(r_, BandType::ColumnHeader)) PrintBand(*band, r_, false);
    content_top_ = y_;
  }

  void FinishPage(bool last) {
    if (last && !r_.PrintLastPageFooter) return;
    y_ = r_.PageHeight() - r_.BottomMargin - FooterHeight();
    for (TBand* band : Of(r_, BandType::PageFooter)) PrintBand(*band, r_, false);
  }

  // One part of a laid-out band, at its offset from the band's top: a printable, or one line
  // of a stretching memo.
  struct Piece {
    const TPrintable* item = nullptr;
    double top = 0;
    double height = 0;
    std::string line;
    bool is_line = false;
  };
  struct Arrangement {
    std::vector<Piece> pieces;  // by offset
    double height = 0;
  };

  // The band's printables where they go once its memos stretched: a memo that grows pushes
  // down, by its growth, what starts below its designed bottom and overlaps it across; the
  // band grows by the most any printable was pushed and grew.
  static Arrangement Arrange(const TBand& band, const TReport& owner) {
    struct Laid {
      const TPrintable* item;
      double height, growth, shift = 0;
    };
    std::vector<Laid> laid;
    for (const auto& item : band.Items())
      if (item->Enabled) {
        const double height = item->LaidOutHeight(owner);
        laid.push_back({item.get(), height, std::max(0.0, height - item->Height), 0});
      }
    std::stable_sort(laid.begin(), laid.end(), [](const Laid& a, const Laid& b) { return a.item->Top < b.item->Top; });
    Arrangement a;
    double grown = 0;
    for (size_t i = 0; i < laid.size(); ++i) {
      const TPrintable& p = *laid[i].item;
      for (size_t j = 0; j < i; ++j) {
        const TPrintable& above = *laid[j].item;
        const double pushes = laid[j].shift + laid[j].growth;
        if (pushes > 0 && above.Top + above.Height <= p.Top && above.Left < p.Right() && p.Left < above.Right())
          laid[i].shift = std::max(laid[i].shift, pushes);
      }
      grown = std::max(grown, laid[i].shift + laid[i].growth);
      const double top = p.Top + laid[i].shift;
      a.height = std::max(a.height, top + laid[i].height);
      const auto* memo = dynamic_cast<const TMemo*>(&p);
      if (memo != nullptr && memo->Stretch) {
        const double line_height = LineHeight(memo->Font);
        double at = top;
        for (std::string& line : memo->WrappedLines(owner)) {
          a.pieces.push_back({&p, at, line_height, std::move(line), true});
          at += line_height;
        }
      } else {
        a.pieces.push_back({&p, top, laid[i].height, {}, false});
      }
    }
    a.height = std::max(a.height, band.Height + grown);
    std::stable_sort(a.pieces.begin(), a.pieces.end(), [](const Piece& x, const Piece& y) { return x.top < y.top; });
    return a;
  }

  // False when the band's BeforePrint skipped it. A band that does not fit above the page
  // footer starts a new page; one taller than a whole page goes on over the next pages, a
  // part (a printable, a memo's line) at a time.
  bool PrintBand(TBand& band, TReport& owner, bool fit = true) {
    bool print = true;
    if (band.BeforePrint) band.BeforePrint(band, print);
    if (!print) return false;
    const Arrangement a = Arrange(band, owner);
    if (fit && y_ + a.height > bottom_ && y_ > content_top_) NewPage();
    owner.current_page_ = r_.current_page_;
    double base = y_;
    for (const Piece& piece : a.pieces) {
      double at = base + piece.top;
      if (fit && at + piece.height > bottom_ && at > content_top_) {
        NewPage();
        owner.current_page_ = r_.current_page_;
        base = content_top_ - piece.top;
        at = content_top_;
      }
      const double x = r_.LeftMargin + piece.item->Left;
      if (piece.is_line)
        static_cast<const TMemo*>(piece.item)->PlaceLine(owner, *page_, x, at, piece.line);
      else
        piece.item->Place(owner, *page_, x, at);
    }
    y_ = base + a.height;
    if (band.AfterPrint) band.AfterPrint(band);
    return true;
  }

  TReport& r_;
  Document doc_;
  Page* page_ = nullptr;
  double y_ = 0;
  double bottom_ = 0;
  double content_top_ = 0;
};

Document TReport::Prepare() { return Layout(*this).Run(); }

}  // namespace orv::report
