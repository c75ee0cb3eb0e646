// Sanitary certificate of the Quiloz plant: columns shifted by 4, the memo joined as typed, a
// fixed shipper for two companies in the inedible plan, and today's date on the copy of the
// place-and-date line used without IMPRIME_DADOS_CERTIFICADO.

#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

namespace {

std::string EmbarcadorInicial(TF_CertificadoInspecao& tela, bool comestivel, const std::string& regra) {
  if (comestivel) return regra;
  const double empresa = tela.Q_RelatorioFrig().AsFloat("CODIGO_EMPRESA");
  return empresa == 2 ? "FRIGORIFICO BRESCAL S/A" : empresa == 6 ? "IND. COM. ALIM. TEMBRA LTDA" : regra;
}

void AjustaRodape(TRodape& r, const TSituacaoRodape& s) {
  if (!s.ImprimeDados) PoeData(r, Hoje());
}

const TLayout kCertificado{
    .Documento = TDocumento::Certificado,
    .Comestivel = {.Banda = {18, 16, 4},
                   .Item = {8, 80, 103, 122},
                   .Rodape = {.Notas = {35, 30}, .Serie = {35, 60}, .Peso = {35, 80}, .Quantidade = {35, 103},
                              .Temperatura = {35, 122}, .PontoEmbarque = {37, 37}, .Remetente = {37, 106},
                              .Marca = {39, 37}, .Consignatario = {39, 106}, .EstabelecimentoOrigem = {41, 49},
                              .Embarcador = {41, 106}, .Placas = {43, 36}, .Destino = {43, 106},
                              .HoraLacre = {45, 49}, .NumeroLacre = {45, 106}, .Vias = {47, 99},
                              .Cidade = {49, 53}, .Dia = {49, 92}, .Mes = {49, 108}, .Ano = {49, 142}}},
    .NaoComestivel = {.Banda = {18, 14, 4},
                      .Item = {8, 78, 100, 119},
                      .Rodape = {.Notas = {34, 30}, .Serie = {34, 60}, .Peso = {34, 78}, .Quantidade = {34, 100},
                                 .Temperatura = {34, 120}, .PontoEmbarque = {36, 37}, .Remetente = {36, 106},
                                 .Marca = {38, 37}, .Consignatario = {38, 106}, .EstabelecimentoOrigem = {40, 49},
                                 .Embarcador = {40, 106}, .Placas = {42, 36}, .Destino = {42, 106},
                                 .HoraLacre = {45, 49}, .NumeroLacre = {45, 106}, .Vias = {47, 95},
                                 .Cidade = {49, 62}, .Dia = {49, 101}, .Mes = {49, 115}, .Ano = {49, 150}}},
    .MemoComoDigitado = true,
    .SegundaLinhaLote = "FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA",
    .EmbarcadorInicial = EmbarcadorInicial,
    .AjustaRodape = AjustaRodape,
};

}  // namespace

void ImprimeCertificadoSanitarioQuiloz(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kCertificado); }

}  // namespace orv::printing::twolayout
