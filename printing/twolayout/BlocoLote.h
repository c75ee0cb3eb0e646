#pragma once
// The lot-marking block: one anonymous PL/SQL block that records the document (TIPO_DOCUMENTO,
// NUMERO_DOCUMENTO) on the production lots of order items produced under the SIF of the
// order's company. The two print families differ only in its tagged lines and in which orders
// and products its cursor selects.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/query.h"
#include "platform/rtl/component.h"

namespace orv::printing::twolayout {

inline constexpr std::string_view kSegundaLinhaLote = "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA";
inline constexpr std::string_view kLinhaUpdateLote = "   UPDATE TORVA_PCP.LOTE_ENTRADA";

// The block's lines in order: segunda is the cursor's SELECT line, condicoes the lines that
// close its WHERE (the last one closes the cursor's parenthesis), update the UPDATE line. The
// block binds :TIPO_DOCUMENTO and :NUMERO_DOCUMENTO and whatever the conditions bind.
std::vector<std::string> LinhasBlocoLote(std::string_view segunda, std::initializer_list<std::string_view> condicoes,
                                         std::string_view update = kLinhaUpdateLote);

// A print's marks on the lots, held while the print reads and lays out its pages and written
// together at its end (Grava), so that a print never holds the database's write lock while it
// reads, and a print that fails before its end marks nothing. Each block keeps the binds it was
// given when the print reached it.
class TMarcasLote {
 public:
  TMarcasLote() = default;
  TMarcasLote(const TMarcasLote&) = delete;
  TMarcasLote& operator=(const TMarcasLote&) = delete;

  // A block on the library's connection with its binds set, to run at the end.
  void Adiciona(rtl::Unowned<data::TQuery> bloco) { blocos_.push_back(std::move(bloco)); }
  // Runs the blocks in order inside the host's transaction; when none is open, one is started
  // and left open for the host to end (kept when the document printed, undone otherwise). A
  // failing block undoes the transaction this started and goes on to the caller.
  void Grava();

 private:
  std::vector<rtl::Unowned<data::TQuery>> blocos_;
};

}  // namespace orv::printing::twolayout
