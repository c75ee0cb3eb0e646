// Transit guide of the Grendal plant: one guide per invoice of the orders marked in the
// screen's order grid, from this layout's own statement, on RDprint2. An invoice that ends
// closes its page with the invoice footer; a full band, the observation and the end of the
// print use the page footer, whose places differ.

#include <utility>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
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
  relatorio.SetSQL(SqlRelatorioPorNota(false));
  relatorio.Open();

  TMoldura m(t().RDprint2(), TPlano{12, 15, 0, std::nullopt});
  relatorio.First();
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  const TRemetenteEmbarcador partes = RegraCorvelina(
      relatorio.AsString("REMETENTE"), relatorio.AsString("REMETENTE"), relatorio.AsString("EMBARCADOR"));
  const std::string& remetente = partes.Remetente;
  const std::string& embarcador = partes.Embarcador;
  double nota = relatorio.AsFloat("NOTAS");
  // The fill is the guide's working text: the screen keeps its own observation.
  TMemoPreservado memo(t().Memo1(), false);

  auto diversos = [&] { return t().Diversos; };
  auto diversos_ou = [&](std::string valor) { return diversos() ? std::string("DIVERSOS") : valor; };
  auto temperatura = [&] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); };
  auto hora_lacre = [&] { return rtl::TimeToStr(t().AdrockDateTimeEdit3().Value()); };
  auto vias = [&] { return rtl::FormatFloat("00", t().edVias().Value()); };
  auto sif = [&] { return relatorio.AsString("SIF"); };
  std::vector<TElemento> rodape_nota = {
      {24, 22, [&] { return rtl::FormatFloat("0", nota); }},
      {24, 52, [&] { return t().edSerie().Text(); }},
      {24, 76, [&] { return FormataPeso(m.PesoPagina); }},
      {24, 97, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {24, 116, temperatura},
      {26, 86, [&] { return remetente; }},
      {27, 86, [&] { return diversos_ou(consignatario); }},
      {28, 86, [&] { return embarcador; }},
      {29, 29, [&] { return relatorio.AsString("MEIO_TRANSPORTE"); }},
      {29, 86, [&] { return diversos_ou(relatorio.AsString("DESTINO")); }},
      {30, 30, hora_lacre},
      {30, 86, [&] { return relatorio.AsString("NUMERO_LACRE"); }},
      {31, 61, vias},
      {34, 76, [] { return DataDaEstacao().Dia; }, kNormal},
      {34, 86, [] { return DataDaEstacao().Mes; }, kNormal},
      {34, 126, [] { return DataDaEstacao().Ano2; }, kNormal},
  };
  m.Rodape = {
      {27, 18, [&] { return relatorio.AsString("NOTAS"); }},
      {27, 58, [&] { return t().edSerie().Text(); }},
      {27, 122, temperatura},
      {27, 76, [&] { return FormataPeso(m.PesoPagina); }},
      {27, 96, [&] { return FormataQuantidade(m.QuantidadePagina, 9); }},
      {29, 28, [&] { return relatorio.AsString("PONTO_EMBARQUE"); }},
      {29, 84, [&] { return remetente; }},
      {31, 28, [] { return std::string("CARIMBO OFICIAL"); }},
      {31, 84, [&] { return diversos_ou(consignatario); }},
      {32, 35,
       [&] {
         const std::string origem = relatorio.AsString("ESTABELECIMENTO_ORIGEM");
         return origem.empty() ? "S.I.F " + sif() : origem;
       }},
      {32, 86, [&] { return embarcador; }},
      {34, 33, [&] { return relatorio.AsString("MEIO_TRANSPORTE"); }},
      // "DIVERSOS" stands two columns to the right of the destination it replaces.
      {34, 86, [&] { return diversos() ? std::string("DIVERSOS") : std::string(); }},
      {34, 84, [&] { return diversos() ? std::string() : relatorio.AsString("DESTINO"); }},
      {35, 35, hora_lacre},
      {35, 84, [&] { return relatorio.AsString("NUMERO_LACRE") + " / S.I.F " + sif(); }},
      {37, 74, vias},
      {39, 98, [] { return DataDaEstacao().Dia; }, kNormal},
      {39, 110, [] { return DataDaEstacao().Mes; }, kNormal},
      {39, 128, [] { return DataDaEstacao().Ano4; }, kNormal},
  };

  // An invoice that ends closes its page with its own footer; the test runs before the
  // band-full test of the next row, so a full band at an invoice change gets this footer only.
  m.ImprimeItens(relatorio, TLinhaItem{5, 76, 96, 115, 9}, [&] {
    t().VerificaDiversos();
    if (relatorio.Eof() || relatorio.AsFloat("NOTAS") == nota) return;
    std::swap(m.Rodape, rodape_nota);
    m.QuebraPagina();
    std::swap(m.Rodape, rodape_nota);
    nota = relatorio.AsFloat("NOTAS");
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
