#pragma once
// A minimal report sink until the report layer exists: a report is its heading lines, column
// titles, rows of texts and footer lines, handed whole to a destination that prints or keeps
// it.

#include <string>
#include <vector>

namespace orv::host {

struct TRelatorioTexto {
  std::vector<std::string> Cabecalho;
  std::vector<std::string> Colunas;
  std::vector<std::vector<std::string>> Linhas;
  std::vector<std::string> Rodape;
};

class TDestinoRelatorio {
 public:
  virtual ~TDestinoRelatorio() = default;
  // Prints the report; throws on a failing printer.
  virtual void Imprime(const TRelatorioTexto& relatorio) = 0;
};

// Keeps every report it is given (tests).
class TDestinoMemoria : public TDestinoRelatorio {
 public:
  void Imprime(const TRelatorioTexto& relatorio) override { Impressos.push_back(relatorio); }
  std::vector<TRelatorioTexto> Impressos;
};

// The report as text lines: headings, the titles and each row joined by " | ", the footer.
std::vector<std::string> LinhasDoRelatorio(const TRelatorioTexto& relatorio);

}  // namespace orv::host
