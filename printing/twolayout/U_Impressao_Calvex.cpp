// Sanitary certificate and transit guide of the Calvex plant.

#include "printing/twolayout/Calvex.h"
#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

TPlanoPagina PlanoCertificadoCalvexComestivel() {
  return {.Banda = {16, 18, 0},
          .Item = {8, 80, 103, 122},
          .Rodape = {.Notas = {35, 30}, .Serie = {35, 60}, .Peso = {35, 80}, .Quantidade = {35, 103},
                     .Temperatura = {35, 122}, .PontoEmbarque = {37, 37}, .Remetente = {37, 106}, .Marca = {39, 37},
                     .Consignatario = {39, 106}, .EstabelecimentoOrigem = {41, 49}, .Embarcador = {41, 106},
                     .Placas = {43, 36}, .Destino = {43, 106}, .HoraLacre = {45, 49}, .NumeroLacre = {45, 106},
                     .Vias = {47, 99}, .Cidade = {50, 64}, .Dia = {50, 101}, .Mes = {50, 115}, .Ano = {50, 150}}};
}

TPlanoPagina PlanoCertificadoCalvexNaoComestivel() {
  return {.Banda = {19, 14, 0},
          .Item = {8, 78, 100, 119},
          .Rodape = {.Notas = {34, 30}, .Serie = {34, 60}, .Peso = {34, 78}, .Quantidade = {34, 100},
                     .Temperatura = {34, 120}, .PontoEmbarque = {36, 37}, .Remetente = {36, 106}, .Marca = {38, 37},
                     .Consignatario = {38, 106}, .EstabelecimentoOrigem = {40, 49}, .Embarcador = {40, 106},
                     .Placas = {42, 36}, .Destino = {42, 106}, .HoraLacre = {45, 49}, .NumeroLacre = {45, 106},
                     .Vias = {47, 95}, .Cidade = {49, 62}, .Dia = {49, 101}, .Mes = {49, 115}, .Ano = {49, 150}}};
}

namespace {

const TLayout kCertificado{
    .Documento = TDocumento::Certificado,
    .Comestivel = PlanoCertificadoCalvexComestivel(),
    .NaoComestivel = PlanoCertificadoCalvexNaoComestivel(),
    .SegundaLinhaLote = kSegundaLinhaLoteCalvex,
};

const TLayout kGuia{
    .Documento = TDocumento::Guia,
    .Comestivel = {.Banda = {17, 18, 0},
                   .Item = {8, 80, 103, 122},
                   .Rodape = {.Notas = {36, 30}, .Serie = {36, 60}, .Peso = {36, 80}, .Quantidade = {36, 103},
                              .Temperatura = {36, 122}, .PontoEmbarque = {38, 37}, .Remetente = {38, 107},
                              .Marca = {40, 37}, .Consignatario = {40, 107}, .EstabelecimentoOrigem = {42, 49},
                              .Embarcador = {42, 107}, .Placas = {44, 37}, .Destino = {44, 107},
                              .HoraLacre = {47, 49}, .NumeroLacre = {47, 107}, .Vias = {49, 104},
                              .Cidade = {51, 64}, .Dia = {51, 101}, .Mes = {51, 115}, .Ano = {51, 150}}},
    .NaoComestivel = {.Banda = {17, 17, 0},
                      .Item = {8, 80, 103, 122},
                      .Rodape = {.Notas = {35, 30}, .Serie = {35, 60}, .Peso = {35, 80}, .Quantidade = {35, 103},
                                 .Temperatura = {35, 122}, .PontoEmbarque = {37, 37}, .Remetente = {37, 107},
                                 .Marca = {39, 37}, .Consignatario = {39, 107}, .EstabelecimentoOrigem = {42, 49},
                                 .Embarcador = {42, 107}, .Placas = {44, 36}, .Destino = {44, 107},
                                 .HoraLacre = {46, 49}, .NumeroLacre = {46, 107}, .Vias = {48, 104},
                                 .Cidade = {50, 64}, .Dia = {50, 101}, .Mes = {50, 115}, .Ano = {50, 150}}},
    .SemData = TSemDataEmissao::Hoje,
    .AjustaRodape = AnoFinalComestivel148,
};

}  // namespace

void ImprimeCertificadoSanitarioCalvex(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kCertificado); }
void ImprimeGuiaTransitoCalvex(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kGuia); }

}  // namespace orv::printing::twolayout
