// Sanitary certificate and transit guide of the Pintok firm.

#include "printing/lots/Layouts.h"
#include "printing/lots/Lotes.h"

namespace orv::printing::lots {

namespace {

// The certificate's plan with the band from line 12, for inedible products (kinds other than 1).
TPlanoLotes PlanoCertificadoOutros(int antes) {
  return {.LinhaInicial = 12, .Banda = 12, .LarguraObservacao = 132, .Item = {4, 76, 96, 113}, .ColunaMarca = 124,
          .Antes = antes,
          .Rodape = {.Notas = P(0, 22), .Serie = P(0, 55), .Peso = P(0, 76), .Quantidade = P(0, 96),
                     .Temperatura = P(0, 113), .HoraLacre = P(6, 33), .NumeroLacre = P(6, 89), .Remetente = P(2, 89),
                     .Consignatario = P(3, 89), .Embarcador = P(4, 89), .Destino = P(5, 89), .Dia = P(10, 75),
                     .Mes = P(10, 103), .Ano = P(10, 121)}};
}

const TLayoutLotes kCertificado{
    .PrimeiraLinhaTipo = "SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    .Planos = {{.LinhaInicial = 15, .Banda = 10, .LarguraObservacao = 132, .Item = {4, 72, 92, 109},
                .ColunaMarca = 124,
                .Rodape = {.Notas = P(0, 22), .Serie = P(0, 55), .Peso = P(0, 72), .Quantidade = P(0, 92),
                           .Temperatura = P(0, 109), .PontoEmbarque = P(2, 33), .Marca = P(3, 33),
                           .EstabelecimentoOrigem = P(4, 33), .Veiculo = P(5, 33), .HoraLacre = P(6, 33),
                           .NumeroLacre = P(6, 89), .Remetente = P(2, 89), .Consignatario = P(3, 89),
                           .Embarcador = P(4, 89), .Destino = P(5, 89), .Vias = P(8, 71), .Cidade = P(10, 62),
                           .Dia = P(10, 94), .Mes = P(10, 107), .Ano = P(10, 130)}},
               PlanoCertificadoOutros(1), PlanoCertificadoOutros(0)},
    // Edible products (1), inedible (0, the footer one line lower), any other kind.
    .EscolhePlano = [](const TF_CertificadoInspecao&, int tipo) -> std::size_t { return tipo == 1 ? 0 : tipo == 0 ? 1 : 2; },
    .ReabreSIF = true,
};

const TLayoutLotes kGuia{
    .PrimeiraLinhaTipo = "SELECT /*PRG#8637*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    .Planos = {{.LinhaInicial = 15, .Banda = 10, .LarguraObservacao = 132, .Item = {5, 77, 97, 114},
                .ColunaMarca = 125, .Antes = 1,
                .Rodape = {.Notas = P(0, 20), .Serie = P(0, 53), .Peso = P(0, 77), .Quantidade = P(0, 97),
                           .Temperatura = P(0, 114), .PontoEmbarque = P(2, 34), .Marca = P(3, 34),
                           .EstabelecimentoOrigem = P(4, 34), .Veiculo = P(5, 34), .HoraLacre = P(6, 34),
                           .NumeroLacre = P(6, 90), .Remetente = P(2, 90), .Consignatario = P(3, 90),
                           .Embarcador = P(4, 90), .Destino = P(5, 90), .Vias = P(8, 70), .Dia = P(10, 95),
                           .Mes = P(10, 108), .Ano = P(10, 131)}}},
    .ReabreSIF = true,
};

}  // namespace

void ImprimeCertificadoSanitarioPintok(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kCertificado); }
void ImprimeGuiaTransitoPintok(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kGuia); }

}  // namespace orv::printing::lots
