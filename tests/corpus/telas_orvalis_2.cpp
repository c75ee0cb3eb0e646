// What orvalis_2 builds: its start-up objects (walked without an entry), the framework's
// dialogs, the order screens its stock screen opens, the stock screen with its client dialog,
// and the stock statements its screen assembles at run time. A new screen of orvalis_2 goes
// into the list below.

#include "stock/ConsultaEstoque.h"
#include "stock/U_ConsultaEstoqueVendas.h"
#include "stock/U_ConsultaPedidosDetalheCliente.h"
#include "tests/corpus/corpus.h"

namespace orv::corpus {

TBibliotecaCorpus CorpusOrvalis2() {
  TBibliotecaCorpus c{binding::TBiblioteca::orvalis_2, TelasFramework(), {}};
  for (TTela& t : TelasPedidos()) c.Telas.push_back(std::move(t));
  for (TInstrucao& i : InstrucoesPedidos()) c.Instrucoes.push_back(std::move(i));
  c.Telas.push_back({"TF_ConsultaEstoqueVendas", [](TAbertura& a) {
                       if (stock::F_ConsultaEstoqueVendas == nullptr) a.App.CreateForm(stock::F_ConsultaEstoqueVendas);
                     }});
  c.Telas.push_back({"TF_ConsultaPedidosDetalheCliente",
                     [](TAbertura& a) { ui::Create<stock::TF_ConsultaPedidosDetalheCliente>(&a.App); }});
  for (stock::Comando& k : stock::ComandosConsultaEstoque()) {
    std::string sql = k.sql;
    c.Instrucoes.push_back({"stock " + k.nome, [sql] { return sql; }});
  }
  return c;
}

}  // namespace orv::corpus
