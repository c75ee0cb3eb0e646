// Sanitary certificate of the Lorquin plant, printed from the report query as the host opened
// it on RDprint2.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

void ImprimeCertificadoSanitarioLorquin(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  TMoldura m(t().RDprint2(), TPlano{11, 12, 0, TMarca{124}});
  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();

  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  std::string remetente = relatorio.AsString("REMETENTE");
  std::string embarcador = relatorio.AsString("EMBARCADOR");
  AplicaRegraCorvelina(remetente, embarcador);

  const TDataRodape data = DataDaEstacao();
  auto diversos_ou = [&](std::string valor) { return t().Diversos ? std::string("DIVERSOS") : valor; };
  m.Rodape = {
      {24, 22, [&] { return relatorio.AsString("NOTAS"); }},
      {24, 52, [&] { return t().edSerie().Text(); }},
      {24, 76, [&] { return FormataPeso(m.PesoPagina); }},
      {24, 97, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {24, 116, [&] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
      {26, 86, [&] { return t().CheckBox2().Checked() ? t().edtRemetente().Text() : remetente; }},
      {27, 86, [&] { return diversos_ou(consignatario); }},
      {28, 86, [&] { return t().CheckBox2().Checked() ? t().edtEmbarcador().Text() : embarcador; }},
      {29, 29, [&] { return relatorio.AsString("MEIO_TRANSPORTE"); }},
      {29, 86, [&] { return diversos_ou(relatorio.AsString("DESTINO")); }},
      {30, 30, [&] { return rtl::TimeToStr(t().AdrockDateTimeEdit3().Value()); }},
      {30, 86, [&] { return relatorio.AsString("NUMERO_LACRE"); }},
      {31, 61, [&] { return rtl::FormatFloat("00", t().edVias().Value()); }},
      {34, 76, [&] { return data.Dia; }, kNormal},
      {34, 86, [&] { return data.Mes; }, kNormal},
      {34, 126, [&] { return data.Ano2; }, kNormal},
  };

  m.ImprimeItens(relatorio, TLinhaItem{9, 76, 97, 110}, [&] { t().VerificaDiversos(); });

  ImprimeSeparador(m, t().Memo1().LinesCount() > 0, 9, 73);
  // At most three pieces fit the form; the rest of a longer observation is not printed.
  for (const std::string& pedaco : Pedacos(rtl::Trim(t().Memo1().Text()), 126, 3)) {
    m.TestaBanda();
    m.ImpF(m.Linha, 9, t().RetiraQuebraLinha(rtl::Trim(pedaco)));
    m.AvancaLinha();
  }
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
