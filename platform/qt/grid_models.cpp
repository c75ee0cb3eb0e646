// The grids as Qt item views over the model's grids: the cell grid (the data-aware grid and
// the string grid) as a table, the grid pack's views as a tree (group rows, master rows with
// their details), with band captions above and summary footers below. The item models read
// a cell only when the view draws it, and offer the rows in pages as the view scrolls to them,
// so a long list costs no more in the window than in the model.

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "platform/qt/front_end.h"
#include "platform/qt/kinds.h"
#include "platform/qt/snapshot.h"
#include "platform/data/fields.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/input.h"

namespace orv::qt {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A grid is never narrower than this where the layout sizes it.
constexpr int kNarrowGrid = 161;
// Rows are offered to the view this many at a time as it scrolls.
constexpr int kPage = 256;
// The left edge of a row that focuses its record only, and the width of a group row's arrow.
constexpr int kEdge = 4;
constexpr int kArrow = 18;

// The relative luminance of a colour, and the contrast of two (1 to 21).
double Luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A cell's own text colour on a dark background it is hard to read on (a red price on the
// navy bar of the focused row): the same colour, lightened until it reads.
QColor Readable(const QColor& text, const QColor& back) {
  constexpr double kReads = 4.5;
  if (!text.isValid() || !back.isValid() || Luminance(back) > 0.18 || Contrast(text, back) >= kReads) return text;
  for (int step = 1; step <= 10; ++step) {
    const double t = step / 10.0;
    const QColor lighter = QColor::fromRgbF(static_cast<float>(text.redF() + (1 - text.redF()) * t),
                                            static_cast<float>(text.greenF() + (1 - text.greenF()) * t),
                                            static_cast<float>(text.blueF() + (1 - text.blueF()) * t));
    if (Contrast(lighter, back) >= kReads) return lighter;
  }
  return Qt::white;
}

ui::TShiftState ShiftOf(Qt::KeyboardModifiers m) {
  ui::TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ui::ssShift);
  if (m & Qt::ControlModifier) s.Include(ui::ssCtrl);
  if (m & Qt::AltModifier) s.Include(ui::ssAlt);
  return s;
}

// ---- the cell grid ---------------------------------------------------------------------------

class CellModel : public QAbstractTableModel {
 public:
  CellModel(ui::TCustomGrid& grid, const Binding& binding) : grid_(grid), binding_(binding) {}
  bool Alive() const { return binding_.Control() != nullptr; }
  int Rows() const { return Alive() ? std::max(0, grid_.RowCount() - grid_.FixedRows()) : 0; }
  int Cols() const { return Alive() ? std::max(0, grid_.ColCount() - grid_.FixedCols()) : 0; }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : std::min(offered_, Rows()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Cols(); }
  bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && offered_ < Rows(); }
  void fetchMore(const QModelIndex& parent) override {
    if (parent.isValid()) return;
    const int more = std::min(kPage, Rows() - offered_);
    if (more <= 0) return;
    beginInsertRows({}, offered_, offered_ + more - 1);
    offered_ += more;
    endInsertRows();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // A row the grid no longer has (the view paints before the next pull resets it): blank.
    if (!index.isValid() || !Alive() || index.row() >= Rows() || index.column() >= Cols()) return {};
    const int col = index.column() + grid_.FixedCols(), row = index.row() + grid_.FixedRows();
    if (role == Qt::DisplayRole) {
      if (auto* db = dynamic_cast<ui::TDBGrid*>(&grid_); db && db->Editing() && col == grid_.Col() && row == grid_.Row())
        return Q(db->EditText());
      return Q(grid_.ShownText(col, row));
    }
    if (role == Qt::TextAlignmentRole) {
      if (auto* db = dynamic_cast<ui::TDBGrid*>(&grid_)) {
        const auto columns = db->VisibleColumns();
        if (index.column() < static_cast<int>(columns.size())) {
          const data::TField* f = columns[static_cast<std::size_t>(index.column())]->Field();
          if (dynamic_cast<const data::TNumericField*>(f) != nullptr) return int(Qt::AlignRight | Qt::AlignVCenter);
        }
      }
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || !Alive()) return {};
    if (orientation == Qt::Horizontal)
      return grid_.FixedRows() > 0 ? Q(grid_.ShownText(section + grid_.FixedCols(), 0)) : QVariant();
    return grid_.FixedCols() > 0 ? Q(grid_.ShownText(0, section + grid_.FixedRows())) : QVariant();
  }
  // Brings the rows in step: a new count resets (the view keeps what it has shown offered);
  // true when it did.
  bool Refresh() {
    std::vector<std::string> titles;
    for (int c = 0; c < grid_.ColCount(); ++c) titles.push_back(grid_.FixedRows() > 0 ? grid_.ShownText(c, 0) : "");
    if (Rows() != rows_ || titles != titles_) {
      beginResetModel();
      rows_ = Rows();
      titles_ = titles;
      offered_ = std::min(rows_, std::max(kPage, grid_.Row() + kPage / 2));
      endResetModel();
      return true;
    }
    if (offered_ > 0 && Cols() > 0) emit dataChanged(index(0, 0), index(std::min(offered_, rows_) - 1, Cols() - 1));
    return false;
  }

 private:
  ui::TCustomGrid& grid_;
  const Binding& binding_;
  int rows_ = -1;
  int offered_ = 0;
  std::vector<std::string> titles_;
};

