// Qt's own dialogs speak the session's language (the host's login, in Portuguese whatever the
// language, is the road's: tests/qt/road_test.cpp).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "erp/database/database.h"
#include "erp/host/janelas.h"
#include "platform/qt/dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orv::erp::janelas {
namespace {

// The texts of the file dialog's labels and buttons, ";" between them.
std::string Textos(QWidget& dialogo) {
  std::string out;
  for (QLabel* l : dialogo.findChildren<QLabel*>())
    if (!l->text().isEmpty()) out += l->text().toStdString() + ";";
  for (QPushButton* b : dialogo.findChildren<QPushButton*>()) out += b->text().toStdString() + ";";
  return out;
}

TEST(LanguageWindow, QtsOwnDialogsSpeakTheSessionsLanguage) {
  GaranteAplicacao();
  ui::TApplication app;
  auto* salvar = ui::Create<ui::TSaveDialog>(&app, "SaveDialog");
  salvar->Filter = "Excel (*.xls)|*.xls";
  struct Caso {
    const char* idioma;
    const char* vistos[4];  // what the dialog shows (Qt's own translations)
  };
  const Caso casos[] = {
      {"1", {"Procurar em:", "&Nome do arquivo:", "&Salvar", "Cancelar"}},
      {"2", {"Ver en:", "&Nombre de fichero:", "&Guardar", "Cancelar"}},
      {"3", {"Look in:", "File &name:", "&Save", "Cancel"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    TraduzJanelas(c.idioma);
    std::unique_ptr<QDialog> dialogo = qt::MakeDialog(*salvar, nullptr);
    dialogo->show();
    QApplication::processEvents();
    const std::string textos = Textos(*dialogo);
    for (const char* visto : c.vistos) EXPECT_NE(textos.find(visto), std::string::npos) << visto << "\n" << textos;
  }
  TraduzJanelas("1");
}

}  // namespace
}  // namespace orv::erp::janelas
