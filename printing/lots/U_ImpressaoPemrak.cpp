// Sanitary certificate and transit guide of the Pemrak plant; the guide prints on the 9-line
// form or, when the host asks for it (FormularioEstendido), on the extended one.

#include "printing/lots/Layouts.h"
#include "printing/lots/Lotes.h"

namespace orv::printing::lots {

namespace {

constexpr TColunasItem kItemGuia{8, 70, 90, 110};

// The 9-line form: the shipper of the row the footer belongs to, and on the vehicle line
// "RODOVIARIO" with the first row's shipper.
void AjustaGuia9Linhas(TRodape& r, const TImpressaoLotes& p, const TPlanoLotes&) {
  TF_CertificadoInspecao& t = p.Tela();
  if (!t.CheckBox2().Checked()) r.Embarcador.Texto = p.Relatorio().AsString("EMBARCADOR");
  r.Veiculo.Texto = "RODOVIARIO";
  r.Outros.push_back({P(5, 55), p.Inicio.Embarcador});
}

TLayoutLotes Layout(std::vector<TPlanoLotes> planos) {
  return {.Planos = std::move(planos),
          .Consignatario = TConsignatarioInicial::Edit,
          .PartesDaPrimeiraLinha = true,
          .ViasSoPositivas = true,
          .Cidade = TCidade::RelatorioVirgula24,
          .Data = TDataRodape::Emissao};
}

const TLayoutLotes kCertificado = [] {
  TLayoutLotes l = Layout({{.LinhaInicial = 14, .Banda = 10, .LarguraObservacao = 132, .Item = {5, 78, 95, 111},
                            .ColunaMarca = 125, .Depois = 1,
                            .Rodape = {.Notas = P(0, 20), .Serie = P(0, 54), .Peso = P(0, 78), .Quantidade = P(0, 95),
                                       .Temperatura = P(0, 111), .PontoEmbarque = P(2, 25), .Marca = P(3, 24),
                                       .EstabelecimentoOrigem = P(4, 28), .Veiculo = P(5, 25),
                                       .HoraLacre = P(6, 29), .NumeroLacre = P(6, 93), .Remetente = P(2, 93),
                                       .Consignatario = P(3, 94), .Embarcador = P(4, 93), .Destino = P(5, 92),
                                       .Vias = P(7, 61), .Dia = P(9, 95), .Mes = P(9, 105), .Ano = P(9, 134)}}});
  l.PrimeiraLinhaTipo = "SELECT /*PRG#8936*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ";
  l.Observacao = TObservacao::ComEspaco;
  return l;
}();

const TPlanoLotes kGuia9Linhas{
    .LinhaInicial = 15, .Banda = 9, .LarguraObservacao = 128, .Item = kItemGuia, .ColunaMarca = 125, .Antes = 1,
    .Depois = 1,
    .Rodape = {.Notas = P(0, 25), .Serie = P(0, 57), .Peso = P(0, 70), .Quantidade = P(0, 90), .Temperatura = P(0, 110),
               .PontoEmbarque = P(2, 32), .Marca = P(3, 30), .EstabelecimentoOrigem = P(4, 37), .Veiculo = P(5, 30),
               .HoraLacre = P(6, 39), .NumeroLacre = P(6, 92), .Remetente = P(2, 92), .Consignatario = P(3, 97),
               .Embarcador = P(4, 95), .Destino = P(5, 90), .Vias = P(8, 78), .Cidade = P(10, 50), .Dia = P(10, 95),
               .Mes = P(10, 108), .Ano = P(10, 134)}};

const TPlanoLotes kGuiaEstendida{
    .LinhaInicial = 16, .Banda = 12, .LarguraObservacao = 128, .Item = {8, 70, 90, 114}, .ColunaMarca = 125,
    .Antes = 1, .Depois = 1,
    .Rodape = {.Notas = P(0, 32), .Serie = P(0, 63), .Peso = P(0, 70), .Quantidade = P(0, 90), .Temperatura = P(0, 114),
               .PontoEmbarque = P(2, 27), .Marca = P(4, 26), .EstabelecimentoOrigem = P(6, 35), .Veiculo = P(8, 28),
               .HoraLacre = P(10, 36), .NumeroLacre = P(10, 100), .Remetente = P(2, 98), .Consignatario = P(4, 103),
               .Embarcador = P(6, 102), .Destino = P(8, 97), .Vias = P(12, 75), .Cidade = P(20, 50),
               .Dia = P(20, 92), .Mes = P(20, 103), .Ano = P(20, 134)}};

const TLayoutLotes kGuia = [] {
  TLayoutLotes l = Layout({kGuia9Linhas, kGuiaEstendida});
  l.EscolhePlano = [](const TF_CertificadoInspecao& t, int) -> std::size_t { return t.LayoutAlternativo != 0; };
  l.AjustaRodape = [](TRodape& r, const TImpressaoLotes& p, const TPlanoLotes& plano) {
    if (plano.Banda == kGuia9Linhas.Banda) AjustaGuia9Linhas(r, p, plano);
  };
  return l;
}();

}  // namespace

void ImprimeCertificadoSanitarioPemrak(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kCertificado); }
void ImprimeGuiaTransitoPemrak(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kGuia); }

}  // namespace orv::printing::lots
