#pragma once
// The fixed-position certificate and guide layouts. Each routine prints one document from the
// host's screen held in the variable whose address it gets (read at each use), on the print
// job the host opened; it leaves the job open. Failures of the database, of the screen's
// components or of the print component end the routine with their exception; what was printed
// before stays in the job.

#include "printing/TelaCertificado.h"

namespace orv::printing::fixed {

// Manual entry, Grendal form: every value typed on the manual-entry screen; RDprint1.
void ImprimeCertificadoSanitarioAvulsoGrendal(TF_CertificadoInspecaoAvulsa** tela);
void ImprimeGuiaTransitoAvulsoGrendal(TF_CertificadoInspecaoAvulsa** tela);
// Lorquin plant certificate, from the report query as the host opened it; RDprint2.
void ImprimeCertificadoSanitarioLorquin(TF_CertificadoInspecao** tela);

// Transit guides, each on RDprint2: LorquinNorte and the Zanfor pair from the report query as
// the host opened it; Grendal from its own per-invoice statement over the orders marked in the
// order grid (key 0 of TORVA.CLAUSULA_IN rewritten); Ruvenda and Trevano from the report query,
// dated by the company's billing date.
void ImprimeGuiaTransitoLorquinNorte(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoGrendal(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoRuvenda(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoTrevano(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoZanfor(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoZanforLestra(TF_CertificadoInspecao** tela);

}  // namespace orv::printing::fixed
