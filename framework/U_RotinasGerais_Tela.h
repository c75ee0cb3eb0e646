#pragma once
// The shared routines that touch the screen: control state of a whole container, the order
// category check with its boxes, the per-user check-box preferences and the grid export to a
// spreadsheet file. Each query runs on
// "Data_Base" of the data module's session (or of the session given); none starts or ends a
// transaction.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/database.h"
#include "platform/office/dataset_table.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"

namespace orv::framework {

// Walks the controls directly inside container, each windowed container first: edits (plain
// and data-aware) get ReadOnly = !enable; memos and other edits, buttons, check boxes, radio
// groups, lookup boxes and grids get Enabled = enable. Other controls (labels, panels, combo
// boxes) are untouched.
void HabilitaControles(ui::TWinControl& container, bool enable);

// Whether the order category may be used: 0 always may (no query). An inactive category shows
// "Atenção! Esta categoria está desativada!" (error), an unknown one "Categoria não
// cadastrada!" (warning), both captioned "Atenção", and gives false.
bool CategoriaPedidoAtiva(double sequencial);
bool CategoriaPedidoAtiva(data::TDBSession* session, double sequencial);

// Stores the state of every check box inside container (at any depth) for the session user and
// form_name in TORVA.PREFERENCIA_USUARIO: an INI text, one section per box named after it with
// "Checked" = "True" or "False", lines ended by CR LF.
void GravaPreferencias(std::string_view form_name, ui::TWinControl& container);
void GravaPreferencias(data::TDBSession* session, std::string_view form_name, ui::TWinControl& container);
// Gives every check box inside container its stored state; boxes without one, or with a value
// that is no Boolean, stay as they are. The INI is read from memory (no file is written).
void CarregaPreferencias(std::string_view form_name, ui::TWinControl& container);
void CarregaPreferencias(data::TDBSession* session, std::string_view form_name, ui::TWinControl& container);

// The save dialog of the grid export: the chosen file name, or "" when the user cancels or
// refuses to replace an existing file.
std::string EscolheArquivoExcel();

// The grid export: asks for the file (EscolheArquivoExcel; no name ends quietly), refuses a
// name whose extension is neither ".xls" nor ".xlsx" (any case) with rtl::Exception
// "Extensão de arquivo não suportada!", writes the sheet in that format and confirms with
// "Exportação do grid concluída." (information, OK). The sheet is built only once the file
// is known.
void ExportaGridExcel(const std::function<office::Sheet()>& planilha);
// The export of a list's dataset: the columns given, in order, with their captions, and every
// row.
void ExportaGridExcel(data::TDataSet& dataset, const std::vector<office::DataSetColumn>& colunas);
// What a grid view shows, cell by cell as it shows it: a banded view's band captions over
// their columns (merged), the visible columns' titles in bold, every row (a collapsed group's
// records too, under its caption and value), under each expanded master row its details one
// column further in (their titles, rows and footer), and the footer summaries under their
// columns. Numbers and dates are written as such in the column's display format (else the
// field's), in the spreadsheet's terms. Throws rtl::EDatabaseError when the view has no open
// dataset.
office::Sheet PlanilhaDoGrid(ui::TcxCustomGridTableView& view);
// The export of a grid view (cxGridTV / cxGridBandTV of the list screens).
void ExportaGridExcel(ui::TcxCustomGridTableView& view);

}  // namespace orv::framework
