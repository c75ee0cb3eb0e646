// A splitter dragged in a window: the control docked before it takes the new size in the
// model, and the layout follows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/qt/front_end.h"
#include "platform/qt/window.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "tests/qt/na_janela.h"

namespace orv::qt {
namespace {

// A list above, the splitter under it, the details below.
class TF_Divisao : public test::FormaDeTeste {
 public:
  explicit TF_Divisao(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Divisao", 300, 300) {
    Lista = ui::Create<ui::TPanel>(this, "Lista", this);
    Lista->Align = ui::alTop;
    Lista->Height = 100;
    Splitter1 = ui::Create<ui::TSplitter>(this, "Splitter1", this);
    Splitter1->Align = ui::alTop;
    Detalhe = ui::Create<ui::TMemo>(this, "Detalhe", this);
    Detalhe->Align = ui::alClient;
  }
  ui::TPanel* Lista;
  ui::TSplitter* Splitter1;
  ui::TMemo* Detalhe;
};

TEST(SplitterWindow, ADraggedSplitterSizesTheControlBeforeIt) {
  test::NaJanela<TF_Divisao> na_janela;
  auto* form = na_janela.form;
  QWidget* barra = na_janela.De(form->Splitter1);
  QWidget* lista = na_janela.De(form->Lista);
  QWidget* detalhe = na_janela.De(form->Detalhe);
  ASSERT_TRUE(barra != nullptr && lista != nullptr && detalhe != nullptr);
  EXPECT_EQ(lista->height(), 100);

  QTest::mousePress(barra, Qt::LeftButton, {}, QPoint(10, 2));
  QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(10, 42));
  QApplication::processEvents();
  EXPECT_EQ(form->Lista->Height, 140);
  EXPECT_EQ(lista->height(), 140);
  EXPECT_EQ(barra->geometry().top(), 140);
  EXPECT_EQ(detalhe->geometry().top(), barra->geometry().bottom() + 1);
}

}  // namespace
}  // namespace orv::qt
