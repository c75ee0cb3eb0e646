// Edits and the focus in windows, with real Qt key and mouse events: a refused value is
// selected when a handler sends the focus back to it (after its exit or after a box), so that
// what the clerk types replaces it (the box stands over the form); Ctrl+A, Home, End and Shift+arrows act as in a Windows
// edit; only the edit with the focus shows its selection, and one ring shows where the focus is,
// also after an exit handler moved it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "platform/qt/front_end.h"
#include "platform/qt/window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "tests/qt/na_janela.h"

namespace orv::qt {
namespace {

// The item's price, refused under 59.9000 when it is left, and a quantity whose exit sends
// the focus to the note.
class TF_Preco : public test::FormaDeTeste {
 public:
  explicit TF_Preco(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Preco", 400, 200) {
    auto edit = [&](const char* nome, int top) {
      auto* e = ui::Create<ui::TEdit>(this, nome, this);
      e->Left = 8, e->Top = top, e->Width = 121, e->Height = 21;
      return e;
    };
    DBEdit3 = edit("DBEdit3", 8);
    Quantidade = edit("Quantidade", 40);
    Total = edit("Total", 72);
    Observacao = edit("Observacao", 104);
    DBEdit3->OnExit = [this](rtl::TObject*) {
      if (DBEdit3->Text().empty() || std::stod(DBEdit3->Text()) >= 59.9) return;
      ui::MessageDlg("Valor unitário não pode ser menor que 59.9000 !", ui::mtWarning, {ui::mbOK});
      DBEdit3->SetFocus();
    };
    Quantidade->OnExit = [this](rtl::TObject*) { Observacao->SetFocus(); };
    B_Grava = ui::Create<ui::TSpeedButton>(this, "B_Grava", this);
    B_Grava->Caption = "Grava";
    B_Grava->Left = 200, B_Grava->Top = 8, B_Grava->Width = 75, B_Grava->Height = 25;
    // The save refuses the price as the item's post does: a box, then the price focused.
    B_Grava->OnClick = [this](rtl::TObject*) {
      Total->SetText("0,00");  // what the form shows behind the box
      if (std::stod(DBEdit3->Text()) >= 59.9) return;
      ui::MessageDlg("Valor unitário não pode ser menor que 59.9000 !", ui::mtWarning, {ui::mbOK});
      DBEdit3->SetFocus();
    };
  }
  ui::TEdit *DBEdit3, *Quantidade, *Total, *Observacao;
  ui::TSpeedButton* B_Grava;
};

// Answers each box with its first button, as the clerk does, and keeps its text.
class Clerk : public QtFrontEnd::Answerer {
 public:
  bool Answer(QWidget& dialog) override {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (box == nullptr) return false;
    textos.push_back(box->text().toStdString());
    if (ao_ver) ao_ver();
    pai = box->parentWidget();
    desvio = box->frameGeometry().center() - (pai != nullptr ? pai->frameGeometry().center() : QPoint());
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    return true;
  }
  std::vector<std::string> textos;
  std::function<void()> ao_ver;  // looks at the windows while the box is up
  QWidget* pai = nullptr;  // the window the last box stood over
  QPoint desvio;           // how far its centre was from that window's
};

class EditWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    na_janela_.janelas.SetAnswerer(&clerk_);
    na_janela_.janela->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { na_janela_.janelas.SetAnswerer(nullptr); }
  TF_Preco& Form() { return *na_janela_.form; }
  QLineEdit* Line(ui::TControl* c) { return qobject_cast<QLineEdit*>(na_janela_.De(c)); }
  // Clicks into the edit and types, as the clerk does.
  void Digita(ui::TControl* c, const QString& texto) {
    QTest::mouseClick(Line(c), Qt::LeftButton, {}, Line(c)->rect().center());
    QTest::keyClicks(QApplication::focusWidget(), texto);
  }
  // The focused widget gets the key, as from the keyboard.
  static void Tecla(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  // The control the ring stands around.
  QWidget* Anel() {
    auto* anel = na_janela_.janela->findChild<QWidget*>("qt_focus_ring");
    if (anel == nullptr || anel->isHidden()) return nullptr;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{Form().DBEdit3, Form().Quantidade, Form().Total,
                                                               Form().Observacao}) {
      QWidget* w = na_janela_.De(c);
      if (anel->geometry().adjusted(2, 2, -2, -2) == QRect(w->mapTo(na_janela_.janela, QPoint(0, 0)), w->size()))
        return w;
    }
    return anel;
  }
  test::NaJanela<TF_Preco> na_janela_;
  Clerk clerk_;
};

TEST_F(EditWindow, ARefusedValueIsSelectedWhenTheFocusComesBackSoTypingReplacesIt) {
  // Refused as the price is left (its exit), then as the item is saved (a box, no exit).
  for (const bool ao_gravar : {false, true}) {
    SCOPED_TRACE(ao_gravar ? "save" : "exit");
    Form().DBEdit3->SetText("");
    Digita(Form().DBEdit3, "10.0000");
    QString atras;
    clerk_.ao_ver = [&] { atras = Line(Form().Total)->text(); };
    if (ao_gravar) QTest::mouseClick(na_janela_.De(Form().B_Grava), Qt::LeftButton);
    else Tecla(Qt::Key_Tab);
    ASSERT_EQ(clerk_.textos.size(), 1u);
    EXPECT_EQ(clerk_.textos.back(), "Valor unitário não pode ser menor que 59.9000 !");
    // The box stood centred over the form in use.
    EXPECT_EQ(clerk_.pai, na_janela_.janela);
    EXPECT_LE(clerk_.desvio.manhattanLength(), 2) << clerk_.desvio.x() << "," << clerk_.desvio.y();
    // ... and the form behind it showed what the handler had done before it.
    if (ao_gravar) EXPECT_EQ(atras, "0,00");
    clerk_.textos.clear();
    // The window is active again once the box has gone.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Line(Form().DBEdit3));
    EXPECT_EQ(Line(Form().DBEdit3)->selectedText(), "10.0000");
    QTest::keyClicks(QApplication::focusWidget(), "65.5");
    EXPECT_EQ(Form().DBEdit3->Text(), "65.5");
    EXPECT_EQ(Line(Form().DBEdit3)->text(), "65.5");
  }
}

TEST_F(EditWindow, KeysMoveAndSelectAsInAWindowsEdit) {
  Digita(Form().Total, "12345");
  struct Caso {
    Qt::Key tecla;
    Qt::KeyboardModifiers mods;
    const char* selecao;  // what the window shows selected
    int caret;            // and where its caret stands
  };
  const Caso casos[] = {
      {Qt::Key_Home, {}, "", 0},
      {Qt::Key_End, Qt::ShiftModifier, "12345", 5},
      {Qt::Key_Left, {}, "", 0},  // an arrow leaves the selection at its start
      {Qt::Key_Right, Qt::ShiftModifier, "1", 1},
      {Qt::Key_Right, Qt::ShiftModifier, "12", 2},
      {Qt::Key_End, {}, "", 5},
      {Qt::Key_Left, Qt::ShiftModifier, "5", 4},
      {Qt::Key_Home, Qt::ShiftModifier, "12345", 0},  // from the anchor, where the selection began
      {Qt::Key_Right, {}, "", 5},                    // ... and an arrow at its end
      {Qt::Key_A, Qt::ControlModifier, "12345", 5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QKeySequence(int(c.mods) | c.tecla).toString().toStdString());
    Tecla(c.tecla, c.mods);
    EXPECT_EQ(Line(Form().Total)->selectedText().toStdString(), c.selecao);
    EXPECT_EQ(Line(Form().Total)->cursorPosition(), c.caret);
    EXPECT_EQ(Form().Total->SelText(), c.selecao);
  }
  QTest::keyClicks(QApplication::focusWidget(), "9");
  EXPECT_EQ(Form().Total->Text(), "9");
}

TEST_F(EditWindow, OnlyTheFocusedEditShowsItsSelectionAndOneRingShowsWhereTheFocusIs) {
  Form().Total->SetText("7,5");
  Form().Observacao->SetText("Entregar cedo");
  Digita(Form().DBEdit3, "61");
  Tecla(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Anel(), Line(Form().DBEdit3));
  // Tab: the next edit selects its text (AutoSelect); the one left keeps it but shows none.
  Tecla(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Line(Form().Quantidade));
  EXPECT_EQ(Form().DBEdit3->SelText(), "61");
  EXPECT_FALSE(Line(Form().DBEdit3)->hasSelectedText());
  // Leaving the quantity, its exit sends the focus to the note, past the total: the keys
  // typed now land there, and the ring stands around it.
  Tecla(Qt::Key_Tab);
  EXPECT_TRUE(Form().Observacao->Focused());
  EXPECT_EQ(QApplication::focusWidget(), Line(Form().Observacao));
  EXPECT_EQ(Anel(), Line(Form().Observacao));
  EXPECT_EQ(Line(Form().Observacao)->selectedText(), "Entregar cedo");
  int selecoes = 0;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{Form().DBEdit3, Form().Quantidade, Form().Total,
                                                             Form().Observacao})
    selecoes += Line(c)->hasSelectedText() ? 1 : 0;
  EXPECT_EQ(selecoes, 1);
  QTest::keyClicks(QApplication::focusWidget(), "Tarde");
  EXPECT_EQ(Form().Observacao->Text(), "Tarde");
  EXPECT_EQ(Form().Total->Text(), "7,5");
}

}  // namespace
}  // namespace orv::qt
