// The main unit of liborvalis.so: its start-up at load and its export table (contract/exports.h).

#include <stdexcept>

#include "binding/Exportacao.h"
#include "binding/FrontEndJanelas.h"
#include "binding/U_Biblioteca.h"
#include "contract/exports.h"
#include "services/Carga.h"
#include "orders/U_DigitacaoPedido.h"
#include "printing/fixed/Layouts.h"
#include "printing/twolayout/Layouts.h"
#include "printing/lots/Layouts.h"
#include "transport/Transporte.h"

namespace {

using orv::orders::F_DigitacaoPedido;
// The transport service client registers its ports and types first; it touches nothing else, and
// what it could not register reaches the error window.
const orv::transport::TCargaTransporte transporte;
void EsqueceTelas() { F_DigitacaoPedido = nullptr; }
// The outside SOAP interfaces and the payment-slip maps, for the library\'s life.
const orv::services::TCargaServicos servicos;
const orv::binding::Carga carga(EsqueceTelas, orv::binding::TBiblioteca::orvalis, transporte.Falha());

// A print export: the address of the host's variable holding the screen, handed on unchanged.
template <class Tela, void (*Rotina)(Tela**)>
int ExportaImpressao(void* tela) {
  return orv::binding::Exporta([tela] {
    if (tela == nullptr || *static_cast<Tela**>(tela) == nullptr) throw std::invalid_argument("no certificate screen");
    Rotina(static_cast<Tela**>(tela));
  });
}

using orv::printing::TF_CertificadoInspecao;
using orv::printing::TF_CertificadoInspecaoAvulsa;
namespace fixed = orv::printing::fixed;

}  // namespace

extern "C" {
ORV_EXPORT int DBSync(void*, struct orv_db_handle* handle, void*) { return orv::binding::ExportaDBSync(handle); }
ORV_EXPORT int LibExit(void) { return orv::binding::ExportaLibExit(EsqueceTelas); }
ORV_EXPORT int Ex_F_DigitacaoPedido(void*, int modal) { return orv::binding::ExportaTela(F_DigitacaoPedido, modal); }
ORV_EXPORT const char* LibLastError(void) { return orv::binding::UltimoErro(); }
ORV_EXPORT int LibSetFrontEnd(const char* script_path, LibTranscriptFn transcript, void* context) {
  return orv::binding::InstalaFrontEnd(script_path, transcript, context);
}
ORV_EXPORT int LibSetWindowFrontEnd(void* main_window, const char* script_path, LibTranscriptFn transcript,
                                    void* context) {
  return orv::binding::InstalaFrontEndJanelas(main_window, script_path, transcript, context);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_avulso_grendal(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecaoAvulsa, fixed::ImprimeCertificadoSanitarioAvulsoGrendal>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_avulso_grendal(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecaoAvulsa, fixed::ImprimeGuiaTransitoAvulsoGrendal>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_lorquin(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeCertificadoSanitarioLorquin>(tela);
}
// The two-layout family.
ORV_EXPORT int ex_impressao_certificado_sanitario_calvex(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeCertificadoSanitarioCalvex>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_calvex(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeGuiaTransitoCalvex>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_calvex_ombrel(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeCertificadoSanitarioCalvexOmbrel>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_calvex_ombrel(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeGuiaTransitoCalvexOmbrel>(tela);
}
ORV_EXPORT int ex_ImpressaoCertificadoSanitarioCalvexVaruk(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeCertificadoSanitarioCalvexVaruk>(tela);
}
ORV_EXPORT int ex_ImpressaoGuiaTransitoCalvexVaruk(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeGuiaTransitoCalvexVaruk>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_calvex_siltara(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeCertificadoSanitarioCalvexSiltara>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_quiloz(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeCertificadoSanitarioQuiloz>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_vesmor(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeCertificadoSanitarioVesmor>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_fostim(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::twolayout::ImprimeGuiaTransitoFostim>(tela);
}
// The transit guides.
ORV_EXPORT int ex_impressao_guia_transito_lorquinnorte(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoLorquinNorte>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_grendaldal(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoGrendal>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_ruvenda(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoRuvenda>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_trevano(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoTrevano>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_zanfor(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoZanfor>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_zanfor_lestra(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoZanforLestra>(tela);
}
// Certificates of the LorquinNorte, Grendal, Zanfor and Taskor plants, Lorquin guide.
ORV_EXPORT int ex_impressao_certificado_sanitario_lorquinnorte(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeCertificadoSanitarioLorquinNorte>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_grendal(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeCertificadoSanitarioGrendal>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_zanfor(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeCertificadoSanitarioZanfor>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_zanfor_lestra(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeCertificadoSanitarioZanforLestra>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_taskor(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeCertificadoSanitarioTaskor>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_lorquin(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, fixed::ImprimeGuiaTransitoLorquin>(tela);
}
// The lot-marking family.
ORV_EXPORT int ex_impressao_certificado_sanitario_pintok(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeCertificadoSanitarioPintok>(tela);
}
ORV_EXPORT int ex_ImpressaoGuiaTransitoPintok(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoPintok>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_ontrel(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeCertificadoSanitarioOntrel>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_ontrel(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoOntrel>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_pemrak(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeCertificadoSanitarioPemrak>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_pemrak(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoPemrak>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_dovrel(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeCertificadoSanitarioDovrel>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_dovrel(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoDovrel>(tela);
}
ORV_EXPORT int ex_ImpressaoGuiaTransitoBelquin(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoBelquin>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_belquin_murtava(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoBelquinMurtava>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_varuk(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoVaruk>(tela);
}
ORV_EXPORT int ex_impressao_certificado_sanitario_sorvim(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeCertificadoSanitarioSorvim>(tela);
}
ORV_EXPORT int ex_impressao_guia_transito_sorvim(void* tela) {
  return ExportaImpressao<TF_CertificadoInspecao, orv::printing::lots::ImprimeGuiaTransitoSorvim>(tela);
}
}
