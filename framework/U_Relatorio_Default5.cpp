#include "framework/U_Relatorio_Default5.h"

#include "framework/U_Preview.h"
#include "framework/U_RotinasGerais.h"
#include "platform/ui/application.h"

namespace orv::framework {

TF_Relatorio_Default5::TF_Relatorio_Default5() {
  Name = "QuickRep";
  Title = "Visualização";
  PrintIfEmpty = true;
  PrintFirstPageHeader = true;
  PrintLastPageFooter = true;
  const int largura = BandWidth();

  QRBand2 = AddBand(report::BandType::PageHeader, "QRBand2");
  QRBand2->Height = 60;
  QRImage1 = QRBand2->Add<report::TImage>("QRImage1");
  QRImage1->Left = 1;
  QRImage1->Top = 2;
  QRImage1->Width = 150;
  QRImage1->Height = 50;
  QRImage1->Stretch = true;
  QRLabel1 = QRBand2->Add<report::TLabel>("QRLabel1");
  QRLabel1->Caption = "Título do Relatório";
  QRLabel1->Font.Size = 14;
  QRLabel1->Font.Bold = true;
  QRLabel1->Alignment = report::TextAlign::Right;
  QRLabel1->Width = 400;
  QRLabel1->Height = 24;
  QRLabel1->Top = 14;
  QRLabel1->Left = largura - QRLabel1->Width;
  QRShape2 = QRBand2->Add<report::TShape>("QRShape2");
  QRShape2->Shape = report::ShapeKind::HorizontalLine;
  QRShape2->Top = 56;
  QRShape2->Width = largura;
  QRShape2->Height = 2;

  QRBand4 = AddBand(report::BandType::PageFooter, "QRBand4");
  QRBand4->Height = 30;
  ShapeRodape = QRBand4->Add<report::TShape>("ShapeRodape");
  ShapeRodape->Shape = report::ShapeKind::HorizontalLine;
  ShapeRodape->Width = largura;
  ShapeRodape->Height = 2;
  auto rotulo = [this](const char* name, const char* caption, int left, int width) {
    auto* l = QRBand4->Add<report::TLabel>(name);
    l->Caption = caption;
    l->Left = left;
    l->Top = 8;
    l->Width = width;
    return l;
  };
  QRLabel4 = rotulo("QRLabel4", kLinhaProduto, 1, 300);
  QRLabel4->Font.Size = 10;
  QRLabel5 = rotulo("QRLabel5", "Emissão:", 400, 58);
  QRSysData1 = QRBand4->Add<report::TSysData>("QRSysData1");
  QRSysData1->Data = report::SysDataKind::DateTime;
  QRSysData1->Left = 461;
  QRSysData1->Top = 8;
  QRLabel6 = rotulo("QRLabel6", "Página:", 610, 46);
  QRSysData2 = QRBand4->Add<report::TSysData>("QRSysData2");
  QRSysData2->Data = report::SysDataKind::PageNumber;
  QRSysData2->AutoSize = false;
  QRSysData2->Alignment = report::TextAlign::Right;
  QRSysData2->Width = 50;
  QRSysData2->Left = largura - QRSysData2->Width;
  QRSysData2->Top = 8;

  BeforePrint = [this](report::TReport& r) { QuickRepBeforePrint(r); };
  QRBand2->BeforePrint = [this](report::TBand& b, bool& print) { QRBand2BeforePrint(b, print); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(report::TReport&) {
  CarregaLogotipo();
  QRLabel1->Left = BandWidth() - QRLabel1->Width;
}

void TF_Relatorio_Default5::QRBand2BeforePrint(report::TBand&, bool&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::CarregaLogotipo() {
  if (!QRImage1->Enabled || QRImage1->Tag != 0) return;
  QRImage1->Tag = 1;
  try {
    if (auto logo = LogotipoEmpresa()) QRImage1->Picture = std::move(logo);
  } catch (const std::exception&) {
    // The design picture stays.
  }
}

void TF_Relatorio_Default5::Preview() {
  auto* preview = rtl::Create<TF_Preview>(&ui::Application());
  struct Libera {
    TF_Preview* form;
    ~Libera() { form->Free(); }
  } libera{preview};
  preview->Execute(*this);
}

}  // namespace orv::framework
