// Transit guide of the Trevano plant, from the report query as the host opened it, on
// RDprint2. The transfer breakdown's edits replace their values only when they hold a text;
// the observation is the memo's text with the first order's own observation for the time of
// the print.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/GuiaTransito.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

void ImprimeGuiaTransitoTrevano(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  // The brand line prints the plant's registration number unless the breakdown gives a brand:
  // then the guide needs it, and without it there is no guide.
  const bool marca_desdobrada = t().CheckBox2().Checked() && !t().edtMarca().Text().empty();
  const std::string sif = marca_desdobrada ? std::string() : SifDaPlanta(rtl::kSifTrevano);
  t().RDprint2().SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  TMoldura m(t().RDprint2(), TPlano{14, 10, 0, std::nullopt});
  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  TMemoPreservado memo(t().Memo1(), false);
  AcrescentaObservacao(t().Memo1(), rtl::Trim(t().Memo1().Text()), relatorio.AsString("OBSERVACAO_CERTIFICADO"));
  const TDataRodape data = DataRodape(DataFaturamento(relatorio));

  // The breakdown edit's text when the breakdown is on and the edit holds one, else the value.
  auto desdobramento = [&](const IEdit& edit, std::string valor) {
    const std::string texto = edit.Text();
    return t().CheckBox2().Checked() && !texto.empty() ? texto : valor;
  };
  auto diversos_ou = [&](std::string valor) { return t().Diversos ? std::string("DIVERSOS") : valor; };
  m.Rodape = {
      {24, 25, [&] { return relatorio.AsString("NOTAS"); }},
      {24, 52, [&] { return t().edSerie().Text(); }},
      {24, 70, [&] { return FormataPeso(m.PesoPagina); }},
      {24, 90, [&] { return FormataQuantidade(m.QuantidadePagina, 9); }},
      {24, 110, [&] { return "Temp.: " + t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
      {27, 31,
       [&] {
         return Copia(desdobramento(t().edtPontoEmbarque(), relatorio.AsString("PONTO_EMBARQUE")),
                      0, 21);
       }},
      {27, 90, [&] { return desdobramento(t().edtRemetente(), relatorio.AsString("REMETENTE")); }},
      {28, 25, [&] { return desdobramento(t().edtMarca(), "TREVANO - S.I.F.: " + sif); }},
      {28, 90, [&] { return diversos_ou(consignatario); }},
      {29, 35,
       [&] {
         return desdobramento(t().edtEstabelecimentoOrigem(),
                              relatorio.AsString("ESTABELECIMENTO_ORIGEM"));
       }},
      {29, 90, [&] { return desdobramento(t().edtEmbarcador(), relatorio.AsString("EMBARCADOR")); }},
      {30, 50, [&] { return relatorio.AsString("PLACA_VEICULO"); }},
      {30, 90, [&] { return diversos_ou(relatorio.AsString("DESTINO")); }},
      {31, 39, [&] { return HoraLacre(t().AdrockDateTimeEdit3().Value()); }},
      {31, 90, [&] { return relatorio.AsString("NUMERO_LACRE") + " / S.I.F " + relatorio.AsString("SIF"); }},
      {32, 80, [&] { return t().edVias().Text(); }},
      {35, 33, [&] { return framework::AlinhaDireita(t().Q_Empresa().AsString("CIDADE"), 30); }, kNormal},
      {35, 88, [&] { return data.Dia; }, kNormal},
      {35, 99, [&] { return data.Mes; }, kNormal},
      {35, 126, [&] { return data.Ano2; }, kNormal},
  };

  m.ImprimeItens(relatorio, TLinhaItem{6, 70, 90, 110, 9}, [&] { t().VerificaDiversos(); });
  ImprimeSeparador(m, t().Memo1().LinesCount() > 0, 6, 74);
  auto primeiros_72 = [](int, const std::string& linha) -> std::optional<std::string> {
    return " " + Copia(linha, 0, 72);
  };
  ImprimeLinhasMemo(m, t().Memo1(), {10, 6, kComp17, 12, kComp17, primeiros_72});
  m.ImprimeRodape();
  memo.Restaura();
}

}  // namespace orv::printing::fixed
