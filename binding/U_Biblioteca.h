#pragma once
// The library's life between load and unload: the start-up block, the binding to the host's
// session (DBSync), the end (LibExit) and the routine that shows a screen an export created.
// Every library carries its own copy of these and of the library-wide objects they manage.

#include <functional>

#include "platform/db/session.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"


namespace orv::binding {

// The library the start-up block builds: they differ in the fourth search dialog.
enum class TBiblioteca { orvalis, orvalis_2 };

// The start-up block: creates, owned by app and in this order, the search dialogs
// F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5 and F_PesquisaGlobalXE (orvalis) or
// F_PesquisaGlobal5Report (orvalis_2), the error window (F_Erro) and the data module
// (DataModule_Library); gives the dialogs the data module's session; sets the short date
// format "dd/mm/yyyy". Number formats keep their defaults. A failure of a creation handler
// goes to app's exception handling; a failure to create an object propagates.
void InicializaBiblioteca(ui::TApplication& app, TBiblioteca biblioteca = TBiblioteca::orvalis);

// Binds the library to the host's open connection: window handle, F_Erro.Translate as the
// exception handler, datasets and database closed, Database1 attached to handle, the host's
// hand-over rows of this session read and deleted and made Database1's whole parameter list,
// the language set from "LANGUAGE" (1 when missing, not a number or below 1). Failures
// propagate. The parameter list holds the host's password: it is never logged or shown.
void DBSync(db::Handle* handle);

// Ends the library: the exception handler is removed, released and still open screens of the
// application are freed (before the data module they work on), then the library-wide objects
// in creation order, each reference cleared before its object goes.
void LibExit();

// The clock check of a modal screen: true when the server's time and the local clock (the
// application's) are at most 0.125 day (3 hours) apart; otherwise shows the warning "Data/hora
// do servidor é muito diferente do computador local." and returns false. A failure to read the
// server's time propagates.
bool RelogioConfere();

// Shows a screen an export has just created into reference. Modeless: shown, and it lives on
// until LibExit; no clock check. Modal: clock check, then a modal run when it passes; in every
// case the form is freed and the reference cleared afterwards.
template <class T>
void ExibeFormulario(T*& reference, bool modal) {
  T* form = reference;
  if (!modal) {
    form->Show();
    return;
  }
  struct Frees {
    T*& reference;
    T* form;
    ~Frees() {
      reference = nullptr;
      form->Free();
    }
  } frees{reference, form};
  if (RelogioConfere()) form->ShowModal();
}

// Opens a screen through ExibeFormulario, keeping one instance per reference: while the
// reference holds a screen, a later call reuses it (modeless: shown and brought to the front;
// modal: hidden if shown, run modally and freed) instead of creating a second one that the
// other screens would confuse with the first.
template <class T>
void AbreTela(T*& reference, bool modal) {
  if (reference == nullptr) {
    ui::Application().CreateForm(reference);
  } else if (modal && reference->Visible()) {
    reference->Hide();
  }
  ExibeFormulario(reference, modal);
}

}  // namespace orv::binding
