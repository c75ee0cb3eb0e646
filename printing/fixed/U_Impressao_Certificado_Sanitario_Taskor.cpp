// Sanitary certificate of the Taskor plant, printed from the report query as the host opened it
// on RDprint1, whose page this layout sets (44 lines of 94 columns, 10 characters per inch; it
// stays so for later prints from the screen). Most values go in the default font; the page
// totals are kept but the form has no place for them.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/fixed/Consultas.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

void ImprimeCertificadoSanitarioTaskor(TF_CertificadoInspecao** tela) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  print::IImpressoraTexto& imp = t().RDprint1();
  imp.SetTamanhoQteLinhas(44);
  imp.SetTamanhoQteColunas(94);
  imp.SetFonteTamanhoPadrao(print::TFonteTamanho::S10cpp);
  // The mark goes on the line after the last item.
  TMoldura m(imp, TPlano{12, 10, 0, TMarca{4, kPadrao, "CONTINUA...", 1}});
  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();

  const double emissao = t().edit_data_emissao().Value();
  const TDataRodape data = DataRodape(emissao > 0 ? emissao : DataFaturamento(relatorio));
  const std::string observacao =
      rtl::Trim(t().Memo1().Text() + " " + t().Q_Pedidos().AsString("OBSERVACAO_CERTIFICADO"));
  const std::string remetente = EditOuCampo(t().edit_remetente(), relatorio, "REMETENTE");
  const std::string consignatario = EditOuCampo(t().edit_consignatario(), relatorio, "CONSIGNATARIO");
  auto campo = [&relatorio](const char* nome) {
    return [&relatorio, nome] { return relatorio.AsString(nome); };
  };
  auto diversos_ou = [t](std::function<std::string()> valor) {
    return [t, valor] { return t().Diversos ? std::string("DIVERSOS") : valor(); };
  };
  auto fixo = [](std::string texto) { return [texto] { return texto; }; };
  m.Rodape = {
      {24, 12, campo("NOTAS"), kPadrao},
      {24, 45, [t] { return t().edSerie().Text(); }, kPadrao},
      {24, 75, [t] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); }, kPadrao},
      {26, 18, fixo(remetente), kPadrao},
      {26, 56, diversos_ou(fixo(consignatario)), kPadrao},
      {27, 17, [&relatorio] { return "TASKOR - SIF " + relatorio.AsString("SIF"); }, kPadrao},
      {28, 23, fixo("TASKOR"), kPadrao},
      {28, 56, [t] { return t().Q_Empresa().AsString("NOME_EMPRESA"); }, kPadrao},
      {29, 18, campo("PLACA_VEICULO"), kPadrao},
      {29, 53, diversos_ou(campo("DESTINO")), kPadrao},
      {30, 24, [t] { return HoraLacre(t().AdrockDateTimeEdit3().Value()); }, kPadrao},
      {31, 13, campo("NUMERO_LACRE"), kPadrao},
      {32, 55, [t] { return t().edVias().Text(); }, kPadrao, [t] { return t().edVias().Value() > 0; }},
      {34, 47, [&relatorio] { return Copia(relatorio.AsString("PONTO_EMBARQUE"), 0, 21); }, kComp17},
      {34, 66, fixo(data.Dia), kPadrao},
      {34, 71, fixo(data.Mes), kPadrao},
      {34, 89, fixo(data.Ano2), kPadrao},
  };

  TLinhaItem item{4, 55, 66, 78, 7};
  item.LarguraPeso = 10;
  item.TamanhoDescricao = 50;
  item.FontesValores = kPadrao;
  m.ImprimeItens(relatorio, item, [t] { t().VerificaDiversos(); });
  ImprimeSeparador(m, !observacao.empty(), 3, 90, kPadrao);
  ImprimePedacos(m, t(), PedacosAcima(observacao, 86, {1, 86, 173}), 4, kPadrao);
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
