#pragma once
// The statement corpus: every form and data module a library builds, constructed on the demo
// database the way its opener constructs it, and every statement they hold prepared (never
// run) on the library's session. A failure names the form, the component and the database's
// text.
//
// What is walked: the owner tree of every object the application holds after an opening (so a
// dialog a screen creates with itself is found without an entry of its own), and the objects
// an opening keeps without owner. Statements: each TQuery's SQL (TFDQuery included), the three
// statements of each TUpdateSQL, each TStoredProc's routine and the parameters code gave it.
// Placeholder comments ("/*FILTRO*/") are prepared as written. Texts that handlers assemble
// at run time are covered only when registered in a library's list of statements.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "binding/U_Biblioteca.h"
#include "platform/rtl/component.h"
#include "platform/ui/application.h"

namespace orv::db {
class Session;
}

namespace orv::corpus {

// What an opening has at hand: the application of the library, bound to the demo database.
class TAbertura {
 public:
  explicit TAbertura(ui::TApplication& app) : App(app) {}
  ui::TApplication& App;

  // Keeps an object its opener makes without owner until its statements are walked.
  template <class T>
  T* Guarda(rtl::Unowned<T> objeto) {
    T* p = objeto.get();
    sem_dono_.emplace_back(std::move(objeto));
    return p;
  }
  // Keeps anything else the opening needs alive meanwhile (a wrapper that owns a dialog).
  template <class T>
  T* Mantem(std::unique_ptr<T> objeto) {
    T* p = objeto.get();
    mantidos_.emplace_back(std::move(objeto));
    return p;
  }

  const std::vector<rtl::Unowned<rtl::TComponent>>& SemDono() const { return sem_dono_; }
  // Frees what the opening kept, the last kept first.
  void Libera();

 private:
  std::vector<rtl::Unowned<rtl::TComponent>> sem_dono_;
  std::vector<std::shared_ptr<void>> mantidos_;
};

// One screen (or dialog, or data module) as its opener makes it. Abre creates it, and whatever
// the opener has made before, owned by the application, by a form or kept in the opening.
struct TTela {
  std::string Nome;
  std::function<void(TAbertura&)> Abre;
};

// A statement a unit assembles at run time, registered so that the corpus prepares it too.
struct TInstrucao {
  std::string Origem;  // the unit and routine that builds it
  std::function<std::string()> Texto;
};

// What a library's corpus is: its start-up, its screens, its registered statements.
struct TBibliotecaCorpus {
  binding::TBiblioteca Biblioteca;
  std::vector<TTela> Telas;
  std::vector<TInstrucao> Instrucoes;
};

// The lists of the two libraries (telas_orvalis.cpp, telas_orvalis_2.cpp) and the screens of
// subsystems 1 to 4 they share (telas_comuns.cpp).
TBibliotecaCorpus CorpusOrvalis();
TBibliotecaCorpus CorpusOrvalis2();
std::vector<TTela> TelasFramework();
std::vector<TTela> TelasPedidos();
// The statements the order screens of both libraries assemble at run time.
std::vector<TInstrucao> InstrucoesPedidos();

// A statement that did not prepare, or an opening that failed.
struct TFalha {
  std::string Onde;   // "TF_DigitacaoPedido F_DigitacaoPedido.UPD_MainTable.InsertSQL"
  std::string Texto;  // the database's (or the failure's) text
};

// The outcome of a library's corpus.
struct TResultado {
  std::vector<TFalha> Falhas;
  std::vector<std::string> Preparadas;  // the places whose statements prepared, in walk order
  std::set<std::string> Classes;        // class names of the forms and data modules walked
  std::vector<std::string> SemTexto;    // queries that have no SQL at creation
};

// Starts the library and binds it to the host's session as the host does (hand-over rows of
// VENDAS1, DBSync), walks the start-up objects, then each screen and each registered
// statement; LibExit at the end.
TResultado PercorreBiblioteca(const TBibliotecaCorpus& corpus, db::Session& host);

// Starts the library on app and the host's session as PercorreBiblioteca does, then makes each
// screen as its opener makes it and calls cada with what the opening keeps without owner,
// before freeing what it made; LibExit at the end. Failures of an opening go to std::cerr.
void AbreTelas(const TBibliotecaCorpus& corpus, ui::TApplication& app, db::Session& host,
               const std::function<void(const std::vector<rtl::TComponent*>& sem_dono)>& cada);

// The form and data-module classes the system declares (in binding/, framework/, the
// subsystems' folders and libraries/): each class deriving, there, from ui::TForm or
// ui::TDataModule, with the file that declares it. A class another of them derives from is left
// out (its descendants carry its components).
struct TClasseDeclarada {
  std::string Nome, Arquivo;
};
std::vector<TClasseDeclarada> ClassesDeFormulario(const std::string& raiz);

}  // namespace orv::corpus