// A grid that the layout sizes: as wide as its columns (within reason), a few rows high.
QSize GridNatural(int columns_width) { return {std::clamp(columns_width + 22, kNarrowGrid, 401), 121}; }

// The columns at their widths (base: the model's, at least the title's), grown to the texts
// of the rows in view; grown keeps what they grew to until the rows change. least: what each
// column needs whatever its rows (a footer's sum), shown whole.
void FitColumns(QAbstractItemView& view, QHeaderView& header, const std::vector<int>& base, std::vector<int>& grown,
                const std::vector<int>& least = {}) {
  const int n = header.count();
  grown.resize(static_cast<std::size_t>(n), 0);
  std::vector<int> need(static_cast<std::size_t>(n), 0);
  auto* tree = qobject_cast<QTreeView*>(&view);
  const int height = std::max(view.viewport()->height(), 1);
  auto measure = [&](const QModelIndex& row) {
    const QModelIndex parent = row.parent();
    if (tree != nullptr && tree->isFirstColumnSpanned(row.row(), parent)) return;
    for (int c = 0; c < n && c < static_cast<int>(base.size()); ++c) {
      const int w = CellNeed(view, header, view.model()->index(row.row(), c, parent));
      need[static_cast<std::size_t>(c)] = std::max(need[static_cast<std::size_t>(c)], w);
    }
  };
  int rows = 0;
  if (tree != nullptr) {
    for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid() && rows < 64 && tree->visualRect(i).top() < height;
         i = tree->indexBelow(i), ++rows)
      measure(i);
    if (rows == 0)
      for (int r = 0; r < std::min(view.model()->rowCount(), 32); ++r) measure(view.model()->index(r, 0));
  } else {
    const int first = std::max(0, static_cast<QTableView&>(view).rowAt(0));
    for (int r = first; r < view.model()->rowCount() && r < first + 64; ++r) {
      if (static_cast<QTableView&>(view).rowViewportPosition(r) > height) break;
      measure(view.model()->index(r, 0));
    }
  }
  // Every column grows to its texts, by as much again as its width and at least 120 px (the
  // screens' widths were set for a narrower face than ours), then the ones still cut take the
  // room the view has left.
  int room = view.viewport()->width();
  std::vector<int> width(static_cast<std::size_t>(n), 0);
  for (int c = 0; c < n && c < static_cast<int>(base.size()); ++c) {
    const auto i = static_cast<std::size_t>(c);
    const int cap = std::max(base[i] * 2, base[i] + 120);
    grown[i] = std::max(grown[i], std::min(need[i], cap));
    width[i] = std::max({base[i], grown[i], i < least.size() ? least[i] : 0});
    if (!header.isSectionHidden(c)) room -= width[i];
  }
  for (int c = 0; c < n && c < static_cast<int>(base.size()) && room > 0; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (header.isSectionHidden(c) || need[i] <= width[i]) continue;
    const int add = std::min(need[i] - width[i], room);
    width[i] += add;
    room -= add;
    grown[i] = width[i];
  }
  for (int c = 0; c < n && c < static_cast<int>(base.size()); ++c)
    if (header.sectionSize(c) != width[static_cast<std::size_t>(c)]) header.resizeSection(c, width[static_cast<std::size_t>(c)]);
}

