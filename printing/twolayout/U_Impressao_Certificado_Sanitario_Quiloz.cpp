// Sanitary certificate of the Quiloz plant: columns shifted by 4, the memo joined as typed, a
// fixed shipper for two companies in the inedible plan, and today's date on the copy of the
// place-and-date line used without IMPRIME_DADOS_CERTIFICADO.

#include "printing/twolayout/Calvex.h"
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

// The Calvex certificate's positions from line 18, shifted 4 columns; the edible plan's
// place-and-date line stands further left.
TPlanoPagina Plano(TPlanoPagina plano) {
  plano.Banda.B = 18;
  plano.Banda.O = 4;
  return plano;
}

TPlanoPagina PlanoComestivel() {
  TPlanoPagina plano = Plano(PlanoCertificadoCalvexComestivel());
  plano.Banda.N = 16;
  plano.Rodape.Cidade = {49, 53};
  plano.Rodape.Dia = {49, 92};
  plano.Rodape.Mes = {49, 108};
  plano.Rodape.Ano = {49, 142};
  return plano;
}

const TLayout kCertificado{
    .Documento = TDocumento::Certificado,
    .Comestivel = PlanoComestivel(),
    .NaoComestivel = Plano(PlanoCertificadoCalvexNaoComestivel()),
    .MemoComoDigitado = true,
    .SegundaLinhaLote = "FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA",
    .EmbarcadorInicial = EmbarcadorInicial,
    .AjustaRodape = AjustaRodape,
};

}  // namespace

void ImprimeCertificadoSanitarioQuiloz(TF_CertificadoInspecao** tela) { ImprimeDoisPlanos(tela, kCertificado); }

}  // namespace orv::printing::twolayout
