#include "framework/U_RotinasGerais_Tela.h"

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

void ExportaGridExcel(const std::function<office::Table()>& tabela) {
  const std::string arquivo = EscolheArquivoExcel();
  if (arquivo.empty()) return;
  const std::string extensao = rtl::UpperCase(std::filesystem::path(arquivo).extension().string());
  if (extensao != ".XLS" && extensao != ".XLSX") throw rtl::Exception("Extensão de arquivo não suportada!");
  if (extensao == ".XLS")
    office::WriteXls(arquivo, tabela());
  else
    office::WriteXlsx(arquivo, tabela());
  MessageDlg("Exportação do grid concluída.", mtInformation, {mbOK});
}

office::Table TabelaDoGrid(const ui::TcxCustomGridTableView& view) {
  data::TDataSource* source = view.DataController().DataSource();
  data::TDataSet* dataset = source ? source->DataSet() : nullptr;
  if (dataset == nullptr) throw rtl::EDatabaseError("Cannot perform this operation on a closed dataset");
  std::vector<office::DataSetColumn> colunas;
  for (const ui::TcxGridDBColumn* c : view.VisibleColumns()) colunas.push_back({c->DataBinding.FieldName, c->Caption});
  return office::TableFromDataSet(*dataset, colunas);
}

void ExportaGridExcel(const ui::TcxCustomGridTableView& view) {
  ExportaGridExcel([&] { return TabelaDoGrid(view); });
}

void ExportaGridExcel(data::TDataSet& dataset, const std::vector<office::DataSetColumn>& colunas) {
  ExportaGridExcel([&] { return office::TableFromDataSet(dataset, colunas); });
}

}  // namespace orv::framework
