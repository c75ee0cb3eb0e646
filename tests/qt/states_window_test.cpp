// What a clerk reads of a control's state at a glance, in windows driven by real Qt events: a
// disabled control is drawn greyed as the style draws one, whatever its own font colour.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QTest>

#include "platform/qt/front_end.h"
#include "platform/qt/window.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "tests/qt/na_janela.h"

namespace orv::qt {
namespace {

class TF_Estados : public test::FormaDeTeste {
 public:
  explicit TF_Estados(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Estados", 400, 160) {
    B_Altera = ui::Create<ui::TSpeedButton>(this, "B_Altera", this);
    B_Altera->Caption = "&Altera";
    B_Altera->Font.Color = ui::clNavy;
    B_Altera->Left = 8, B_Altera->Top = 8, B_Altera->Width = 90, B_Altera->Height = 25;
    B_Grava = ui::Create<ui::TButton>(this, "B_Grava", this);
    B_Grava->Caption = "&Grava";
    B_Grava->Font.Color = ui::clNavy;
    B_Grava->Left = 8, B_Grava->Top = 40, B_Grava->Width = 90, B_Grava->Height = 25;
    Rotulo = ui::Create<ui::TLabel>(this, "Rotulo", this);
    Rotulo->Caption = "Cliente";
    Rotulo->Font.Color = ui::clNavy;
    Rotulo->Left = 8, Rotulo->Top = 72, Rotulo->Width = 90, Rotulo->Height = 17;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{B_Altera, B_Grava})
      c->OnClick = [this](rtl::TObject*) { ++cliques; };
  }
  ui::TSpeedButton* B_Altera;
  ui::TButton* B_Grava;
  ui::TLabel* Rotulo;
  int cliques = 0;
};

// Pixels of the picture in the control's own colour (navy: blue well above red and green).
int Azuis(const QImage& picture) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.blue() - std::max(c.red(), c.green()) > 60) ++n;
    }
  return n;
}

TEST(StatesWindow, ADisabledControlWithAFontColourIsDrawnGreyedAndTakesNoClick) {
  test::NaJanela<TF_Estados> na_janela;
  TF_Estados& form = *na_janela.form;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{form.B_Altera, form.B_Grava, form.Rotulo}) {
    SCOPED_TRACE(c->Name());
    QWidget* w = na_janela.De(c);
    ASSERT_NE(w, nullptr);
    c->SetEnabled(true);
    na_janela.janelas.Pull();
    const QImage habilitado = w->grab().toImage();
    c->SetEnabled(false);
    na_janela.janelas.Pull();
    const QImage desabilitado = w->grab().toImage();
    EXPECT_GT(Azuis(habilitado), 0) << "the enabled control shows its font colour";
    EXPECT_EQ(Azuis(desabilitado), 0) << "the disabled control is drawn in the style's greyed colours";
    EXPECT_NE(habilitado, desabilitado);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    c->SetEnabled(true);
  }
  EXPECT_EQ(form.cliques, 0);
  na_janela.janelas.Pull();
  QTest::mouseClick(na_janela.De(form.B_Grava), Qt::LeftButton);
  EXPECT_EQ(form.cliques, 1);
}

// The order print's choices, laid out as the form lays them out.
class TF_Impressao : public test::FormaDeTeste {
 public:
  explicit TF_Impressao(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Impressao", 300, 220) {
    RadioGroup1 = ui::Create<ui::TRadioGroup>(this, "RadioGroup1", this);
    RadioGroup1->Caption = "Layout";
    for (const char* item : {"Venda", "Venda (Matricial)", "Distribuição"}) RadioGroup1->Items.Add(item);
    RadioGroup1->SetItemIndex(0);
    RadioGroup2 = ui::Create<ui::TRadioGroup>(this, "RadioGroup2", this);
    RadioGroup2->Caption = "Formato Página";
    for (const char* item : {"Contínuo", "Um por Página", "Dois por Página"}) RadioGroup2->Items.Add(item);
    RadioGroup2->SetItemIndex(0);
  }
  ui::TRadioGroup *RadioGroup1, *RadioGroup2;
};

TEST(StatesWindow, EachItemOfARadioGroupIsChosenByItsClickTheFirstOneAgainToo) {
  test::NaJanela<TF_Impressao> na_janela;
  for (ui::TRadioGroup* grupo : {na_janela.form->RadioGroup1, na_janela.form->RadioGroup2}) {
    SCOPED_TRACE(grupo->Name());
    const QList<QRadioButton*> botoes = na_janela.De(grupo)->findChildren<QRadioButton*>();
    ASSERT_EQ(botoes.size(), 3);
    // Each item clicked in the middle of its line, as a clerk aims at it ("Venda" is short:
    // the middle of its line lies past its text).
    for (const int item : {2, 0, 1, 0}) {
      QTest::mouseClick(botoes[item], Qt::LeftButton, {}, botoes[item]->rect().center());
      EXPECT_EQ(grupo->ItemIndex(), item);
      for (int b = 0; b < 3; ++b) EXPECT_EQ(botoes[b]->isChecked(), b == item) << b;
    }
  }
}

}  // namespace
}  // namespace orv::qt
