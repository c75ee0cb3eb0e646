// Sanitary certificate of the Calvex firm's Siltara plant. Its form has the consignee cut to
// 36 characters, "XXXXXX" for a missing seal time and a two-digit year, and a few values
// that stand three columns further right in some blocks.

#include "platform/rtl/datetime.h"
#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

namespace {

constexpr int kLarguraConsignatario = 36;

TPlanoPagina Plano(int temperatura, int cidade) {
  return {.Banda = {20, 16, 0},
          .Item = {8, 77, 100, 130},
          .Rodape = {.Notas = {38, 30}, .Serie = {38, 60}, .Peso = {38, 77}, .Quantidade = {38, 100},
                     .Temperatura = {38, temperatura}, .PontoEmbarque = {40, 37}, .Remetente = {40, 110},
                     .Marca = {42, 37}, .Consignatario = {42, 112}, .EstabelecimentoOrigem = {44, 40},
                     .Embarcador = {44, 112}, .Placas = {46, 34}, .Destino = {46, 112}, .HoraLacre = {48, 49},
                     .NumeroLacre = {48, 112}, .Vias = {50, 90}, .Cidade = {53, cidade}, .Dia = {53, 101},
                     .Mes = {53, 117}, .Ano = {53, 150}}};
}

void AjustaRodape(TRodape& r, const TSituacaoRodape& s) {
  const bool final = s.Bloco == TBloco::Final;
  // "DIVERSOS" and the start value (not the edit's text) move in the inedible end block.
  const std::string consignatario = s.Tela.edit_consignatario().Text();
  if (!consignatario.empty()) {
    r.Consignatario.Texto = fixed::Copia(consignatario, 0, kLarguraConsignatario);
  } else {
    if (!s.Tela.Diversos) r.Consignatario.Texto = fixed::Copia(s.Inicio.Consignatario, 0, kLarguraConsignatario);
    if (!s.Comestivel && final) r.Consignatario.Posicao.Coluna = 115;
  }
  if (s.Tela.edit_destino().Text().empty() && s.Comestivel && final) r.Destino.Posicao.Coluna = 115;
  if ((s.Comestivel && final) || (!s.Comestivel && s.Bloco == TBloco::QuebraItens))
    r.NumeroLacre.Posicao.Coluna = 115;
  if (!r.HoraLacre.Imprime) r.HoraLacre = {r.HoraLacre.Posicao, "XXXXXX"};
  r.Ano.Texto = rtl::FormatDateTime("YY", s.Inicio.DataEmissao);
}

const TLayout kCertificado{
    .Documento = TDocumento::Certificado,
    .Comestivel = Plano(132, 64),
    .NaoComestivel = Plano(130, 62),
    .SemData = TSemDataEmissao::Hoje,
    .SegundaLinhaLote = kSegundaLinhaLoteCalvex,
    .AjustaRodape = AjustaRodape,
};

}  // namespace

void ImprimeCertificadoSanitarioCalvexSiltara(TF_CertificadoInspecao** tela) {
  ImprimeDoisPlanos(tela, kCertificado);
}

}  // namespace orv::printing::twolayout