class CellGridBinding : public Binding {
 public:
  CellGridBinding(ui::TCustomGrid& grid, FormWindow& window, QWidget* parent) : Binding(grid, window), model_(grid, *this) {
    view_ = new QTableView(parent);
    view_->setModel(&model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setVisible(grid.FixedCols() > 0 && !grid.Is<ui::TDBGrid>());
    view_->horizontalHeader()->setSectionsClickable(true);
    SetWidget(view_);
    Window().Register(this, view_->viewport());
    Window().Register(this, view_->horizontalHeader());
    Window().Register(this, view_->horizontalHeader()->viewport());
  }
  int NarrowWidth() const override { return kNarrowGrid; }
  QSize Natural() const override {
    return GridNatural(base_.empty() ? view_->horizontalHeader()->length() : std::accumulate(base_.begin(), base_.end(), 0));
  }
  bool Event(QObject* target, QEvent* event) override {
    if (target == view_->viewport() && event->type() == QEvent::Resize) {
      if (!base_.empty()) FitColumns(*view_, *view_->horizontalHeader(), base_, grown_);
      return false;
    }
    auto* grid = static_cast<ui::TCustomGrid*>(control_);
    const bool header = target == view_->horizontalHeader() || target == view_->horizontalHeader()->viewport();
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const QPoint at = mouse->position().toPoint();
      if (header) {
        auto* db = dynamic_cast<ui::TDBGrid*>(grid);
        const int section = view_->horizontalHeader()->logicalIndexAt(at);
        if (db == nullptr || section < 0 || event->type() != QEvent::MouseButtonPress) return true;
        const auto columns = db->VisibleColumns();
        if (section < static_cast<int>(columns.size()))
          Act([db, c = columns[static_cast<std::size_t>(section)]] { ui::input::ClickTitle(*db, *c); });
        return true;
      }
      if (target != view_->viewport()) return false;
      const QModelIndex index = view_->indexAt(at);
      if (!index.isValid()) {
        Act([grid] { ui::input::Click(*grid); });
        return true;
      }
      const int row = index.row(), col = index.column() + grid->FixedCols();
      const ui::TShiftState shift = ShiftOf(mouse->modifiers());
      if (event->type() == QEvent::MouseButtonDblClick) {
        Act([grid] { ui::input::SecondClick(*grid); });
      } else if (auto* db = dynamic_cast<ui::TDBGrid*>(grid)) {
        Act([db, row, col, shift] {
          if (db->Col() != col) ui::input::SelectCell(*db, col, row + db->FixedRows());
          ui::input::ClickRecord(*db, row, shift);
        });
      } else {
        Act([grid, row, col] { ui::input::SelectCell(*grid, col, row + grid->FixedRows()); });
      }
      return true;
    }
    return event->type() == QEvent::MouseButtonRelease && !header && target == view_->viewport();
  }

 protected:
  void PullOwn() override {
    auto& grid = static_cast<ui::TCustomGrid&>(*control_);
    if (model_.Refresh()) grown_.clear();
    if (auto* db = dynamic_cast<ui::TDBGrid*>(&grid)) {
      const auto columns = db->VisibleColumns();
      base_.clear();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const int w = columns[i]->Width > 0 ? columns[i]->Width : 64;
        const int title = view_->fontMetrics().horizontalAdvance(Q(columns[i]->Title.Caption.empty()
                                                                       ? columns[i]->FieldName
                                                                       : columns[i]->Title.Caption)) + 16;
        base_.push_back(std::max(w, title));
      }
      view_->horizontalHeader()->setVisible(db->Options.Contains(ui::dgTitles));
      FitColumns(*view_, *view_->horizontalHeader(), base_, grown_);
    }
    const int row = grid.Row() - grid.FixedRows(), col = grid.Col() - grid.FixedCols();
    while (row >= model_.rowCount({}) && model_.canFetchMore({})) model_.fetchMore({});
    const QModelIndex current = model_.index(row, std::max(col, 0));
    if (current.isValid() && view_->currentIndex() != current) {
      view_->setCurrentIndex(current);
      view_->scrollTo(current);
    }
  }

 private:
  CellModel model_;
  QTableView* view_;
  std::vector<int> base_, grown_;
};

// ---- the grid pack's views --------------------------------------------------------------------

