#include "framework/U_RotinasGerais_Tela.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "framework/U_DataModule_Library.h"
#include "platform/data/query.h"
#include "platform/office/xls.h"
#include "platform/office/xlsx.h"
#include "platform/rtl/inifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

using namespace orv::ui;

void HabilitaControles(TWinControl& container, bool enable) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* c = container.Controls(i);
    auto* win = dynamic_cast<TWinControl*>(c);
    if (win != nullptr && win->ControlCount() > 0) HabilitaControles(*win, enable);
    if (auto* edit = dynamic_cast<TEdit*>(c)) {
      edit->ReadOnly = !enable;
    } else if (auto* db_edit = dynamic_cast<TDBEdit*>(c)) {
      db_edit->ReadOnly = !enable;
    } else if (c->Is<TCustomEdit>() || c->Is<TButton>() || c->Is<TSpeedButton>() || c->Is<TRadioGroup>() ||
               c->Is<TCheckBox>() || c->Is<TCustomGrid>() || c->Is<TDBLookupComboBox>() || c->Is<TcxGrid>()) {
      c->SetEnabled(enable);
    }
  }
}

namespace {

using framework::SessaoBiblioteca;

}  // namespace

bool CategoriaPedidoAtiva(double sequencial) { return CategoriaPedidoAtiva(SessaoBiblioteca(), sequencial); }

bool CategoriaPedidoAtiva(data::TDBSession* session, double sequencial) {
  if (sequencial == 0) return true;
  data::TQuery q(session);
  q.DatabaseName = "Data_Base";
  q.SQL().Add(" Select Ativa ");
  q.SQL().Add("   from torva_ven.categoria_pedido ");
  q.SQL().Add("  where sequencial_categoria_pedido = :sequencial_categoria_pedido");
  q.ParamByName("sequencial_categoria_pedido").SetAsFloat(sequencial);
  q.Open();
  if (q.IsEmpty()) {
    Application().MessageBox("Categoria não cadastrada!", "Atenção", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (q.FieldByName("Ativa").AsInteger() != 0) return true;
  Application().MessageBox("Atenção! Esta categoria está desativada!", "Atenção", MB_OK | MB_ICONERROR);
  return false;
}

namespace {

void CaixasDeMarcar(TWinControl& container, const std::function<void(TCheckBox&)>& visit) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* c = container.Controls(i);
    if (auto* box = dynamic_cast<TCheckBox*>(c)) visit(*box);
    if (auto* win = dynamic_cast<TWinControl*>(c)) CaixasDeMarcar(*win, visit);
  }
}

}  // namespace

void GravaPreferencias(std::string_view form_name, TWinControl& container) {
  GravaPreferencias(SessaoBiblioteca(), form_name, container);
}

void GravaPreferencias(data::TDBSession* session, std::string_view form_name, TWinControl& container) {
  rtl::TMemIniFile ini;
  CaixasDeMarcar(container, [&ini](TCheckBox& box) { ini.WriteString(box.Name(), "Checked", box.Checked() ? "True" : "False"); });
  data::TQuery q(session);
  q.DatabaseName = "Data_Base";
  for (const char* line :
       {"BEGIN ", "  UPDATE TORVA.PREFERENCIA_USUARIO ", "     SET PREFERENCIA = :PREFERENCIA ", "   WHERE USERNAME = USER ",
        "     AND FORM = :FORM; ", " IF SQL%NOTFOUND THEN ", "   INSERT INTO TORVA.PREFERENCIA_USUARIO ( ",
        "     ID_PREFERENCIA_USUARIO, ", "     USERNAME, ", "     FORM, ", "     PREFERENCIA) ", "   VALUES ( ",
        "     TORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, ", "     USER, ", "     :FORM, ", "     :PREFERENCIA ", "   ); ",
        " END IF; ", "END; "})
    q.SQL().Add(line);
  q.ParamByName("FORM").SetAsString(std::string(form_name));
  q.ParamByName("PREFERENCIA").SetAsBlob(ini.GetText());
  q.ExecSQL();
}

void CarregaPreferencias(std::string_view form_name, TWinControl& container) {
  CarregaPreferencias(SessaoBiblioteca(), form_name, container);
}

void CarregaPreferencias(data::TDBSession* session, std::string_view form_name, TWinControl& container) {
  data::TQuery q(session);
  q.DatabaseName = "Data_Base";
  q.SQL().Add("SELECT P.PREFERENCIA ");
  q.SQL().Add("  FROM TORVA.PREFERENCIA_USUARIO P ");
  q.SQL().Add(" WHERE P.USERNAME = USER ");
  q.SQL().Add("   AND P.FORM = :FORM ");
  q.ParamByName("FORM").SetAsString(std::string(form_name));
  q.Open();
  rtl::TMemIniFile ini;
  if (!q.IsEmpty()) ini.SetText(q.Fields(0).AsString());
  CaixasDeMarcar(container, [&ini](TCheckBox& box) {
    box.SetChecked(ini.ReadBool(box.Name(), "Checked", box.Checked()));
  });
}

