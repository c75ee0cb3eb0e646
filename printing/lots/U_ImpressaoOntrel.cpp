// Sanitary certificate and transit guide of the Ontrel firm: a band of 22 lines with a validity
// line under each item when asked, and a footer at fixed lines.

#include "printing/lots/Layouts.h"
#include "printing/lots/Lotes.h"

namespace orv::printing::lots {

namespace {

TPlanoLotes Plano(int banda_itens, int largura_quantidade, TMarca marca) {
  return {.LinhaInicial = 15, .Banda = 22, .BandaItens = banda_itens, .LarguraObservacao = 150,
          .Item = {7, 93, 113, 130, largura_quantidade}, .ColunaMarca = 135, .Marca = marca, .Absolutas = true,
          .Rodape = {.Notas = P(38, 20), .Serie = P(38, 78), .Peso = P(38, 93), .Temperatura = P(38, 130),
                     .PontoEmbarque = P(41, 29), .Marca = P(42, 28), .EstabelecimentoOrigem = P(43, 35),
                     .Veiculo = P(44, 28), .HoraLacre = P(45, 43), .NumeroLacre = P(46, 25), .Remetente = P(41, 96),
                     .Consignatario = P(42, 98), .Embarcador = P(43, 95), .Destino = P(44, 93), .Vias = P(47, 94),
                     .Cidade = P(51, 67), .Dia = P(51, 115), .Mes = P(51, 124), .Ano = P(51, 152)}};
}

TLayoutLotes Layout(TPlanoLotes plano, std::string_view segunda_linha_lote, bool reabre_sif) {
  return {.Planos = {plano},
          .SegundaLinhaLote = segunda_linha_lote,
          .Consignatario = TConsignatarioInicial::Edit,
          .Observacao = TObservacao::SoMemo,
          .LinhaValidade = true,
          .PartesDaPrimeiraLinha = true,
          .ViasSoPositivas = true,
          .OrigemSoMetodoC = true,
          .VeiculoMeioTransporte = true,
          .ReabreSIF = reabre_sif,
          .Cidade = TCidade::Relatorio24,
          .Data = TDataRodape::Emissao,
          .Ano4 = true};
}

const TLayoutLotes kCertificado = Layout(Plano(22, 12, TMarca::UltimaLinhaBanda),
                                         "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", false);
const TLayoutLotes kGuia = Layout(Plano(21, 9, TMarca::LinhaAtual), twolayout::kSegundaLinhaLote, true);

}  // namespace

void ImprimeCertificadoSanitarioOntrel(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kCertificado); }
void ImprimeGuiaTransitoOntrel(TF_CertificadoInspecao** tela) { ImprimeLotes(tela, kGuia); }

}  // namespace orv::printing::lots
