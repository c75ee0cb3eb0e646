#pragma once
// The lot-marking certificate and guide layouts. Each routine prints one document from the
// host's screen held in the variable whose address it gets (read at each use), on RDprint1,
// and leaves the job open; see printing/lots/Lotes.h for what every one of them does.

#include "contract/TelaCertificado.h"

namespace orv::printing::lots {

// Pintok: the certificate's plan follows the products' kind; both stop without invoiced products.
void ImprimeCertificadoSanitarioPintok(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoPintok(TF_CertificadoInspecao** tela);

// Ontrel: a validity line under each item when CheckBox1 is ticked; the footer at fixed lines.
void ImprimeCertificadoSanitarioOntrel(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoOntrel(TF_CertificadoInspecao** tela);
// Pemrak: the certificate stops without invoiced products; the guide's form by FormularioEstendido.
void ImprimeCertificadoSanitarioPemrak(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoPemrak(TF_CertificadoInspecao** tela);
// Dovrel: the certificate stops without invoiced products.
void ImprimeCertificadoSanitarioDovrel(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoDovrel(TF_CertificadoInspecao** tela);
// Belquin: the main plant's guide with the screen's Belquin (or simplified) footer, the Murtava
// plant's with its own.
void ImprimeGuiaTransitoBelquin(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoBelquinMurtava(TF_CertificadoInspecao** tela);
// Varuk plant: one page, the screen's Varuk footer; Memo1 is left as its entry lines joined.
void ImprimeGuiaTransitoVaruk(TF_CertificadoInspecao** tela);
// Sorvim: the certificate with the screen's Sorvim certificate footer; the guide with the
// screen's Sorvim (or simplified) footer.
void ImprimeCertificadoSanitarioSorvim(TF_CertificadoInspecao** tela);
void ImprimeGuiaTransitoSorvim(TF_CertificadoInspecao** tela);

}  // namespace orv::printing::lots
