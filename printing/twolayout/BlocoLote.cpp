#include "printing/twolayout/BlocoLote.h"

#include "framework/U_DataModule_Library.h"

namespace orv::printing::twolayout {

std::vector<std::string> LinhasBlocoLote(std::string_view segunda, std::initializer_list<std::string_view> condicoes,
                                         std::string_view update) {
  std::vector<std::string> r = {"BEGIN",
                                std::string(segunda),
                                "              FROM TORVA_FIS.EMPRESA E,",
                                "                   TORVA_VEN.PEDIDO P,",
                                "                   TORVA_VEN.ITEM_PEDIDO IP,",
                                "                   TORVA_VEN.ITEM_PEDIDO_LOTE IPL,",
                                "                   TORVA_PCP.LOTE_ENTRADA LE",
                                "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
                                "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
                                "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
                                "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
                                "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF"};
  for (std::string_view c : condicoes) r.emplace_back(c);
  for (std::string_view l : {std::string_view(" LOOP"), update,
                             std::string_view("      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,"),
                             std::string_view("          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO"),
                             std::string_view("    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;"),
                             std::string_view(" END LOOP;"), std::string_view("END;")})
    r.emplace_back(l);
  return r;
}

void TMarcasLote::Grava() {
  if (blocos_.empty()) return;
  data::TDatabase& banco = *framework::DataModule_Library->Database1;
  const bool iniciou = !banco.InTransaction();
  if (iniciou) banco.StartTransaction();
  try {
    for (const rtl::Unowned<data::TQuery>& bloco : blocos_) bloco->ExecSQL();
  } catch (...) {
    if (iniciou && banco.InTransaction()) banco.Rollback();
    throw;
  }
  blocos_.clear();
}

}  // namespace orv::printing::twolayout
