// Sanitary certificate and transit guide of the Calvex firm's Varuk plant: both print on the
// Calvex certificate's edible sheet whatever the plan; the program tags stand in the lot
// block's SELECT and UPDATE lines, and in the guide's plan query.

#include "printing/twolayout/Calvex.h"
#include "printing/twolayout/DoisPlanos.h"
#include "printing/twolayout/Layouts.h"

namespace orv::printing::twolayout {

void ImprimeCertificadoSanitarioCalvexVaruk(TF_CertificadoInspecao** tela) {
  static const TLayout layout{
      .Documento = TDocumento::Certificado,
      .Comestivel = PlanoCertificadoCalvexComestivel(),
      .NaoComestivel = PlanoCertificadoCalvexComestivel(),
      .SemData = TSemDataEmissao::Hoje,
      .SegundaLinhaLote = "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
      .LinhaUpdateLote = "   UPDATE /*PRG# 8274*/ TORVA_PCP.LOTE_ENTRADA",
  };
  ImprimeDoisPlanos(tela, layout);
}

void ImprimeGuiaTransitoCalvexVaruk(TF_CertificadoInspecao** tela) {
  static const TLayout layout{
      .Documento = TDocumento::Guia,
      .Comestivel = PlanoCertificadoCalvexComestivel(),
      .NaoComestivel = PlanoCertificadoCalvexComestivel(),
      .SemData = TSemDataEmissao::Hoje,
      .PrimeiraLinhaPlano = "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
      .SegundaLinhaLote = "FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA",
      .LinhaUpdateLote = "   UPDATE /*PRG# 8273*/ TORVA_PCP.LOTE_ENTRADA",
      .AjustaRodape = AnoFinalComestivel148,
  };
  ImprimeDoisPlanos(tela, layout);
}

}  // namespace orv::printing::twolayout
