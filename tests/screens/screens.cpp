// Pictures of every screen and dialog: each form the two libraries build (made as its opener
// makes it, on the demo database), shown in its window under the windowed front end, saved as
// OUTDIR/NAME.png, and checked (platform/qt/snapshot.h); the message box, file, print and
// printer-setup dialogs once each. Boxes and dialogs that appear are answered by Esc (or their
// first button) and modal runs end at once, so nothing waits for a person. Prints each fault
// and ends with status 1 when there is one.
//   screens OUTDIR DEMO_DB

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <iostream>
#include <set>

#include "binding/U_Biblioteca.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/db/session.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/front_end.h"
#include "platform/qt/snapshot.h"
#include "platform/qt/window.h"
#include "platform/ui/dialogs.h"
#include "tests/corpus/corpus.h"

namespace orv::screens {
namespace {

// Answers whatever appears: a box by its escape result (else its first button), a dialog by
// Cancel.
class Respondedor : public qt::QtFrontEnd::Answerer {
 public:
  bool Answer(QWidget& dialog) override {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      QAbstractButton* b = box->escapeButton() != nullptr ? box->escapeButton()
                                                          : (box->buttons().isEmpty() ? nullptr : box->buttons().front());
      if (b != nullptr) QTest::mouseClick(b, Qt::LeftButton);
      else box->reject();
      return true;
    }
    if (auto* cancel = dialog.findChild<QAbstractButton*>("Cancel")) QTest::mouseClick(cancel, Qt::LeftButton);
    else static_cast<QDialog&>(dialog).reject();
    return true;
  }
};

// The windowed front end whose modal runs end as soon as their window has shown.
class Fotografo : public ui::ModalRunner {
 public:
  explicit Fotografo(qt::QtFrontEnd& janelas) : janelas_(janelas) {}
  void RunModal(ui::TForm& form) override {
    // A form whose hiding fails again and again (its error shown in the error window, whose
    // hiding fails...) stops here.
    if (ui::Application().ModalForms().size() > 4) throw ui::FrontEndError("modal runs nest too deep at " + form.Name());
    janelas_.Pull();
    form.ModalResult = ui::mrCancel;
  }
  ui::TModalResult ShowMessageBox(const ui::MessageBoxInfo& box) override { return janelas_.ShowMessageBox(box); }
  bool ExecuteDialog(ui::TCommonDialog& dialog) override { return janelas_.ExecuteDialog(dialog); }

 private:
  qt::QtFrontEnd& janelas_;
};

void Formularios(rtl::TComponent& dono, std::vector<ui::TForm*>& out) {
  for (rtl::TComponent* c : dono.ComponentList()) {
    if (auto* f = dynamic_cast<ui::TForm*>(c)) out.push_back(f);
    Formularios(*c, out);
  }
}

// Every form the opening made shows once, the window pictured.
void Fotografa(ui::TApplication& app, qt::QtFrontEnd& janelas, qt::PictureTaker& fotos, std::set<std::string>& vistas,
               const std::vector<rtl::TComponent*>& soltos) {
  std::vector<ui::TForm*> forms;
  Formularios(app, forms);
  for (rtl::TComponent* c : soltos) {
    if (auto* f = dynamic_cast<ui::TForm*>(c)) forms.push_back(f);
    Formularios(*c, forms);
  }
  for (ui::TForm* f : forms) {
    const std::string nome = f->Name().empty() ? f->ClassName() : f->Name();
    if (!vistas.insert(f->ClassName()).second) continue;
    // The window as the opening left the form: showing it here would run its show steps
    // outside the flow that opens it.
    qt::FormWindow& w = janelas.MakeWindow(*f);
    w.Pull();
    const bool escondida = w.isHidden();
    if (escondida) w.show();
    QApplication::processEvents();
    fotos.Shown(w, nome);
    qt::ForEachOtherPage(w, [&](const std::string& aba) { fotos.Take(w, nome + "-" + aba); });
    if (escondida) w.hide();
  }
}

int Roda(const std::string& pasta, const std::string& demo) {
  std::filesystem::create_directories(pasta);
  const std::string banco = (std::filesystem::path(pasta) / "screens.db").string();
  std::filesystem::copy_file(demo, banco, std::filesystem::copy_options::overwrite_existing);
  erp::InstallDatabaseSide();
  qt::PictureTaker fotos(pasta);
  Respondedor respondedor;
  std::set<std::string> vistas;
  for (const corpus::TBibliotecaCorpus& corpus : {corpus::CorpusOrvalis(), corpus::CorpusOrvalis2()}) {
    auto host = db::Session::OpenOwner(banco);
    erp::SetSessionUser(*host, "VENDAS1");
    host->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    ui::TApplication app;
    qt::QtFrontEnd janelas(app, nullptr);
    janelas.SetObserver(&fotos);
    janelas.SetAnswerer(&respondedor);
    Fotografo fotografo(janelas);
    app.SetModalRunner(&fotografo);
    corpus::AbreTelas(corpus, app, *host, [&](const std::vector<rtl::TComponent*>& soltos) {
      Fotografa(app, janelas, fotos, vistas, soltos);
    });
    if (corpus.Biblioteca == binding::TBiblioteca::orvalis) {
      // The boxes and the common dialogs, once each.
      app.MessageBox("Confirma a gravação do pedido?", "Atenção", ui::MB_YESNO | ui::MB_ICONQUESTION);
      auto* salvar = ui::Create<ui::TSaveDialog>(&app, "SaveDialog");
      salvar->Filter = "Excel (*.xls)|*.xls|Excel 2007 (*.xlsx)|*.xlsx";
      salvar->Title = "Exportar";
      salvar->Execute();
      ui::Create<ui::TPrintDialog>(&app, "PrintDialog")->Execute();
      ui::Create<ui::TPrinterSetupDialog>(&app, "PrinterSetupDialog")->Execute();
    }
  }
  for (const std::string& f : fotos.Faults()) std::cout << "fault: " << f << '\n';
  std::cout << fotos.Files().size() << " pictures in " << pasta << ", " << fotos.Faults().size() << " faults\n";
  std::filesystem::remove(banco);
  return fotos.Faults().empty() ? 0 : 1;
}

}  // namespace
}  // namespace orv::screens

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screens OUTDIR DEMO_DB\n";
    return 2;
  }
  QApplication app(argc, argv);
  try {
    return orv::screens::Roda(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