std::string EscolheArquivoExcel() {
  auto owned = CreateUnowned<TSaveDialog>();
  TSaveDialog& dialog = *owned;
  dialog.Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
  dialog.Title = "Exportar dados do grid";
  dialog.DefaultExt = "xlsx";
  if (!dialog.Execute()) return {};
  std::error_code ec;
  if (std::filesystem::exists(dialog.FileName, ec) &&
      MessageDlg("Arquivo já existe. Deseja substituí-lo?", mtConfirmation, {mbYes, mbNo}) == mrNo)
    return {};
  return dialog.FileName;
}

void ExportaGridExcel(const std::function<office::Sheet()>& planilha) {
  const std::string arquivo = EscolheArquivoExcel();
  if (arquivo.empty()) return;
  const std::string extensao = rtl::UpperCase(std::filesystem::path(arquivo).extension().string());
  if (extensao != ".XLS" && extensao != ".XLSX") throw rtl::Exception("Extensão de arquivo não suportada!");
  if (extensao == ".XLS")
    office::WriteXls(arquivo, planilha());
  else
    office::WriteXlsx(arquivo, planilha());
  MessageDlg("Exportação do grid concluída.", mtInformation, {mbOK});
}

namespace {

using office::Cell;
using office::CellKind;
using ui::TcxCustomGridTableView;
using ui::TcxGridDataController;
using ui::TcxGridDBColumn;

Cell Titulo(const std::string& texto) { return {rtl::Variant(texto), CellKind::Text, {}, true}; }

// A cell as the column shows it: numbers and dates as such, in the column's display format
// (else the field's) in the spreadsheet's terms; a date editor's text that reads as a moment
// as that moment; anything else as its display text.
Cell CelulaDoGrid(const TcxGridDataController& dados, int registro, const TcxGridDBColumn& coluna) {
  const rtl::Variant valor = dados.Values(registro, coluna);
  if (rtl::VarIsNullOrEmpty(valor)) return {};
  const data::TField* campo = coluna.Field();
  const std::string& mascara =
      !coluna.Properties.DisplayFormat.empty() || campo == nullptr ? coluna.Properties.DisplayFormat : campo->DisplayFormat();
  if (coluna.Properties.Kind != ui::ekCheckBox && valor.IsNumeric()) {
    std::string formato = office::SpreadsheetNumberFormat(mascara);
    if (formato.empty() && valor.IsIntegral()) formato = "0";
    return {valor, CellKind::Number, formato};
  }
  if (valor.Type() == rtl::varDate) {
    const double momento = valor.AsDateTime();
    std::string formato = office::SpreadsheetDateFormat(mascara);
    if (formato.empty()) formato = momento == std::floor(momento) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm:ss";
    return {valor, CellKind::DateTime, formato};
  }
  const std::string texto = dados.DisplayTexts(registro, coluna);
  rtl::TDateTime momento = 0;
  if (coluna.Properties.Kind == ui::ekDateEdit && !mascara.empty() && valor.IsStr() &&
      rtl::TryStrToDateTime(rtl::VarToStr(valor), momento))
    return {rtl::Variant::FromDateTime(momento), CellKind::DateTime, office::SpreadsheetDateFormat(mascara)};
  return {rtl::Variant(texto)};
}

// Writes a view's part of the sheet from column inicio on: its band captions (a banded view),
// its column titles, its rows (a master's expanded rows followed by their details, one column
// further in) and its footer summaries.
class TPlanilhaGrid {
 public:
  explicit TPlanilhaGrid(office::Sheet& planilha) : s_(planilha) {}

  void Visao(TcxCustomGridTableView& visao, TcxGridDataController& dados, std::size_t inicio, bool mestre) {
    const std::vector<TcxGridDBColumn*> colunas = visao.VisibleColumns();
    Faixas(visao, colunas, inicio);
    auto& titulos = Linha(inicio);
    for (const TcxGridDBColumn* c : colunas) titulos.push_back(Titulo(c->Caption));
    if (mestre) {
      for (int i = 0; i < visao.RowCount(); ++i) {
        const ui::TcxGridRowInfo linha = visao.Rows(i);
        if (!linha.IsGroupRow) {
          Registro(visao, dados, linha.RecordIndex, colunas, inicio, linha.Expanded);
          continue;
        }
        // A group: its caption and value, and its records too while it is collapsed.
        const TcxGridDBColumn& por = *visao.GroupedColumns()[static_cast<std::size_t>(linha.Level)];
        Linha(inicio + static_cast<std::size_t>(linha.Level))
            .push_back(Titulo((por.Caption.empty() ? por.DataBinding.FieldName : por.Caption) + ": " +
                              dados.DisplayTexts(linha.RecordIndex, por)));
        if (!linha.Expanded)
          for (int r : visao.GroupRecordIndexes(i)) Registro(visao, dados, r, colunas, inicio, false);
      }
    } else {
      for (int r = 0; r < dados.RecordCount(); ++r) Registro(visao, dados, r, colunas, inicio, false);
    }
    if (visao.OptionsView.Footer) Rodape(dados, colunas, inicio);
  }

