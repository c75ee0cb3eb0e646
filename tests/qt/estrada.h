#pragma once
// A person's road through windows as the tests take it: real widget events (Qt test events on
// the widgets, as a mouse and keyboard give them) on the windows as they show. The screens run
// modally, each in the event loop of the one that opened it, so a road is a list of steps that a
// timer takes in turn, each once the window it works on is there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

namespace orv::erp::janelas {

// The visible top-level window of that object name, or null.
inline QWidget* Janela(const QString& nome) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == nome) return w;
  return nullptr;
}

template <class T = QWidget>
T* Em(const QString& janela, const QString& nome) {
  QWidget* w = Janela(janela);
  return w != nullptr ? w->findChild<T*>(nome) : nullptr;
}

inline void Clica(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Clicks into an edit and types.
inline void Digita(QWidget* w, const QString& texto) {
  ASSERT_NE(w, nullptr);
  Clica(w);
  QTest::keyClicks(w, texto);
}

// The steps, each run once its window shows; a step that does not come within the guard's
// time fails the road (a guard, not a timing: every step comes at once or never).
class Estrada {
 public:
  void Quando(std::function<bool()> pronto, std::function<void()> passo, std::string nome) {
    passos_.push_back({std::move(pronto), std::move(passo), std::move(nome)});
  }
  void Quando(const QString& janela, std::function<void()> passo) {
    Quando([janela] { return Janela(janela) != nullptr; }, std::move(passo), janela.toStdString());
  }
  // Runs the steps; false (with the step that did not come) when one never could run.
  bool Percorre(std::string& parado) {
    // Inside a modal window's loop the count below stands still: a road stuck there ends the
    // process with the step it waited for.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [this] {
      std::fprintf(stderr, "the road stopped before: %s\n",
                   passos_.empty() ? "?" : passos_.front().nome.c_str());
      // What the person sees instead: the windows showing, and a box's text.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) std::fprintf(stderr, "  showing: %s\n", w->objectName().toStdString().c_str());
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        std::fprintf(stderr, "  the box says: %s\n", box->text().toStdString().c_str());
      std::_Exit(1);
    });
    guarda.start(120000);
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [this] { Proximo(); });
    relogio.start(20);
    for (int voltas = 0; !passos_.empty() && voltas < 1500 && !::testing::Test::HasFatalFailure(); ++voltas) {
      QTest::qWait(20);
    }
    relogio.stop();
    if (passos_.empty()) return true;
    parado = passos_.front().nome;
    return false;
  }

 private:
  struct Passo {
    std::function<bool()> pronto;
    std::function<void()> passo;
    std::string nome;
  };
  void Proximo() {
    if (passos_.empty() || ocupado_ || !passos_.front().pronto()) return;
    Passo p = std::move(passos_.front());
    passos_.pop_front();
    // A step may open a modal window: its loop runs the next steps from inside.
    ocupado_ = true;
    QTimer::singleShot(0, [this, p] {
      ocupado_ = false;
      p.passo();
    });
  }
  std::deque<Passo> passos_;
  bool ocupado_ = false;
};

}  // namespace orv::erp::janelas
