// Menus in windows, chosen as a person chooses them (a right click on the control, a click on
// the menu bar, a click on each item of the way): the popup's OnPopup runs once, before the
// menu shows what it left; an item it disabled is refused with the model's words.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "platform/qt/front_end.h"
#include "tests/qt/na_janela.h"
#include "platform/qt/widget_acts.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::qt {
namespace {

// Counts the menus that show: the choices went through windows, not past them.
class MenusVistos : public QObject {
 public:
  int vistos = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && qobject_cast<QMenu*>(o) != nullptr) ++vistos;
    return false;
  }
};

class TF_Menus : public test::FormaDeTeste {
 public:
  explicit TF_Menus(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Menus", 300, 200) {
    Edit1 = ui::Create<ui::TEdit>(this, "Edit1", this);
    Popup = ui::Create<ui::TPopupMenu>(this, "PopupMenu1");
    auto item = [&](ui::TMenuItem* parent, const char* name, const char* caption) {
      auto* i = ui::Create<ui::TMenuItem>(this, name);
      i->Caption = caption;
      i->OnClick = [this, name](rtl::TObject*) { escolhas += std::string(name) + ";"; };
      parent->Add(i);
      return i;
    };
    Copiar = item(Popup->Items(), "Copiar1", "Copiar");
    Colar = item(Popup->Items(), "Colar1", "Colar");
    Edit1->SetPopupMenu(Popup);
    // OnPopup: Colar only once something was copied.
    Popup->OnPopup = [this](rtl::TObject*) {
      ++aberturas;
      Colar->Enabled = escolhas.find("Copiar1") != std::string::npos;
    };
    Principal = ui::Create<ui::TMainMenu>(this, "MainMenu1");
    Arquivo = item(Principal->Items(), "Arquivo1", "&Arquivo");
    Exportar = item(Arquivo, "Exportar1", "Exportar");
    Excel = item(Exportar, "Excel1", "Excel");
    Imprime = item(Arquivo, "Imprime1", "&Imprime");
    Imprime->ShortCut = ui::TextToShortCut("Ctrl+P");
    SetMenu(Principal);
  }
  ui::TEdit* Edit1;
  ui::TPopupMenu* Popup;
  ui::TMainMenu* Principal;
  ui::TMenuItem *Copiar, *Colar, *Arquivo, *Exportar, *Excel, *Imprime;
  std::string escolhas;
  int aberturas = 0;
};

TEST(MenuWindow, PopupAndMainMenuItemsAreChosenThroughTheirWindows) {
  test::NaJanela<TF_Menus> na_janela;
  auto* form = na_janela.form;
  QtFrontEnd& janelas = na_janela.janelas;
  QApplication::processEvents();
  WidgetActs atos(janelas);
  MenusVistos menus;
  qApp->installEventFilter(&menus);

  // Colar is disabled by OnPopup before anything is copied: refused, OnPopup run once.
  try {
    atos.ChooseMenuItem(*form->Colar);
    ADD_FAILURE() << "Colar was chosen while disabled";
  } catch (const ui::FrontEndError& e) {
    EXPECT_EQ(std::string(e.what()), "The user cannot choose Colar1 (TMenuItem): it is disabled");
  }
  EXPECT_EQ(form->aberturas, 1);
  atos.ChooseMenuItem(*form->Copiar);
  atos.ChooseMenuItem(*form->Colar);
  EXPECT_EQ(form->aberturas, 3);
  // A submenu's item of the main menu, through the bar.
  atos.ChooseMenuItem(*form->Excel);
  EXPECT_EQ(form->escolhas, "Copiar1;Colar1;Excel1;");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(menus.vistos, 5);  // the popup three times, the bar's menu and its submenu
  qApp->removeEventFilter(&menus);
}

TEST(MenuWindow, AShortcutWorksWhereverTheFocusStandsInTheWindow) {
  test::NaJanela<TF_Menus> na_janela;
  FormWindow& janela = *na_janela.janela;
  janela.activateWindow();
  QApplication::processEvents();
  // The edit's widget, the window itself (no widget of it focused) and a part of a widget that
  // no control stands for (a grid's header, a scroll bar) in turn have Qt's focus.
  auto* parte = new QWidget(&janela);
  parte->setFocusPolicy(Qt::StrongFocus);
  parte->setGeometry(0, 0, 4, 4);
  parte->show();
  std::string esperadas;
  for (QWidget* foco : {na_janela.De(na_janela.form->Edit1), static_cast<QWidget*>(&janela), parte}) {
    SCOPED_TRACE(foco->metaObject()->className());
    if (foco == &janela) QApplication::focusWidget()->clearFocus();
    else foco->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &janela, Qt::Key_P,
                    Qt::ControlModifier);
    esperadas += "Arquivo1;Imprime1;";  // the parent first, as the platform runs a shortcut
    EXPECT_EQ(na_janela.form->escolhas, esperadas);
  }
}

}  // namespace
}  // namespace orv::qt