// Internal ids: 0 for a view row; master row r's detail rows carry r + 1.
class ViewModel : public QAbstractItemModel {
 public:
  ViewModel(ui::TcxGrid& grid, const Binding& binding) : grid_(grid), binding_(binding) {}
  ui::TcxCustomGridTableView* View() const { return binding_.Control() != nullptr && !detached_ ? grid_.FocusedView() : nullptr; }
  // A view or column went: nothing more is read until the next Refresh finds the view again.
  void Detach() {
    beginResetModel();
    detached_ = true;
    columns_.clear();
    view_ = nullptr;
    rows_ = -1;
    offered_ = 0;
    footers_ = false;
    slots_.clear();
    first_slot_.clear();
    endResetModel();
    detached_ = false;
  }
  bool Holds(const rtl::TComponent* c) const {
    if (c == view_) return true;
    return std::any_of(columns_.begin(), columns_.end(), [c](const ui::TcxGridDBColumn* col) { return col == c; });
  }
  const std::vector<ui::TcxGridDBColumn*>& Columns() const { return columns_; }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (row < 0 || column < 0) return {};
    return createIndex(row, column, parent.isValid() ? static_cast<quintptr>(parent.row() + 1) : 0);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
  }
  int rowCount(const QModelIndex& parent) const override {
    ui::TcxCustomGridTableView* view = View();
    if (view == nullptr) return 0;
    if (!parent.isValid()) return footers_ ? static_cast<int>(slots_.size()) : std::min(offered_, view->RowCount());
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    ui::TcxGridDataController* details = Details(parent.row());
    return details != nullptr ? 1 + details->RecordCount() : 0;
  }
  int columnCount(const QModelIndex&) const override { return std::max<int>(1, static_cast<int>(columns_.size())); }
  // A row the view has and the grid no longer has (the view paints before the next pull
  // resets it) reads as blank.
  bool Gone(const QModelIndex& index) const {
    ui::TcxCustomGridTableView* view = View();
    const int row = ViewRow(index.row());
    return view == nullptr || row < 0 || row >= view->RowCount();
  }
  // The view's row of a row of the tree (-1: a group footer), and back (-1: not offered yet).
  // Without group footers they are the same.
  int ViewRow(int row) const {
    if (!footers_) return row;
    return row >= 0 && row < static_cast<int>(slots_.size()) && slots_[static_cast<std::size_t>(row)].footer == nullptr
               ? slots_[static_cast<std::size_t>(row)].row
               : -1;
  }
  int TreeRow(int row) const {
    if (!footers_) return row;
    return row >= 0 && row < static_cast<int>(first_slot_.size()) ? first_slot_[static_cast<std::size_t>(row)] : -1;
  }
  bool hasChildren(const QModelIndex& parent) const override {
    if (!parent.isValid()) return rowCount(parent) > 0;
    if (parent.internalId() != 0 || Gone(parent) || View()->DetailView() == nullptr) return false;
    const ui::TcxGridRowInfo row = View()->Rows(ViewRow(parent.row()));
    return !row.IsGroupRow;
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && View() != nullptr && offered_ < View()->RowCount();
  }
  void fetchMore(const QModelIndex& parent) override {
    if (parent.isValid() || View() == nullptr) return;
    const int more = std::min(kPage, View()->RowCount() - offered_);
    if (more <= 0) return;
    if (!footers_) {
      beginInsertRows({}, offered_, offered_ + more - 1);
      offered_ += more;
      endInsertRows();
      return;
    }
    std::vector<Slot> added;
    std::vector<int> firsts;
    SlotsOf(*View(), offered_, offered_ + more, static_cast<int>(slots_.size()), added, firsts);
    beginInsertRows({}, static_cast<int>(slots_.size()), static_cast<int>(slots_.size() + added.size()) - 1);
    slots_.insert(slots_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    first_slot_.insert(first_slot_.end(), firsts.begin(), firsts.end());
    offered_ += more;
    endInsertRows();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && index.internalId() == 0 && Footer(index) != nullptr) return Qt::ItemIsEnabled;
    if (!index.isValid() || index.internalId() != 0 || Gone(index)) return f;
    const ui::TcxGridRowInfo row = View()->Rows(ViewRow(index.row()));
    if (!row.IsGroupRow && index.column() < static_cast<int>(columns_.size()) &&
        View()->CanEditColumn(*columns_[static_cast<std::size_t>(index.column())]) &&
        columns_[static_cast<std::size_t>(index.column())]->Properties.Kind != ui::ekCheckBox)
      f |= Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    ui::TcxCustomGridTableView* view = View();
    if (!index.isValid() || view == nullptr) return {};
    if (index.internalId() != 0) return DetailData(static_cast<int>(index.internalId() - 1), index, role);
    if (const ui::TcxGridGroupFooter* footer = Footer(index)) return FooterData(*footer, index, role);
    if (Gone(index)) return {};
    const ui::TcxGridRowInfo row = view->Rows(ViewRow(index.row()));
    if (row.IsGroupRow) {
      if (role == Qt::DisplayRole && index.column() == 0) {
        const auto grouped = view->GroupedColumns();
        if (row.Level >= static_cast<int>(grouped.size())) return {};
        ui::TcxGridDBColumn* by = grouped[static_cast<std::size_t>(row.Level)];
        return QString(2 * row.Level, ' ') + (row.Expanded ? "\u25be " : "\u25b8 ") +
               Q(by->Caption.empty() ? by->DataBinding.FieldName : by->Caption) + ": " +
               Q(view->CellText(row.RecordIndex, *by)) + " (" +
               QString::number(view->GroupRecordIndexes(row.Index).size()) + ")";
      }
      if (role == Qt::FontRole) {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
      }
      return {};
    }
    if (index.column() >= static_cast<int>(columns_.size())) return {};
    ui::TcxGridDBColumn& column = *columns_[static_cast<std::size_t>(index.column())];
    const bool check = column.Properties.Kind == ui::ekCheckBox;
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return check ? QVariant() : Q(view->CellText(row.RecordIndex, column));
      case Qt::CheckStateRole: {
        if (!check) return {};
        const std::string t = view->CellText(row.RecordIndex, column);
        return t == "[x]" ? Qt::Checked : t == "[ ]" ? Qt::Unchecked : Qt::PartiallyChecked;
      }
      case Qt::TextAlignmentRole: {
        const ui::TAlignment a = column.Properties.Alignment;
        const data::TField* f = column.Field();
        const bool right =
            a == ui::taRightJustify || (a == ui::taLeftJustify && dynamic_cast<const data::TNumericField*>(f) != nullptr);
        return int((right ? Qt::AlignRight : a == ui::taCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
      }
      case Qt::BackgroundRole:
      case Qt::ForegroundRole: {
        const ui::TcxCanvas canvas = view->CellColors(row.RecordIndex, column);
        const QColor back = ToQColor(canvas.Brush.Color);
        const QColor c = role == Qt::BackgroundRole ? back : Readable(ToQColor(canvas.Font.Color), back);
        return c.isValid() ? QVariant(c) : QVariant();
      }
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(columns_.size()))
      return {};
    // The caption as the screen gives it: a column given none shows none.
    return Q(columns_[static_cast<std::size_t>(section)]->Caption);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || index.internalId() != 0 || View() == nullptr) return false;
    if (index.column() >= static_cast<int>(columns_.size()) || ViewRow(index.row()) < 0) return false;
    if (edit_)
      edit_(ViewRow(index.row()), *columns_[static_cast<std::size_t>(index.column())], value.toString().toStdString());
    return true;
  }
  std::function<void(int row, ui::TcxGridDBColumn& column, const std::string& text)> edit_;
  std::function<void(rtl::TComponent*)> watch_;

  // In step with the view: columns or row count changed: reset (true); else the cells again.
  bool Refresh() {
    ui::TcxCustomGridTableView* view = View();
    std::vector<ui::TcxGridDBColumn*> columns = view != nullptr ? view->VisibleColumns() : std::vector<ui::TcxGridDBColumn*>{};
    const int rows = view != nullptr ? view->RowCount() : 0;
    std::vector<int> expanded;
    for (int r = 0; view != nullptr && view->DetailView() != nullptr && r < std::min(rows, offered_); ++r)
      if (const auto info = view->Rows(r); !info.IsGroupRow && info.Expanded) expanded.push_back(r);
    const bool footers = view != nullptr && view->OptionsView.GroupFooters != ui::gfInvisible &&
                         view->DataController().Summary().GroupSummaryCount() > 0;
    const int focused = view != nullptr ? view->FocusedRowIndex() : 0;
    const int offered = std::min(rows, std::max(kPage, focused + kPage / 2));
    // The group footers as they stand now, for the rows offered (or to be offered).
    std::vector<Slot> rows_of;
    std::vector<int> firsts;
    if (footers) SlotsOf(*view, 0, columns == columns_ && rows == rows_ && view == view_ ? offered_ : offered, 0, rows_of, firsts);
    if (columns != columns_ || rows != rows_ || view != view_ || expanded != expanded_ || footers != footers_ ||
        firsts != first_slot_) {
      if (watch_) {
        if (view != nullptr) watch_(view);
        for (ui::TcxGridDBColumn* c : columns) watch_(c);
      }
      beginResetModel();
      columns_ = std::move(columns);
      rows_ = rows;
      view_ = view;
      expanded_ = expanded;
      footers_ = footers;
      offered_ = offered;
      if (footers_ && static_cast<int>(firsts.size()) != offered_) {
        rows_of.clear();
        firsts.clear();
        SlotsOf(*view, 0, offered_, 0, rows_of, firsts);
      }
      slots_ = std::move(rows_of);
      first_slot_ = std::move(firsts);
      endResetModel();
      return true;
    }
    slots_ = std::move(rows_of);
    const int shown = rowCount({});
    if (shown > 0) emit dataChanged(index(0, 0, {}), index(shown - 1, columnCount({}) - 1, {}));
    return false;
  }
  const std::vector<int>& Expanded() const { return expanded_; }
  void Offer(int row) {
    while (row >= offered_ && canFetchMore({})) fetchMore({});
  }

 private:
  // A row of the tree: a view row (footer null), or a group footer after view row row.
  struct Slot {
    int row = 0;
    std::shared_ptr<const ui::TcxGridGroupFooter> footer;
  };
  // The rows_of of view rows [from, to), the first of them being the tree's row at.
  static void SlotsOf(const ui::TcxCustomGridTableView& view, int from, int to, int at, std::vector<Slot>& rows_of,
                      std::vector<int>& firsts) {
    for (int r = from; r < to; ++r) {
      firsts.push_back(at + static_cast<int>(rows_of.size()));
      rows_of.push_back({r, nullptr});
      for (ui::TcxGridGroupFooter& f : view.GroupFootersAfter(r))
        rows_of.push_back({r, std::make_shared<const ui::TcxGridGroupFooter>(std::move(f))});
    }
  }
  const ui::TcxGridGroupFooter* Footer(const QModelIndex& index) const {
    if (!footers_ || index.row() < 0 || index.row() >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[static_cast<std::size_t>(index.row())].footer.get();
  }
  // A group footer's cells: its summaries right-aligned on the face of the grid's strips.
  QVariant FooterData(const ui::TcxGridGroupFooter& footer, const QModelIndex& index, int role) const {
    const auto c = static_cast<std::size_t>(index.column());
    switch (role) {
      case Qt::DisplayRole:
        return c < footer.Cells.size() ? Q(footer.Cells[c]) : QVariant();
      case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
      case Qt::BackgroundRole:
        return QApplication::palette().color(QPalette::Button);
      default:
        return {};
    }
  }
  ui::TcxGridDataController* Details(int tree_row) const {
    ui::TcxCustomGridTableView* view = View();
    const int row = ViewRow(tree_row);
    if (view == nullptr || view->DetailView() == nullptr || row < 0 || row >= view->RowCount()) return nullptr;
    const ui::TcxGridRowInfo info = view->Rows(row);
    if (info.IsGroupRow || !info.Expanded) return nullptr;
    return view->DataController().GetDetailDataController(info.RecordIndex);
  }
  QVariant DetailData(int master, const QModelIndex& index, int role) const {
    ui::TcxCustomGridTableView* detail = View()->DetailView();
    ui::TcxGridDataController* records = Details(master);
    if (detail == nullptr || records == nullptr) return {};
    const auto columns = detail->VisibleColumns();
    if (index.column() >= static_cast<int>(columns.size())) return {};
    const ui::TcxGridDBColumn& c = *columns[static_cast<std::size_t>(index.column())];
    if (index.row() == 0) {
      if (role == Qt::DisplayRole) return Q(c.Caption);
      if (role == Qt::FontRole) {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
      }
      if (role == Qt::BackgroundRole) return QApplication::palette().color(QPalette::Button);
      return {};
    }
    if (role == Qt::DisplayRole) return Q(records->DisplayTexts(index.row() - 1, c));
    return {};
  }

  ui::TcxGrid& grid_;
  const Binding& binding_;
  bool detached_ = false;
  ui::TcxCustomGridTableView* view_ = nullptr;
  std::vector<ui::TcxGridDBColumn*> columns_;
  std::vector<int> expanded_;
  int rows_ = -1;
  int offered_ = 0;
  // With group footers shown: the tree's rows, and each offered view row's first one.
  bool footers_ = false;
  std::vector<Slot> slots_;
  std::vector<int> first_slot_;
};

