// What orvalis builds: its start-up objects (walked without an entry), the screens of
// telas_comuns.cpp, its own screens, and the statements its units assemble at run time.
// A new screen of orvalis goes into Telas below (or into telas_comuns.cpp when orvalis_2
// carries it too); a statement built at run time that a header exposes goes into Instrucoes.

#include "platform/rtl/strings.h"
#include "printing/fixed/Consultas.h"
#include "printing/twolayout/BlocoLote.h"
#include "tests/corpus/corpus.h"

namespace orv::corpus {

namespace {

std::string Junta(const std::vector<std::string>& linhas) {
  rtl::TStringList sql;
  for (const std::string& l : linhas) sql.Add(l);
  return sql.Text();
}

}  // namespace

TBibliotecaCorpus CorpusOrvalis() {
  TBibliotecaCorpus c{binding::TBiblioteca::orvalis, TelasFramework(), {}};
  for (TTela& t : TelasPedidos()) c.Telas.push_back(std::move(t));
  c.Instrucoes = {
      {"printing/fixed SqlRelatorioPorNota(false)",
       [] { return Junta(printing::fixed::SqlRelatorioPorNota(false)); }},
      {"printing/fixed SqlRelatorioPorNota(true)",
       [] { return Junta(printing::fixed::SqlRelatorioPorNota(true)); }},
      {"printing/fixed SqlRelatorioGuia", [] { return Junta(printing::fixed::SqlRelatorioGuia()); }},
      // The lot-marking block with the condition of the lot-marking family (printing/lots/Lotes.cpp).
      {"printing/twolayout LinhasBlocoLote",
       [] {
         return Junta(printing::twolayout::LinhasBlocoLote(
             printing::twolayout::kSegundaLinhaLote,
             {"               AND IP.SEQUENCIAL_PEDIDO IN (select numero from torva.clausula_in where chave = 0))"}));
       }},
  };
  for (TInstrucao& i : InstrucoesPedidos()) c.Instrucoes.push_back(std::move(i));
  return c;
}

}  // namespace orv::corpus
