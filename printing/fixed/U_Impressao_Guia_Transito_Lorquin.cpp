// Transit guide of the Lorquin plant, on RDprint2, from the product-grouped guide statement
// (the report query keeps it). Each full page carries the observation block at the bottom of
// its band; on the last page the block follows the items and the band is filled with "X".

#include <cmath>

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "printing/fixed/CertificadoLorquin.h"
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

  m.Rodape = RodapeGuia(m, tela,
                        {.Remetente = [&] { return partes.Remetente; },
                         .Consignatario = [&] { return consignatario; },
                         .Embarcador = [&] { return partes.Embarcador; },
                         .Desdobramento = true,
                         .ViasSempre = false,
                         .ComCidade = true,
                         .Data = [&] { return data; }});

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
  if (memo.empty()) ImprimeSeparador(m, false, 5, 74);
  while (Comprimento(memo) >= 2 && m.LinhasUsadas() < kLinhas) linha_observacao();
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
