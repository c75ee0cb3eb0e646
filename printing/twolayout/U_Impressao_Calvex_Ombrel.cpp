// Sanitary certificate and transit guide of the Calvex firm's Ombrel plant: one item band and
// one footer line plan for the four page plans.

#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

namespace {

// direita: the column of sender, consignee, shipper, destination and seal number.
TPlanoPagina Plano(int direita, int placas, int cidade) {
  return {.Banda = {17, 12, 0},
          .Item = {8, 85, 106, 130},
          .Rodape = {.Notas = {29, 30}, .Serie = {29, 60}, .Peso = {29, 85}, .Quantidade = {29, 106},
                     .Temperatura = {29, 132}, .PontoEmbarque = {33, 37}, .Remetente = {33, direita},
                     .Marca = {35, 37}, .Consignatario = {35, direita}, .EstabelecimentoOrigem = {37, 40},
                     .Embarcador = {37, direita}, .Placas = {39, placas}, .Destino = {39, direita},
                     .HoraLacre = {41, 49}, .NumeroLacre = {41, direita}, .Vias = {43, 85}, .Cidade = {47, cidade},
                     .Dia = {47, 101}, .Mes = {47, 117}, .Ano = {47, 150}}};
}

const TLayout kCertificado{
    .Documento = TDocumento::Certificado,
    .Comestivel = Plano(106, 34, 64),
    .NaoComestivel = Plano(106, 34, 62),
    .SemData = TSemDataEmissao::Hoje,
    .CampoPlacas = "PLACA_VEICULO",
    .SegundaLinhaLote = kSegundaLinhaLoteCalvex,
};

const TLayout kGuia{
    .Documento = TDocumento::Guia,
    .Comestivel = Plano(107, 34, 64),
    .NaoComestivel = Plano(107, 37, 64),
    .SemData = TSemDataEmissao::Hoje,
    .CampoPlacas = "PLACA_VEICULO",
    .AjustaRodape = AnoFinalComestivel148,
};

}  // namespace

void ImprimeCertificadoSanitarioCalvexOmbrel(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kCertificado); }
void ImprimeGuiaTransitoCalvexOmbrel(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kGuia); }

}  // namespace orv::printing::twolayout