 private:
  std::vector<Cell>& Linha(std::size_t inicio) {
    auto& linha = s_.rows.emplace_back();
    linha.resize(inicio);
    return linha;
  }

  void Faixas(TcxCustomGridTableView& visao, const std::vector<TcxGridDBColumn*>& colunas, std::size_t inicio) {
    auto* faixas = dynamic_cast<ui::TcxGridDBBandedTableView*>(&visao);
    if (faixas == nullptr) return;
    const std::size_t linha = s_.rows.size();
    auto& celulas = Linha(inicio);
    for (std::size_t c = 0; c < colunas.size();) {
      const int faixa = static_cast<const ui::TcxGridDBBandedColumn*>(colunas[c])->Position.BandIndex;
      std::size_t fim = c;
      while (fim + 1 < colunas.size() &&
             static_cast<const ui::TcxGridDBBandedColumn*>(colunas[fim + 1])->Position.BandIndex == faixa)
        ++fim;
      const std::string& titulo = faixas->Bands(faixa).Caption;
      celulas.push_back(titulo.empty() ? Cell{} : Titulo(titulo));
      celulas.resize(inicio + fim + 1);
      if (!titulo.empty() && fim > c) s_.merges.push_back({linha, inicio + c, inicio + fim});
      c = fim + 1;
    }
  }

  void Registro(TcxCustomGridTableView& visao, TcxGridDataController& dados, int registro,
                const std::vector<TcxGridDBColumn*>& colunas, std::size_t inicio, bool expandido) {
    auto& linha = Linha(inicio);
    for (const TcxGridDBColumn* c : colunas) linha.push_back(CelulaDoGrid(dados, registro, *c));
    TcxCustomGridTableView* detalhe = visao.DetailView();
    if (!expandido || detalhe == nullptr) return;
    if (TcxGridDataController* itens = dados.GetDetailDataController(registro))
      Visao(*detalhe, *itens, inicio + 1, false);
  }

  // The summaries under their columns: a text a handler gave as it stands, a number in its
  // format.
  void Rodape(TcxGridDataController& dados, const std::vector<TcxGridDBColumn*>& colunas, std::size_t inicio) {
    ui::TcxDataSummary& soma = dados.Summary();
    std::vector<Cell> celulas(inicio + colunas.size());
    bool algum = false;
    for (int i = 0; i < soma.FooterSummaryCount(); ++i) {
      const ui::TcxGridDBTableSummaryItem& item = soma.FooterSummaryItems(i);
      const auto onde = std::find(colunas.begin(), colunas.end(), item.Column);
      if (onde == colunas.end()) continue;
      Cell& celula = celulas[inicio + static_cast<std::size_t>(onde - colunas.begin())];
      const rtl::Variant valor = soma.FooterSummaryValues(i);
      if (item.OnGetText || !valor.IsNumeric()) {
        const std::string texto = soma.FooterSummaryTexts(i);
        if (texto.empty()) continue;
        celula = Titulo(texto);
      } else {
        const data::TField* campo = item.Column->Field();
        const std::string& mascara = !item.Format.empty() || campo == nullptr ? item.Format : campo->DisplayFormat();
        celula = {valor, CellKind::Number, office::SpreadsheetNumberFormat(mascara), true};
      }
      algum = true;
    }
    if (algum) s_.rows.push_back(std::move(celulas));
  }

  office::Sheet& s_;
};

}  // namespace

office::Sheet PlanilhaDoGrid(ui::TcxCustomGridTableView& view) {
  if (view.DataController().DataSet() == nullptr)
    throw rtl::EDatabaseError("Cannot perform this operation on a closed dataset");
  office::Sheet planilha;
  TPlanilhaGrid(planilha).Visao(view, view.DataController(), 0, true);
  return planilha;
}

void ExportaGridExcel(ui::TcxCustomGridTableView& view) {
  ExportaGridExcel([&] { return PlanilhaDoGrid(view); });
}

void ExportaGridExcel(data::TDataSet& dataset, const std::vector<office::DataSetColumn>& colunas) {
  ExportaGridExcel([&] { return office::SheetOf(office::TableFromDataSet(dataset, colunas)); });
}

}  // namespace orv::framework
