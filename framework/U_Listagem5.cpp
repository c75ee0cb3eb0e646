#include "framework/U_Listagem5.h"

#include <initializer_list>

#include "platform/data/data_source.h"
#include "platform/data/fields.h"

namespace orv::framework {

namespace {

// How far the footer's emission and page items move when the page turns to landscape.
constexpr int kDeslocamentoPaisagem = 328;
// The columns' titles and values: small enough that a dozen columns of a list fit the page.
constexpr double kTamanhoFonte = 7;

bool Numerico(const data::TField* campo, std::initializer_list<data::TFieldType> tipos) {
  if (campo == nullptr) return false;
  for (data::TFieldType t : tipos)
    if (campo->DataType() == t) return true;
  return false;
}

// The data-aware grid's numeric kinds.
bool DireitaGrade(const data::TField* campo) {
  using enum data::TFieldType;
  return Numerico(campo, {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftLargeint});
}

// The grid pack's views also right-align texts and dates.
bool DireitaVisao(const data::TField* campo) {
  using enum data::TFieldType;
  return Numerico(campo, {ftString, ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftDateTime, ftLargeint});
}

data::TDataSet* DataSetDe(data::TDataSource* fonte) { return fonte != nullptr ? fonte->DataSet() : nullptr; }

}  // namespace

TF_Listagem5::TF_Listagem5() {
  QRBand2->Height = 70;
  QRShape2->Enabled = false;
  ShapeRodape->Enabled = false;
  ColumnHeaderBand1 = AddBand(report::BandType::ColumnHeader, "ColumnHeaderBand1");
  ColumnHeaderBand1->Height = 20;
  DetailBand1 = AddBand(report::BandType::Detail, "DetailBand1");
  DetailBand1->Height = 17;
}

void TF_Listagem5::AdicionaColunaRelatorio(const std::string& titulo, const std::string& campo, int largura,
                                           bool direita) {
  const report::TextAlign alinhamento = direita ? report::TextAlign::Right : report::TextAlign::Left;
  const int esquerda = ColumnHeaderBand1->Items().empty() ? 1 : ColumnHeaderBand1->RightmostEdge() + 10;
  auto* rotulo = ColumnHeaderBand1->Add<report::TLabel>();
  rotulo->AutoSize = false;
  rotulo->Caption = titulo;
  rotulo->Left = esquerda;
  rotulo->Width = largura;
  rotulo->Font.Size = kTamanhoFonte;
  rotulo->Font.Bold = true;
  rotulo->Transparent = true;
  rotulo->Alignment = alinhamento;
  auto* texto = DetailBand1->Add<report::TDBText>();
  texto->AutoSize = false;
  texto->DataSet = DataSet;
  texto->DataField = campo;
  texto->Left = esquerda;
  texto->Width = largura;
  texto->Alignment = alinhamento;
  texto->Font.Size = kTamanhoFonte;

  if (texto->Right() > BandWidth() && PageOrientation == report::Orientation::Portrait) {
    PageOrientation = report::Orientation::Landscape;
    for (report::TPrintable* p : std::initializer_list<report::TPrintable*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
      p->Left += kDeslocamentoPaisagem;
  }
  if (texto->Right() > BandWidth()) {
    ColumnHeaderBand1->Remove(rotulo);
    DetailBand1->Remove(texto);
  }
}

void TF_Listagem5::CriaRelatorio(ui::TDBGrid& Grid) {
  DataSet = DataSetDe(Grid.DataSource());
  if (DataSet == nullptr) return;
  // Without columns of its own the grid shows (and the listing takes) the default ones.
  std::vector<ui::TColumn*> colunas;
  if (Grid.Columns().Count() == 0) {
    colunas = Grid.VisibleColumns();
  } else {
    for (int i = 0; i < Grid.Columns().Count(); ++i) colunas.push_back(&Grid.Columns()[i]);
  }
  for (ui::TColumn* c : colunas) {
    const std::string& titulo = c->Title.Caption.empty() ? c->FieldName : c->Title.Caption;
    AdicionaColunaRelatorio(titulo, c->FieldName, c->Width, DireitaGrade(c->Field()));
  }
}

void TF_Listagem5::CriaRelatorio(ui::TcxGridDBTableView& View) {
  DataSet = DataSetDe(View.DataController().DataSource());
  if (DataSet == nullptr) return;
  for (int i = 0; i < View.ColumnCount(); ++i) {
    ui::TcxGridDBColumn& c = View.Columns(i);
    AdicionaColunaRelatorio(c.Caption, c.DataBinding.FieldName, c.Width, DireitaVisao(c.Field()));
  }
}

void TF_Listagem5::CriaRelatorio(ui::TcxGridDBBandedTableView& View) {
  DataSet = DataSetDe(View.DataController().DataSource());
  if (DataSet == nullptr) return;
  for (ui::TcxGridDBColumn* c : View.VisibleColumns())
    AdicionaColunaRelatorio(c->Caption, c->DataBinding.FieldName, c->Width, DireitaVisao(c->Field()));
}

}  // namespace orv::framework
