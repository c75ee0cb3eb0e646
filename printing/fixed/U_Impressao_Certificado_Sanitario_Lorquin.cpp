// Sanitary certificate of the Lorquin plant, printed from the report query as the host opened
// it on RDprint2.

#include "printing/fixed/CertificadoLorquin.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/Layouts.h"

namespace orv::printing::fixed {

void ImprimeCertificadoSanitarioLorquin(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  TMoldura m(t().RDprint2(), TPlano{11, 12, 0, TMarca{124}});
  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();

  // Read once on the first row, so a later page break does not pick up another row's consignee.
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  const TRemetenteEmbarcador partes = RegraCorvelina(
      relatorio.AsString("REMETENTE"), relatorio.AsString("REMETENTE"), relatorio.AsString("EMBARCADOR"));
  // NOTAS, CheckBox2 and its two edits are read each time a footer prints, so they follow the
  // current row and the screen.
  m.Rodape = RodapeCertificado(
      m, tela,
      {[&] { return relatorio.AsString("NOTAS"); }, 97,
       [&] { return t().CheckBox2().Checked() ? t().edtRemetente().Text() : partes.Remetente; },
       [&] { return consignatario; },
       [&] { return t().CheckBox2().Checked() ? t().edtEmbarcador().Text() : partes.Embarcador; },
       DataDaEstacao});

  // VerificaDiversos runs after the query has moved on, so it compares the next row before that
  // row's band test can print a footer.
  m.ImprimeItens(relatorio, TLinhaItem{9, 76, 97, 110}, [&] { t().VerificaDiversos(); });
  ImprimeObservacaoCertificadoLorquin(m, t());
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
