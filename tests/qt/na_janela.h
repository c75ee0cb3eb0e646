#pragma once
// A form of the model shown in its window (offscreen), with the application and the windowed
// front end it lives in; closed at the end.

#include <QApplication>
#include <QWidget>
#include <initializer_list>

#include "erp/host/janelas.h"
#include "platform/data/data_source.h"
#include "platform/data/memory_dataset.h"
#include "platform/qt/front_end.h"
#include "platform/qt/window.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace orv::qt::test {

// A test form of that name and size; Tabela gives it a table Q with the fields behind the data
// source DS.
class FormaDeTeste : public ui::TForm {
 public:
  FormaDeTeste(rtl::TComponent* owner, const char* nome, int largura, int altura) : ui::TForm(owner) {
    SetName(nome);
    Width = largura;
    Height = altura;
  }
  struct Campo {
    const char* nome;
    data::TFieldType tipo;
    int tamanho = 0;
  };
  void Tabela(std::initializer_list<Campo> campos) {
    Q = ui::Create<data::TClientDataSet>(this, "Q");
    for (const Campo& c : campos) Q->FieldDefs().Add(c.nome, c.tipo, c.tamanho);
    DS = ui::Create<data::TDataSource>(this, "DS");
    DS->SetDataSet(Q);
  }
  data::TClientDataSet* Q = nullptr;
  data::TDataSource* DS = nullptr;
};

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
    janela = janelas.WindowOf(*form);
  }
  // The widget of a control of the form (null: none).
  QWidget* De(const ui::TControl* control) const { return janela != nullptr ? janela->WidgetOf(control) : nullptr; }
  ~NaJanela() {
    form->Close();
    janelas.Pull();
  }
  ui::TApplication app;
  QtFrontEnd janelas{app, nullptr};
  Form* form = nullptr;
  FormWindow* janela = nullptr;
};

}  // namespace orv::qt::test
