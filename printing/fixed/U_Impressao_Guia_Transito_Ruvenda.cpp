// Transit guide of the Ruvenda plant, from the report query as the host opened it, on RDprint2
// set to 68 lines at 8 lines per inch. The items are counted in volumes; the observation is the
// memo's text with the first order's own observation for the time of the print.

#include "platform/rtl/format.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/GuiaTransito.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

void ImprimeGuiaTransitoRuvenda(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  // Every footer prints the plant's registration number: without it no guide.
  const std::string sif = SifDaPlanta(rtl::kSifRuvenda);
  print::IImpressoraTexto& impressora = t().RDprint2();
  impressora.SetTamanhoQteLinhas(68);
  impressora.SetTamanhoQteLPP(print::TLPP::Oito);
  impressora.SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  TMoldura m(impressora, TPlano{19, 19, 0, std::nullopt});

  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();
  const std::string consignatario = EditOuCampo(t().edit_consignatario(), relatorio, "CONSIGNATARIO");
  const std::string remetente = EditOuCampo(t().edit_remetente(), relatorio, "REMETENTE");
  const std::string embarcador = EditOuCampo(t().edit_embarcador(), relatorio, "EMBARCADOR");
  TMemoPreservado memo(t().Memo1(), true);
  AcrescentaObservacao(t().Memo1(), t().Memo1().Text(), relatorio.AsString("OBSERVACAO_CERTIFICADO"));
  const double emissao = t().edit_data_emissao().Value();
  const TDataRodape data = DataRodape(emissao > 0 ? emissao : DataFaturamento(relatorio));

  auto diversos_ou = [&](std::string valor) { return t().Diversos ? std::string("DIVERSOS") : valor; };
  const print::TFontes comp20{print::TFonte::comp20};
  m.Rodape = {
      {39, 19, [&] { return relatorio.AsString("NOTAS"); }},
      {39, 56, [&] { return t().edSerie().Text(); }},
      {39, 73, [&] { return FormataPeso(m.PesoPagina); }},
      {39, 95, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {42, 23, [&] { return relatorio.AsString("PONTO_EMBARQUE"); }, comp20},
      {42, 84, [&] { return remetente; }, comp20},
      {44, 23, [] { return std::string("RUVENDA"); }, comp20},
      {44, 88, [&] { return diversos_ou(consignatario); }, comp20},
      {46, 33, [&] { return "S.I.F.: " + sif; }, comp20},
      {46, 88, [&] { return embarcador; }, comp20},
      {48, 26, [&] { return relatorio.AsString("MEIO_TRANSPORTE"); }, comp20},
      {48, 84, [&] { return diversos_ou(relatorio.AsString("DESTINO")); }, comp20},
      {50, 23, [&] { return HoraLacre(t().AdrockDateTimeEdit3().Value()); }, comp20},
      {50, 84,
       [&] {
         const std::string lacre = relatorio.AsString("NUMERO_LACRE");
         return lacre.empty() ? lacre : lacre + " / S.I.F " + relatorio.AsString("SIF");
       },
       comp20},
      {51, 71, [&] { return rtl::FormatFloat("00", t().edVias().Value()); }},
      {54, 66, [&] { return Copia(relatorio.AsString("CIDADE"), 0, 20); }},
      {54, 97, [&] { return data.Dia; }},
      {54, 107, [&] { return data.Mes; }},
      {54, 127, [&] { return data.Ano4; }},
  };

  m.ImprimeItens(relatorio, TLinhaItem{4, 73, 95, 115, 9, "DESCRICAO", "PESO", "NUMERO_VOLUMES", "EMBALAGEM"},
                 [&] { t().VerificaDiversos(); });
  ImprimeSeparador(m, t().Memo1().LinesCount() > 0, 2, 78);
  ImprimeLinhasMemo(m, t().Memo1(), {19, 4, kComp17, 8, kComp17, LinhaJustificada(74)});
  m.ImprimeRodape();
  // The next print from the screen decides DIVERSOS again.
  t().Diversos = false;
  t().DiversosVerificado = false;
  memo.Restaura();
}

}  // namespace orv::printing::fixed
