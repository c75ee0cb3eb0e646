#pragma once
// The two-layout certificate and guide layouts. Each routine prints one document from the
// host's screen held in the variable whose address it gets (read at each use), on RDprint1,
// and leaves the job open; see ImprimeDoisPlanos (DoisPlanos.h) for failures.

#include "contract/TelaCertificado.h"

namespace orv::printing::twolayout {

// Calvex plant.
void ImprimeCertificadoSanitarioCalvex(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoCalvex(TF_CertificadoInspecao** tela);
// Calvex, Ombrel plant.
void ImprimeCertificadoSanitarioCalvexOmbrel(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoCalvexOmbrel(TF_CertificadoInspecao** tela);
// Calvex, Varuk plant.
void ImprimeCertificadoSanitarioCalvexVaruk(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoCalvexVaruk(TF_CertificadoInspecao** tela);
// Calvex, Siltara plant.
void ImprimeCertificadoSanitarioCalvexSiltara(TF_CertificadoInspecao** tela);
// Quiloz plant.
void ImprimeCertificadoSanitarioQuiloz(TF_CertificadoInspecao** tela);
// Vesmor plant; sets RDprint1's page (57 x 155, 8 lpi, 20 cpi) once the plan is known.
void ImprimeCertificadoSanitarioVesmor(TF_CertificadoInspecao** tela);
// Fostim plant; sets RDprint1's page (49 x 136, 8 lpi, 17 cpi) before anything else.
void ImprimeGuiaTransitoFostim(TF_CertificadoInspecao** tela);

}  // namespace orv::printing::twolayout
