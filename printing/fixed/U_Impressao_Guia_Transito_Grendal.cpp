// Transit guide of the Grendal plant: one guide per invoice of the orders marked in the
// screen's order grid, from this layout's own statement, on RDprint2. An invoice that ends
// closes its page with the invoice footer; a full band, the observation and the end of the
// print use the page footer, whose places differ.

#include <utility>

#include "platform/rtl/format.h"
#include "printing/fixed/CertificadoLorquin.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/GuiaTransito.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

namespace {

// The observation: 126 characters of the memo's text per memo line, from its first one; the
// form has room for the first 630.
constexpr int kPedacoObservacao = 126;
constexpr int kObservacaoImpressa = 630;

}  // namespace

void ImprimeGuiaTransitoGrendal(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };

  // The orders marked in the grid, whatever the host left under key 0.
  GravaChaveZeroDaSelecao(t());
  IConsulta& relatorio = t().Q_RelatorioFrig();
  AbreRelatorioPorNota(relatorio, false);

  TMoldura m(t().RDprint2(), TPlano{12, 15, 0, std::nullopt});
  relatorio.First();
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  const TRemetenteEmbarcador partes = RegraCorvelina(
      relatorio.AsString("REMETENTE"), relatorio.AsString("REMETENTE"), relatorio.AsString("EMBARCADOR"));
  const std::string& remetente = partes.Remetente;
  const std::string& embarcador = partes.Embarcador;
  TNotaAtual nota(relatorio);
  // The fill is the guide's working text: the screen keeps its own observation.
  TMemoPreservado memo(t().Memo1(), false);

  // The invoice footer: the certificate's footer block of the plant's form.
  std::vector<TElemento> rodape_nota =
      RodapeCertificado(m, tela,
                        {[&] { return nota.NotaRodape(); }, 97, [&] { return remetente; },
                         [&] { return consignatario; }, [&] { return embarcador; }, DataDaEstacao});
  m.Rodape = RodapeGuia(m, tela,
                        {.Remetente = [&] { return remetente; },
                         .Consignatario = [&] { return consignatario; },
                         .Embarcador = [&] { return embarcador; },
                         .Data = DataDaEstacao});

  // An invoice that ends closes its page with its own footer; the test runs before the
  // band-full test of the next row, so a full band at an invoice change gets this footer only.
  m.ImprimeItens(relatorio, TLinhaItem{5, 76, 96, 115, 9}, [&] {
    t().VerificaDiversos();
    std::swap(m.Rodape, rodape_nota);
    nota.Troca(m);
    std::swap(m.Rodape, rodape_nota);
  });
  ImprimeSeparador(m, t().Memo1().LinesCount() > 0, 5, 74);

  if (!t().Memo1().Text().empty()) PreencheMemo(t().Memo1(), 2016);
  CortaMemo(t().Memo1(), 10);
  const std::string observacao = t().Memo1().Text();
  auto pedaco = [&](int indice, const std::string&) -> std::optional<std::string> {
    const int inicio = indice * kPedacoObservacao;
    if (inicio >= kObservacaoImpressa) return std::nullopt;
    return t().RetiraQuebraLinha(rtl::Trim(Copia(observacao, inicio, kPedacoObservacao)));
  };
  ImprimeLinhasMemo(m, t().Memo1(), {12, 5, kComp17, 9, kNormal, pedaco});
  m.ImprimeRodape();
  memo.Restaura();
}

}  // namespace orv::printing::fixed
