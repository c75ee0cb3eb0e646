// Transit guide of the Fostim plant, on a page of eight lines per inch that it sets itself:
// one plan for both kinds of product, columns shifted 7 to the left, observation lines of 131
// characters.

#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

namespace {

TPlanoPagina Plano() {
  return {.Banda = {17, 14, -7},
          .Item = {8, 75, 93, 115},
          .Rodape = {.Notas = {33, 25}, .Serie = {33, 48}, .Peso = {33, 75}, .Quantidade = {33, 93},
                     .Temperatura = {33, 122}, .PontoEmbarque = {36, 29}, .Remetente = {36, 90}, .Marca = {38, 29},
                     .Consignatario = {38, 90}, .EstabelecimentoOrigem = {40, 39}, .Embarcador = {40, 90},
                     .Placas = {42, 32}, .Destino = {42, 90}, .HoraLacre = {44, 49}, .NumeroLacre = {44, 90},
                     .Vias = {46, 88}, .Cidade = {49, 40}, .Dia = {49, 80}, .Mes = {49, 90}, .Ano = {49, 130}}};
}

// The form's place-and-date line is its 49th line, below the page's 48: the print component
// puts a line past the page on the page's last line (platform/print/rdprint.h).
const TLayout kGuia{
    .Documento = TDocumento::Guia,
    .Comestivel = Plano(),
    .NaoComestivel = Plano(),
    .LarguraObservacao = 131,
    .Pagina = TPagina{.Momento = TPagina::AntesDoPlano, .Linhas = 48, .Colunas = 136, .LPP = print::TLPP::Oito,
                      .Fonte = print::TFonteTamanho::S17cpp},
};

}  // namespace

void ImprimeGuiaTransitoFostim(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kGuia); }

}  // namespace orv::printing::twolayout
