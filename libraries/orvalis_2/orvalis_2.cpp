// The main unit of liborvalis_2.so: its start-up at load and its export table (contract/exports.h).

#include "binding/Exportacao.h"
#include "binding/FrontEndJanelas.h"
#include "binding/U_Biblioteca.h"
#include "contract/exports.h"
#include "services/Carga.h"
#include "stock/U_ConsultaEstoqueVendas.h"
#include "transport/Transporte.h"

namespace {

using orv::stock::F_ConsultaEstoqueVendas;
// The transport service client registers its ports and types first; it touches nothing else, and
// what it could not register reaches the error window.
const orv::transport::TCargaTransporte transporte;
void EsqueceTelas() { F_ConsultaEstoqueVendas = nullptr; }
// The outside SOAP interfaces and the payment-slip maps, for the library\'s life.
const orv::services::TCargaServicos servicos;
const orv::binding::Carga carga(EsqueceTelas, orv::binding::TBiblioteca::orvalis_2, transporte.Falha());

}  // namespace

extern "C" {
ORV_EXPORT int DBSync(void*, struct orv_db_handle* handle, void*) { return orv::binding::ExportaDBSync(handle); }
ORV_EXPORT int LibExit(void) { return orv::binding::ExportaLibExit(EsqueceTelas); }
// Every call opens a screen of its own (the last one stays in F_ConsultaEstoqueVendas).
ORV_EXPORT int Ex_F_ConsultaEstoqueVendas(void*, int modal) {
  return orv::binding::Exporta([modal] {
    orv::ui::Application().CreateForm(F_ConsultaEstoqueVendas);
    orv::binding::ExibeFormulario(F_ConsultaEstoqueVendas, modal != 0);
    orv::binding::ConcluiRoteiro();
  });
}
ORV_EXPORT const char* LibLastError(void) { return orv::binding::UltimoErro(); }
ORV_EXPORT int LibSetFrontEnd(const char* script_path, LibTranscriptFn transcript, void* context) {
  return orv::binding::InstalaFrontEnd(script_path, transcript, context);
}
ORV_EXPORT int LibSetWindowFrontEnd(void* main_window, const char* script_path, LibTranscriptFn transcript,
                                    void* context) {
  return orv::binding::InstalaFrontEndJanelas(main_window, script_path, transcript, context);
}
}
