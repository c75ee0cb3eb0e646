#pragma once
// The statements the certificate and guide layouts run besides the host's report query, and the
// values they look up. Every statement runs on "Data_Base" (the library's data module) or on
// the screen's own query; none commits or rolls back. Database errors reach the caller unless a
// routine says otherwise.

#include <string>
#include <vector>

#include "platform/rtl/types.h"
#include "contract/TelaCertificado.h"

namespace orv::printing::fixed {

// The per-invoice report statement: one row per product (and certificate composition) of each
// invoice of the orders under key 0, with the invoice's client as consignee, ordered by invoice
// number and product code. com_observacao adds QTDE_ITEM_NOTA (the rows of the row's invoice)
// and the order's OBSERVACAO_CERTIFICADO.
std::vector<std::string> SqlRelatorioPorNota(bool com_observacao);
// Makes the per-invoice statement the report query's whole text and opens it.
void AbreRelatorioPorNota(IConsulta& relatorio, bool com_observacao);
// The product-grouped guide statement: one row per product, order and certificate composition
// of the invoices of the orders under key 0, NOTAS the first and last invoice ("5001 a 5003"),
// ordered by product code.
std::vector<std::string> SqlRelatorioGuia();
// Closes the query, makes the guide statement its whole text and opens it.
void AbreRelatorioGuia(IConsulta& relatorio);

// Key 0 of TORVA.CLAUSULA_IN rewritten from the orders marked in the screen's DBGrid2, in the
// order of the selection (none marked leaves it empty); Q_Pedidos is left on the last one.
void GravaChaveZeroDaSelecao(TF_CertificadoInspecao& tela);

// Sender and shipper of a certificate. When the report's sender is exactly "CORVELINA" the
// goods go out for company 3: its legal name ("" when there is no company 3) and the Lorquin
// plant as shipper; otherwise the two values given.
struct TRemetenteEmbarcador {
  std::string Remetente, Embarcador;
};
TRemetenteEmbarcador RegraCorvelina(const std::string& remetente_relatorio, std::string remetente,
                                    std::string embarcador);

// The billing date of the company of the report's current row
// (Torva_ven.pkg_nota_saida.data_faturamento, the company bound as a number); today's date from
// the workstation's clock when it gives no date or the database refuses the statement. Other
// failures reach the caller.
rtl::TDateTime DataFaturamento(const IConsulta& relatorio);

}  // namespace orv::printing::fixed
