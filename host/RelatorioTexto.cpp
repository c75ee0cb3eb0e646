#include "host/RelatorioTexto.h"

namespace orv::host {

namespace {
std::string Junta(const std::vector<std::string>& partes) {
  std::string r;
  for (std::size_t i = 0; i < partes.size(); ++i) r += (i ? " | " : "") + partes[i];
  return r;
}
}  // namespace

std::vector<std::string> LinhasDoRelatorio(const TRelatorioTexto& relatorio) {
  std::vector<std::string> r(relatorio.Cabecalho);
  r.push_back(Junta(relatorio.Colunas));
  for (const auto& linha : relatorio.Linhas) r.push_back(Junta(linha));
  r.insert(r.end(), relatorio.Rodape.begin(), relatorio.Rodape.end());
  return r;
}

}  // namespace orv::host
