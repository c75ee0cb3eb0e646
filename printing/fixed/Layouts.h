#pragma once
// The fixed-position certificate and guide layouts. Each routine prints one document from the
// host's screen held in the variable whose address it gets (read at each use), on the print
// job the host opened; it leaves the job open. Failures of the database, of the screen's
// components or of the print component end the routine with their exception; what was printed
// before stays in the job.

#include "contract/TelaCertificado.h"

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

// LorquinNorte plant certificate, one per invoice of the orders marked in DBGrid2 (rewrites key
// 0 and the report query's statement); RDprint2.
void ImprimeCertificadoSanitarioLorquinNorte(TF_CertificadoInspecao** tela);
// Grendal plant certificate, one per invoice of the orders under key 0, each with its
// observation block (rewrites the report query's statement); RDprint2.
void ImprimeCertificadoSanitarioGrendal(TF_CertificadoInspecao** tela);
// Zanfor plants' certificates, from the report query as the host opened it; Zanfor on
// RDprint1, Zanfor_Lestra on RDprint2. Both set RDprint2's default pitch to 17 cpi.
void ImprimeCertificadoSanitarioZanfor(TF_CertificadoInspecao** tela);
void ImprimeCertificadoSanitarioZanforLestra(TF_CertificadoInspecao** tela);
// Taskor plant certificate, from the report query as the host opened it; sets RDprint1's page
// (44 x 94, 10 cpi) and prints on it.
void ImprimeCertificadoSanitarioTaskor(TF_CertificadoInspecao** tela);
// Lorquin plant transit guide, from the product-grouped guide statement (AbreRelatorioGuia
// rewrites the report query); RDprint2.
void ImprimeGuiaTransitoLorquin(TF_CertificadoInspecao** tela);

}  // namespace orv::printing::fixed
