#pragma once
// What the sanitary certificates on the Lorquin plants' form share: the footer block of lines
// 24 to 34, the separator and observation after the items, and, for the certificates printed
// one per invoice, the change of invoice.

#include <functional>
#include <string>
#include <vector>

#include "printing/TelaCertificado.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

// The footer's values that differ between the layouts; each is read when the footer prints.
struct TPartesRodape {
  std::function<std::string()> Nota;                                  // line 24, column 22
  int ColunaQuantidade = 97;                                          // of the page quantity total on line 24
  std::function<std::string()> Remetente, Consignatario, Embarcador;  // the consignee unless DIVERSOS
  TDataRodape Data;
};

// The footer block: invoice, series, page totals of m, temperature, the parties, transport,
// seal and copies of the report's current row and the screen, and the date line. The elements
// read the screen through tela and m's totals, so both must outlive them.
std::vector<TElemento> RodapeCertificado(const TMoldura& m, TF_CertificadoInspecao** tela,
                                         TPartesRodape partes);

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
