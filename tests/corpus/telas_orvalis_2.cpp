// What orvalis_2 builds: its start-up objects (walked without an entry), the framework's
// dialogs and, once it is built, its stock screen (today a stand-in that holds no statement).
// A new screen of orvalis_2 goes into Telas; when the stock screen links the order screens it
// opens, add TelasPedidos() as telas_orvalis.cpp does.

#include "tests/corpus/corpus.h"

namespace orv::corpus {

TBibliotecaCorpus CorpusOrvalis2() { return {binding::TBiblioteca::orvalis_2, TelasFramework(), {}}; }

}  // namespace orv::corpus
