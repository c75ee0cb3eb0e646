#pragma once
// The bindings of the control kinds that live in files of their own: the grids (grid_models.cpp)
// and the report preview (preview.cpp).

#include <QModelIndex>
#include <memory>

#include "platform/qt/window.h"

namespace orv::ui {
class TCustomGrid;
class TcxGrid;
}  // namespace orv::ui
namespace orv::report {
class TViewer;
}

namespace orv::qt {

std::unique_ptr<Binding> MakeCellGridBinding(ui::TCustomGrid& grid, FormWindow& window, QWidget* parent);
std::unique_ptr<Binding> MakeViewGridBinding(ui::TcxGrid& grid, FormWindow& window, QWidget* parent);
// The tree's cell of a grid view's row (its rows fetched up to it; a view's group footers are
// rows of the tree between the view's rows); invalid when the view has no such row.
QModelIndex ViewRowIndex(QAbstractItemModel& model, int row, int column);
// A child binding made for parent: a page control makes it a tab.
void AddToParent(Binding& parent, Binding& child);
// Whether parent shows and hides its children by their Visible (a page control shows its
// active sheet only).
bool ParentShowsChildren(const Binding& parent);

std::unique_ptr<Binding> MakeViewerBinding(report::TViewer& viewer, FormWindow& window, QWidget* parent);

}  // namespace orv::qt
