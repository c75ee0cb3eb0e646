#pragma once
// A form of the model shown in its window (offscreen), with the application and the windowed
// front end it lives in; closed at the end.

#include <QApplication>

#include "erp/host/janelas.h"
#include "platform/qt/front_end.h"
#include "platform/ui/application.h"

namespace orv::qt::test {

struct Aplicacao {
  Aplicacao() { erp::janelas::GaranteAplicacao(); }
};

template <class Form>
struct NaJanela : Aplicacao {
  NaJanela() {
    app.SetModalRunner(&janelas);
    form = ui::Create<Form>(&app);
    form->Show();
    janelas.Pull();
    QApplication::processEvents();
  }
  ~NaJanela() {
    form->Close();
    janelas.Pull();
  }
  ui::TApplication app;
  QtFrontEnd janelas{app, nullptr};
  Form* form = nullptr;
};

}  // namespace orv::qt::test
