// Sanitary certificate of the Vesmor plant, on a page of 57 lines of 155 columns that it sets
// itself: a fixed sender, the plant's SIF from the row alone, the vehicle plate, the memo
// joined as typed, and today's date in the edible plan's page-break footers used without
// IMPRIME_DADOS_CERTIFICADO.

#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

namespace {

// Overwrites two footer texts through the reference, and in some blocks the date. With CheckBox2
// ticked, sender and origin both come from the form's edit boxes as typed, so a box left empty
// prints empty: the fallbacks below belong to the unticked case.
void AjustaRodape(TRodape& r, const TSituacaoRodape& s) {
  TF_CertificadoInspecao& t = s.Tela;
  IConsulta& relatorio = t.Q_RelatorioFrig();
  const bool transferencia = t.CheckBox2().Checked();
  r.Remetente.Texto = transferencia ? t.edtRemetente().Text() : "FRIGORIFICO VESMOR LTDA";
  const std::string origem = relatorio.AsString("ESTABELECIMENTO_ORIGEM");
  // Without the tick, the row's own origin wins. If it is empty, the text is built from the row's
  // SIF: an empty ESTABELECIMENTO_ORIGEM with SIF 1234 prints "SIF - 1234".
  r.EstabelecimentoOrigem.Texto = transferencia  ? t.edtEstabelecimentoOrigem().Text()
                                  : origem.empty() ? "SIF - " + relatorio.AsString("SIF")
                                                   : origem;
  // The Final block is left out, so the date already in r stays there, as it does throughout the
  // inedible plan.
  if (s.Comestivel && s.Bloco != TBloco::Final && !s.ImprimeDados) PoeData(r, Hoje());
}

const TLayout kCertificado{
    .Documento = TDocumento::Certificado,
    .Comestivel = {.Banda = {20, 16, 0},
                   .Item = {8, 80, 103, 122},
                   .Rodape = {.Notas = {37, 30}, .Serie = {37, 60}, .Peso = {37, 80}, .Quantidade = {37, 103},
                              .Temperatura = {37, 122}, .PontoEmbarque = {40, 37}, .Remetente = {40, 106},
                              .Marca = {41, 37}, .Consignatario = {41, 110}, .EstabelecimentoOrigem = {43, 49},
                              .Embarcador = {43, 110}, .Placas = {44, 36}, .Destino = {44, 106},
                              .HoraLacre = {44, 49}, .NumeroLacre = {45, 106}, .Vias = {47, 88},
                              .Cidade = {53, 64}, .Dia = {53, 101}, .Mes = {53, 115}, .Ano = {53, 150}}},
    .NaoComestivel = {.Banda = {24, 11, 0},
                      .Item = {8, 78, 100, 119},
                      .Rodape = {.Notas = {36, 30}, .Serie = {36, 60}, .Peso = {36, 78}, .Quantidade = {36, 100},
                                 .Temperatura = {39, 120}, .PontoEmbarque = {39, 37}, .Remetente = {39, 106},
                                 .Marca = {41, 37}, .Consignatario = {41, 106}, .EstabelecimentoOrigem = {43, 49},
                                 .Embarcador = {43, 106}, .Placas = {45, 36}, .Destino = {45, 106},
                                 .HoraLacre = {45, 49}, .NumeroLacre = {47, 110}, .Vias = {50, 88},
                                 .Cidade = {53, 52}, .Dia = {53, 86}, .Mes = {53, 105}, .Ano = {53, 140}}},
    .CampoPlacas = "PLACA_VEICULO",
    .MemoComoDigitado = true,
    .SegundaLinhaLote = "FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA",
    .Pagina = TPagina{.Momento = TPagina::DepoisDoPlano, .Linhas = 57, .Colunas = 155, .LPP = print::TLPP::Oito,
                      .Fonte = print::TFonteTamanho::S20cpp},
    .AjustaRodape = AjustaRodape,
};

}  // namespace

void ImprimeCertificadoSanitarioVesmor(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kCertificado); }

}  // namespace orv::printing::twolayout
