// The main unit of liborvalis_2.so: its start-up at load and its export table (contract/exports.h).

#include "binding/Exportacao.h"
#include "binding/U_Biblioteca.h"
#include "binding/U_TelaProvisoria.h"
#include "contract/exports.h"
#include "services/Carga.h"

namespace {

// Stands in for the stock screen until it is built.
class TF_ConsultaEstoqueVendas : public orv::binding::TF_TelaProvisoria {
 public:
  explicit TF_ConsultaEstoqueVendas(orv::ui::TComponent* owner)
      : TF_TelaProvisoria(owner, "F_ConsultaEstoqueVendas", "Consulta de Estoque de Vendas") {}
};

TF_ConsultaEstoqueVendas* F_ConsultaEstoqueVendas = nullptr;
void EsqueceTelas() { F_ConsultaEstoqueVendas = nullptr; }
// The outside SOAP interfaces and the payment-slip maps, for the library\'s life.
const orv::services::TCargaServicos servicos;
const orv::binding::Carga carga(EsqueceTelas, orv::binding::TBiblioteca::orvalis_2);

}  // namespace

extern "C" {
ORV_EXPORT int DBSync(void*, struct sqlite3* handle, void*) { return orv::binding::ExportaDBSync(handle); }
ORV_EXPORT int LibExit(void) { return orv::binding::ExportaLibExit(EsqueceTelas); }
ORV_EXPORT int Ex_F_ConsultaEstoqueVendas(void*, int modal) { return orv::binding::ExportaTela(F_ConsultaEstoqueVendas, modal); }
ORV_EXPORT const char* LibLastError(void) { return orv::binding::UltimoErro(); }
ORV_EXPORT int LibSetFrontEnd(const char* script_path, LibTranscriptFn transcript, void* context) {
  return orv::binding::InstalaFrontEnd(script_path, transcript, context);
}
}