// The footer (and band) strips follow the header's sections, one text line high whatever
// room the grid has. A text wider than its cell ends in an ellipsis; a footer's cells are
// given their texts' width (Needs), so its sums show whole.
class Strip : public QWidget, public DrawnTexts {
 public:
  // footer: the cells are sums that must show whole (the pictures' checks say when one does
  // not); else band captions, which may be cut with an ellipsis.
  Strip(QHeaderView& header, QWidget* parent, bool footer) : QWidget(parent), header_(header), footer_(footer) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // Each cell: its text and the sections it spans.
  struct Cell {
    QString text;
    int first = 0;
    int last = 0;
    bool right = false;
  };
  std::vector<Cell> cells;
  QSize sizeHint() const override { return {100, fontMetrics().height() + 6}; }
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The width each of count sections needs for the cells that lie in it alone.
  std::vector<int> Needs(int count) const {
    std::vector<int> need(static_cast<std::size_t>(std::max(count, 0)), 0);
    for (const Cell& c : cells)
      if (c.first == c.last && c.first >= 0 && c.first < count && !c.text.isEmpty())
        need[static_cast<std::size_t>(c.first)] = fontMetrics().horizontalAdvance(c.text) + 2 * kPad + 2;
    return need;
  }
  // The cells in view (a cell the grid has scrolled away, wholly or in part, is not cut).
  std::vector<Drawn> Texts() const override {
    std::vector<Drawn> out;
    const int left = header_.geometry().left(), right = header_.geometry().right();
    for (const Cell& c : cells) {
      const QRect room = Room(c);
      if (room.left() - kPad < left || room.right() + kPad > right) continue;
      out.push_back({footer_ ? c.text : Shown(c, room), room, c.right});
    }
    return out;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    for (const Cell& c : cells) {
      const QRect room = Room(c);
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(room.adjusted(-kPad, 0, kPad - 1, -1));
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(room, (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, Shown(c, room));
    }
  }

 private:
  static constexpr int kPad = 4;
  QRect Room(const Cell& c) const {
    const int offset = header_.geometry().left();
    const int x0 = offset + header_.sectionViewportPosition(c.first);
    const int x1 = offset + header_.sectionViewportPosition(c.last) + header_.sectionSize(c.last);
    return QRect(x0, 0, x1 - x0, height()).adjusted(kPad, 0, -kPad, 0);
  }
  QString Shown(const Cell& c, const QRect& room) const {
    return fontMetrics().elidedText(c.text, Qt::ElideRight, room.width());
  }
  QHeaderView& header_;
  bool footer_;
};

class TreeView : public QTreeView {
 public:
  using QTreeView::QTreeView;
  using QTreeView::indentation;
};

class ViewGridBinding : public Binding {
 public:
  ViewGridBinding(ui::TcxGrid& grid, FormWindow& window, QWidget* parent) : Binding(grid, window), model_(grid, *this) {
    frame_ = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tree_ = new TreeView(frame_);
    tree_->setModel(&model_);
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked);
    tree_->setItemsExpandable(true);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionsMovable(false);
    bands_ = new Strip(*tree_->header(), frame_, false);
    bands_->setObjectName("qt_grid_bands");
    footer_ = new Strip(*tree_->header(), frame_, true);
    footer_->setObjectName("qt_grid_footer");
    layout->addWidget(bands_);
    layout->addWidget(tree_);
    layout->addWidget(footer_);
    SetWidget(frame_);
    Window().Register(this, tree_);
    Window().Register(this, tree_->viewport());
    model_.watch_ = [this](rtl::TComponent* c) { Window().Watch(c); };
    model_.edit_ = [this](int row, ui::TcxGridDBColumn& column, const std::string& text) {
      ui::TcxCustomGridTableView* view = model_.View();
      if (view != nullptr) Act([view, row, &column, text] { ui::input::TypeCell(*view, row, column, text); });
    };
    QObject::connect(tree_, &QTreeView::expanded, Context(), [this](const QModelIndex& index) { Expand(index, true); });
    QObject::connect(tree_, &QTreeView::collapsed, Context(), [this](const QModelIndex& index) { Expand(index, false); });
    QObject::connect(tree_->header(), &QHeaderView::sectionResized, Context(), [this] {
      bands_->update();
      footer_->update();
    });
    QObject::connect(tree_->horizontalScrollBar(), &QScrollBar::valueChanged, Context(), [this] {
      bands_->update();
      footer_->update();
    });
  }
  int NarrowWidth() const override { return kNarrowGrid; }
  QSize Natural() const override { return GridNatural(std::accumulate(base_.begin(), base_.end(), 0)); }
  void Dropped(rtl::TComponent* component) override {
    if (model_.Holds(component)) model_.Detach();
  }
  bool Event(QObject* target, QEvent* event) override {
    if (target != tree_->viewport()) return false;
    if (event->type() == QEvent::Resize) {
      if (!base_.empty()) Fit();
      return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
      return event->type() == QEvent::MouseButtonRelease;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    ui::TcxCustomGridTableView* view = model_.View();
    auto* grid = static_cast<ui::TcxGrid*>(control_);
    const QModelIndex index = tree_->indexAt(mouse->position().toPoint());
    if (view == nullptr || !index.isValid() || index.internalId() != 0) {
      if (event->type() == QEvent::MouseButtonPress) Act([grid] { ui::input::Click(*grid); });
      return true;
    }
    // The expand button of a master row is the tree's own.
    if (mouse->position().x() < tree_->indentation() && model_.hasChildren(index)) return false;
    // A group footer takes no click.
    const int row = model_.ViewRow(index.row());
    if (row < 0) return true;
    ui::TcxGridDBColumn* column =
        index.column() < static_cast<int>(model_.Columns().size()) ? model_.Columns()[static_cast<std::size_t>(index.column())] : nullptr;
    if (event->type() == QEvent::MouseButtonDblClick) {
      if (model_.flags(index) & Qt::ItemIsEditable) return false;
      Act([grid] { ui::input::SecondClick(*grid); });
      return true;
    }
    const ui::TShiftState shift = ShiftOf(mouse->modifiers());
    // A group row's arrow expands or collapses it; a click on a row's left edge focuses its
    // record without choosing a column.
    const ui::TcxGridRowInfo info = view->Rows(row);
    const int x = static_cast<int>(mouse->position().x()) - (tree_->rootIsDecorated() ? tree_->indentation() : 0);
    if (info.IsGroupRow && x < kArrow + 2 * info.Level * tree_->fontMetrics().horizontalAdvance(' ')) {
      Act([view, row, expand = !info.Expanded] { ui::input::ExpandRow(*view, row, expand); });
      return true;
    }
    if (x < kEdge) column = nullptr;
    Act([view, row, column, shift] { ui::input::ClickCell(*view, row, column, shift); });
    return true;
  }

 protected:
  void PullOwn() override {
    ui::TcxCustomGridTableView* view = model_.View();
    syncing_ = true;
    if (model_.Refresh()) grown_.clear();
    if (view != nullptr) {
      tree_->setRootIsDecorated(view->DetailView() != nullptr);
      tree_->header()->setVisible(view->OptionsView.Header);
      const auto& columns = model_.Columns();
      base_.clear();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString title = Q(columns[i]->Caption);
        base_.push_back(std::max(columns[i]->Width, tree_->fontMetrics().horizontalAdvance(title) + 16));
      }
      for (int r : model_.Expanded()) tree_->setExpanded(model_.index(model_.TreeRow(r), 0, {}), true);
      for (int r = 0; r < model_.rowCount({}); ++r) {
        const int row = model_.ViewRow(r);
        if (row >= 0 && view->Rows(row).IsGroupRow) tree_->setFirstColumnSpanned(r, {}, true);
      }
      const int focused = view->FocusedRowIndex();
      model_.Offer(focused);
      const QModelIndex current = model_.index(std::max(model_.TreeRow(focused), 0), 0, {});
      if (focused >= 0 && tree_->currentIndex().row() != current.row()) {
        tree_->setCurrentIndex(current);
        tree_->scrollTo(current);
      }
      PullStrips(*view);
      Fit();
    }
    syncing_ = false;
  }

