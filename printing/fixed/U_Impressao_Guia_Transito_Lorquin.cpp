// Transit guide of the Lorquin plant, on RDprint2, from the product-grouped guide statement
// (the report query keeps it). Each full page carries the observation block at the bottom of
// its band; on the last page the block follows the items and the band is filled with "X".

#include <cmath>

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

namespace {

constexpr int kLargura = 126;
constexpr int kLinhas = 15;

// A line of "*", then "Obs:" and the trimmed Memo1 text.
std::string TextoObservacao(TF_CertificadoInspecao& tela) {
  return framework::ReplicaTexto("*", kLargura) + "Obs:" + rtl::Trim(tela.Memo1().Text());
}

}  // namespace

void ImprimeGuiaTransitoLorquin(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  TMoldura m(t().RDprint2(), TPlano{12, kLinhas, 0, std::nullopt});
  const std::string memo = rtl::Trim(t().Memo1().Text());
  std::string observacao = TextoObservacao(t());
  const int linhas_observacao =
      memo.empty() ? 0 : static_cast<int>(std::ceil(Comprimento(observacao) / static_cast<double>(kLargura)));
  IConsulta& relatorio = t().Q_RelatorioFrig();
  AbreRelatorioGuia(relatorio);
  relatorio.First();

  const std::string consignatario = EditOuCampo(t().edit_consignatario(), relatorio, "CONSIGNATARIO");
  const double emissao = t().edit_data_emissao().Value();
  const TDataRodape data = DataRodape(emissao > 0 ? emissao : rtl::Date(ui::Application().GetClock()));
  const TRemetenteEmbarcador partes = RegraCorvelina(
      relatorio.AsString("REMETENTE"), EditOuCampo(t().edit_remetente(), relatorio, "REMETENTE"),
      EditOuCampo(t().edit_embarcador(), relatorio, "EMBARCADOR"));

  auto campo = [&relatorio](const char* nome) {
    return [&relatorio, nome] { return relatorio.AsString(nome); };
  };
  // The transfer-breakdown edit's text while CheckBox2 is ticked (blank included), else valor.
  auto desdobramento = [t](IEdit& (TF_CertificadoInspecao::*edit)(), std::function<std::string()> valor) {
    return [t, edit, valor] { return t().CheckBox2().Checked() ? (t().*edit)().Text() : valor(); };
  };
  auto fixo = [](std::string texto) { return [texto] { return texto; }; };
  auto sif = [&relatorio] { return relatorio.AsString("SIF"); };
  auto diversos = [t] { return t().Diversos; };
  m.Rodape = {
      {27, 18, campo("NOTAS")},
      {27, 58, [t] { return t().edSerie().Text(); }},
      {27, 76, [&m] { return FormataPeso(m.PesoPagina); }},
      {27, 96, [&m] { return FormataQuantidade(m.QuantidadePagina, 9); }},
      {27, 122, [t] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
      {29, 28, desdobramento(&TF_CertificadoInspecao::edtPontoEmbarque, campo("PONTO_EMBARQUE"))},
      {29, 84, desdobramento(&TF_CertificadoInspecao::edtRemetente, fixo(partes.Remetente))},
      {31, 28, fixo("CARIMBO OFICIAL")},
      {31, 84, [t, consignatario] { return t().Diversos ? std::string("DIVERSOS") : consignatario; }},
      {32, 35,
       desdobramento(&TF_CertificadoInspecao::edtEstabelecimentoOrigem,
                     [&relatorio, sif] {
                       const std::string origem = relatorio.AsString("ESTABELECIMENTO_ORIGEM");
                       return origem.empty() ? "S.I.F " + sif() : origem;
                     })},
      {32, 86, desdobramento(&TF_CertificadoInspecao::edtEmbarcador, fixo(partes.Embarcador))},
      {34, 33, campo("MEIO_TRANSPORTE")},
      // DIVERSOS stands two columns right of where a destination prints.
      {34, 86, fixo("DIVERSOS"), kComp17, diversos},
      {34, 84, campo("DESTINO"), kComp17, [diversos] { return !diversos(); }},
      {35, 35, [t] { return rtl::TimeToStr(t().AdrockDateTimeEdit3().Value()); }},
      {35, 84, [&relatorio, sif] { return relatorio.AsString("NUMERO_LACRE") + " / S.I.F " + sif(); }},
      {37, 74, [t] { return rtl::FormatFloat("00", t().edVias().Value()); }, kComp17,
       [t] { return t().edVias().Value() > 0; }},
      {39, 72, campo("CIDADE")},
      {39, 98, fixo(data.Dia), kNormal},
      {39, 110, fixo(data.Mes), kNormal},
      {39, 128, fixo(data.Ano4), kNormal},
  };

  // One observation line at the current line: the text's next 126 characters, "X" after its end.
  auto linha_observacao = [&] {
    m.ImpF(m.Linha, 5, t().RetiraQuebraLinha(LinhaPreenchida(observacao, kLargura)));
    m.AvancaLinha();
  };
  m.ImprimeItens(relatorio, TLinhaItem{5, 76, 96, 115, 9}, [&] {
    // The block takes the band's last lines, so that each full page carries it.
    if (linhas_observacao > 0 && linhas_observacao == kLinhas - m.LinhasUsadas()) {
      while (Comprimento(observacao) > 1) linha_observacao();
      observacao = TextoObservacao(t());
    }
    t().VerificaDiversos();
  });
  if (memo.empty() && m.LinhasUsadas() < kLinhas && !m.NaLinhaInicial()) {
    m.ImpF(m.Linha, 5, framework::ReplicaCaractere('*', 74), kNormal);
    m.AvancaLinha();
  }
  while (Comprimento(memo) >= 2 && m.LinhasUsadas() < kLinhas) linha_observacao();
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
