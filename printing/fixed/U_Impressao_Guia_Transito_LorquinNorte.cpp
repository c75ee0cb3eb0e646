// Transit guide of the LorquinNorte plant, printed from the report query as the host opened it
// on RDprint2. Every value is the report's own (no screen edit replaces one); the observation
// is the memo's text followed by " X" fill, as many memo lines as the form holds.

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/fixed/GuiaTransito.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

void ImprimeGuiaTransitoLorquinNorte(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  TMoldura m(t().RDprint2(), TPlano{11, 12, 0, std::nullopt});
  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  // The fill is the guide's working text: the screen keeps its own observation.
  TMemoPreservado memo(t().Memo1(), false);

  auto diversos_ou = [&](std::string valor) { return t().Diversos ? std::string("DIVERSOS") : valor; };
  m.Rodape = {
      {24, 22, [&] { return relatorio.AsString("NOTAS"); }},
      {24, 52, [&] { return t().edSerie().Text(); }},
      {24, 76, [&] { return FormataPeso(m.PesoPagina); }},
      {24, 96, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {24, 116, [&] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
      {26, 86, [&] { return relatorio.AsString("REMETENTE"); }},
      {27, 86, [&] { return diversos_ou(consignatario); }},
      {28, 30, [&] { return relatorio.AsString("ESTABELECIMENTO_ORIGEM"); }},
      {28, 86, [&] { return relatorio.AsString("EMBARCADOR"); }},
      {29, 28, [&] { return relatorio.AsString("MEIO_TRANSPORTE"); }},
      {29, 86, [&] { return diversos_ou(relatorio.AsString("DESTINO")); }},
      {30, 30, [&] { return rtl::TimeToStr(t().AdrockDateTimeEdit3().Value()); }},
      {30, 86, [&] { return relatorio.AsString("NUMERO_LACRE") + " / S.I.F " + relatorio.AsString("SIF"); }},
      {31, 61, [&] { return rtl::FormatFloat("00", t().edVias().Value()); }},
      {34, 78, [] { return DataDaEstacao().Dia; }, kNormal},
      {34, 88, [] { return DataDaEstacao().Mes; }, kNormal},
      {34, 128, [] { return DataDaEstacao().Ano2; }, kNormal},
  };

  m.ImprimeItens(relatorio, TLinhaItem{9, 76, 97, 110, 9}, [&] { t().VerificaDiversos(); });
  ImprimeSeparador(m, t().Memo1().LinesCount() > 0, 9, 74);
  PreencheMemo(t().Memo1(), 584);
  CortaMemo(t().Memo1(), 8);
  ImprimeLinhasMemo(m, t().Memo1(), {12, 9, kNormal, 9, kNormal, LinhaJustificada(74)});
  m.ImprimeRodape();
  memo.Restaura();
}

}  // namespace orv::printing::fixed
