#pragma once
// What the documents on the Lorquin plants' forms share: the certificate's footer block of
// lines 24 to 34 (also the invoice footer of the Grendal guide), the guide's footer block of
// lines 27 to 39, the certificate's separator and observation after the items, and, for the
// documents printed one per invoice, the change of invoice.

#include <functional>
#include <string>
#include <vector>

#include "contract/TelaCertificado.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

// The footer's values that differ between the layouts; each is read when the footer prints.
struct TPartesRodape {
  std::function<std::string()> Nota;                                  // line 24, column 22
  int ColunaQuantidade = 97;                                          // of the page quantity total on line 24
  std::function<std::string()> Remetente, Consignatario, Embarcador;  // the consignee unless DIVERSOS
  std::function<TDataRodape()> Data;                                 // the date line, read as it prints
};

// The footer block: invoice, series, page totals of m, temperature, the parties, transport,
// seal and copies of the report's current row and the screen, and the date line. The elements
// read the screen through tela and m's totals, so both must outlive them.
std::vector<TElemento> RodapeCertificado(const TMoldura& m, TF_CertificadoInspecao** tela,
                                         TPartesRodape partes);

// The guide footer's values that differ between the layouts; each is read when it prints.
struct TPartesRodapeGuia {
  std::function<std::string()> Remetente, Consignatario, Embarcador;  // the consignee unless DIVERSOS
  // While CheckBox2 is ticked, the boarding point, sender, origin and shipper print the text of
  // their transfer-breakdown edits instead, blank included.
  bool Desdobramento = false;
  bool ViasSempre = true;   // the copies also when edVias is 0
  bool ComCidade = false;   // CIDADE at line 39, column 72
  std::function<TDataRodape()> Data;
};

// The guide footer block: invoice range, series, page totals of m, temperature, boarding point,
// the parties, "CARIMBO OFICIAL", origin (ESTABELECIMENTO_ORIGEM, else "S.I.F " and SIF),
// transport, destination ("DIVERSOS" two columns further right), seal and copies, and the date
// line with a four-digit year. Lifetimes as RodapeCertificado.
std::vector<TElemento> RodapeGuia(const TMoldura& m, TF_CertificadoInspecao** tela, TPartesRodapeGuia partes);

// After the items: the separator (73 "*" at column 9) when Memo1 has lines or the band has
// room, then the first three 126-character pieces of the trimmed Memo1 text at column 9, each
// after the band-full test. A footer printed at the separator's band-full test also carries
// rodape_separador.
void ImprimeObservacaoCertificadoLorquin(TMoldura& m, TF_CertificadoInspecao& tela,
                                         const std::vector<TElemento>& rodape_separador = {});

// The invoice of the certificate being printed: NOTAS of the row that opened it, as a number.
class TNotaAtual {
 public:
  explicit TNotaAtual(IConsulta& relatorio) : relatorio_(relatorio), nota_(relatorio.AsFloat("NOTAS")) {}

  // The invoice a footer prints: the finished invoice, as a plain number, while its footer
  // prints at a change; otherwise NOTAS of the report's current row.
  std::string NotaRodape() const;
  // When the report's current row belongs to another invoice: the footer of the finished one,
  // a new page (no continuation mark), and the row's invoice becomes the current one. Whether
  // the invoice changed.
  bool Troca(TMoldura& m);

 private:
  IConsulta& relatorio_;
  double nota_;
  bool trocando_ = false;
};

}  // namespace orv::printing::fixed
