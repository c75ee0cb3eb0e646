#pragma once
// The lot-marking block: one anonymous PL/SQL block that records the document (TIPO_DOCUMENTO,
// NUMERO_DOCUMENTO) on the production lots of order items produced under the SIF of the
// order's company. The two print families differ only in its tagged lines and in which orders
// and products its cursor selects.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orv::printing::twolayout {

inline constexpr std::string_view kSegundaLinhaLote = "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA";
inline constexpr std::string_view kLinhaUpdateLote = "   UPDATE TORVA_PCP.LOTE_ENTRADA";

// The block's lines in order: segunda is the cursor's SELECT line, condicoes the lines that
// close its WHERE (the last one closes the cursor's parenthesis), update the UPDATE line. The
// block binds :TIPO_DOCUMENTO and :NUMERO_DOCUMENTO and whatever the conditions bind.
std::vector<std::string> LinhasBlocoLote(std::string_view segunda, std::initializer_list<std::string_view> condicoes,
                                         std::string_view update = kLinhaUpdateLote);

}  // namespace orv::printing::twolayout
