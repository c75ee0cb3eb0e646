// Sanitary certificate and transit guide of the Dovrel plant; the consignee printed with at
// most 34 characters.

#include "printing/lots/Layouts.h"
#include "printing/lots/Lotes.h"

namespace orv::printing::lots {

namespace {

TLayoutLotes Layout(TPlanoLotes plano) {
  return {.Planos = {plano},
          .Consignatario = TConsignatarioInicial::Edit,
          .CorteConsignatarioRodape = 34,
          .PartesDaPrimeiraLinha = true,
          .ViasSoPositivas = true,
          .Cidade = TCidade::RelatorioVirgula24,
          .Data = TDataRodape::Emissao};
}

const TLayoutLotes kCertificado = [] {
  TLayoutLotes l = Layout({.LinhaInicial = 12, .Banda = 11, .LarguraObservacao = 130, .Item = {7, 75, 95, 120},
                           .ColunaMarca = 125, .Antes = 1, .Depois = 1,
                           .Rodape = {.Notas = P(0, 25), .Serie = P(0, 55), .Peso = P(0, 75), .Quantidade = P(0, 95),
                                      .Temperatura = P(0, 120), .PontoEmbarque = P(2, 25), .Marca = P(3, 23),
                                      .EstabelecimentoOrigem = P(4, 32), .Veiculo = P(5, 25), .HoraLacre = P(6, 32),
                                      .NumeroLacre = P(6, 87), .Remetente = P(2, 87), .Consignatario = P(3, 89),
                                      .Embarcador = P(4, 88), .Destino = P(5, 84), .Vias = P(7, 64),
                                      .Dia = P(10, 87), .Mes = P(10, 95), .Ano = P(10, 132)}});
  l.PrimeiraLinhaTipo = "SELECT /*PRG#8992*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ";
  l.CorteConsignatario = 34;
  l.Observacao = TObservacao::ComEspaco;
  return l;
}();

const TLayoutLotes kGuia = [] {
  TLayoutLotes l = Layout({.LinhaInicial = 12, .Banda = 12, .LarguraObservacao = 125, .Item = {13, 75, 95, 119},
                           .ColunaMarca = 125,
                           .Rodape = {.Notas = P(0, 33), .Serie = P(0, 64), .Peso = P(0, 75), .Quantidade = P(0, 95),
                                      .Temperatura = P(0, 119), .PontoEmbarque = P(1, 36), .Marca = P(2, 34),
                                      .EstabelecimentoOrigem = P(3, 44), .Veiculo = P(4, 36), .HoraLacre = P(5, 45),
                                      .NumeroLacre = P(5, 101), .Remetente = P(1, 100), .Consignatario = P(2, 104),
                                      .Embarcador = P(3, 102), .Destino = P(4, 97), .Vias = P(6, 87),
                                      .Cidade = P(9, 38), .Dia = P(9, 84), .Mes = P(9, 95), .Ano = P(9, 132)}});
  // The form's brand field: the transfer's brand four columns left of the row's.
  l.AjustaRodape = [](TRodape& r, const TImpressaoLotes& p, const TPlanoLotes&) {
    if (p.Tela().CheckBox2().Checked()) r.Marca.Posicao->Coluna = 30;
  };
  return l;
}();

}  // namespace

void ImprimeCertificadoSanitarioDovrel(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kCertificado); }
void ImprimeGuiaTransitoDovrel(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kGuia); }

}  // namespace orv::printing::lots
