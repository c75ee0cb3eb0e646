// Sanitary certificate of the LorquinNorte plant: one certificate per invoice of the orders
// marked in the screen's order grid, on RDprint2. Key 0 and the report query's statement stay
// as this print leaves them.

#include "printing/fixed/CertificadoLorquin.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/Layouts.h"

namespace orv::printing::fixed {

void ImprimeCertificadoSanitarioLorquinNorte(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  GravaChaveZeroDaSelecao(t());
  IConsulta& relatorio = t().Q_RelatorioFrig();
  AbreRelatorioPorNota(relatorio, false);
  relatorio.First();

  TMoldura m(t().RDprint2(), TPlano{11, 12, 0, TMarca{124}});
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  TNotaAtual nota(relatorio);
  auto empresa = [t] { return t().Q_Empresa().AsString("NOME_EMPRESA"); };
  m.Rodape = RodapeCertificado(
      m, tela,
      {[&] { return nota.NotaRodape(); }, 96, [&] { return relatorio.AsString("REMETENTE"); },
       [&] { return consignatario; }, empresa, DataDaEstacao});

  m.ImprimeItens(relatorio, TLinhaItem{9, 76, 97, 110}, [&] {
    t().VerificaDiversos();
    nota.Troca(m);
  });
  // The footer of a band-full break before the separator carries the company once more.
  ImprimeObservacaoCertificadoLorquin(m, t(), {{28, 30, empresa}});
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