 private:
  void Expand(const QModelIndex& index, bool expanded) {
    if (syncing_ || Window().Pulling() || !index.isValid() || index.internalId() != 0) return;
    ui::TcxCustomGridTableView* view = model_.View();
    const int row = model_.ViewRow(index.row());
    if (view == nullptr || row < 0) return;
    Act([view, row, expanded] { ui::input::ExpandRow(*view, row, expanded); });
  }
  void Fit() {
    FitColumns(*tree_, *tree_->header(), base_, grown_,
               footer_->isVisibleTo(frame_) ? footer_->Needs(static_cast<int>(base_.size())) : std::vector<int>{});
  }
  void PullStrips(ui::TcxCustomGridTableView& view) {
    const auto& columns = model_.Columns();
    bands_->cells.clear();
    if (auto* banded = dynamic_cast<ui::TcxGridDBBandedTableView*>(&view)) {
      int at = 0;
      while (at < static_cast<int>(columns.size())) {
        const int band = static_cast<ui::TcxGridDBBandedColumn*>(columns[static_cast<std::size_t>(at)])->Position.BandIndex;
        int end = at;
        while (end + 1 < static_cast<int>(columns.size()) &&
               static_cast<ui::TcxGridDBBandedColumn*>(columns[static_cast<std::size_t>(end + 1)])->Position.BandIndex == band)
          ++end;
        bands_->cells.push_back({Q(band < banded->BandCount() ? banded->Bands(band).Caption : ""), at, end, false});
        at = end + 1;
      }
    }
    bands_->setVisible(!bands_->cells.empty());
    footer_->cells.clear();
    if (view.OptionsView.Footer) {
      ui::TcxDataSummary& summary = view.DataController().Summary();
      for (int i = 0; i < summary.FooterSummaryCount(); ++i) {
        ui::TcxGridDBTableSummaryItem& item = summary.FooterSummaryItems(i);
        const auto at = std::find(columns.begin(), columns.end(), item.Column);
        if (at == columns.end()) continue;
        const int c = static_cast<int>(at - columns.begin());
        footer_->cells.push_back({Q(summary.FooterSummaryTexts(i)), c, c, true});
      }
    }
    footer_->setVisible(view.OptionsView.Footer);
    bands_->update();
    footer_->update();
  }

  ViewModel model_;
  std::vector<int> base_, grown_;
  QWidget* frame_;
  TreeView* tree_;
  Strip* bands_;
  Strip* footer_;
  bool syncing_ = false;
};

}  // namespace

std::unique_ptr<Binding> MakeCellGridBinding(ui::TCustomGrid& grid, FormWindow& window, QWidget* parent) {
  return std::make_unique<CellGridBinding>(grid, window, parent);
}

QModelIndex ViewRowIndex(QAbstractItemModel& model, int row, int column) {
  auto* view = dynamic_cast<ViewModel*>(&model);
  if (view == nullptr) {
    while (row >= model.rowCount() && model.canFetchMore({})) model.fetchMore({});
    return row >= 0 && row < model.rowCount() ? model.index(row, column) : QModelIndex();
  }
  view->Offer(row);
  const int at = view->TreeRow(row);
  return at >= 0 && at < view->rowCount({}) ? view->index(at, column, {}) : QModelIndex();
}

std::unique_ptr<Binding> MakeViewGridBinding(ui::TcxGrid& grid, FormWindow& window, QWidget* parent) {
  return std::make_unique<ViewGridBinding>(grid, window, parent);
}

}  // namespace orv::qt
