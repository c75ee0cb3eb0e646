#include "platform/print/rdprint.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/base/utf8.h"

namespace orv::print {

namespace {

// The UTF-8 characters of a text, one string each (a stray byte counts as one character).
std::vector<std::string> Caracteres(std::string_view texto) {
  std::vector<std::string> r;
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t n = base::utf8::At(texto, i).length;
    r.emplace_back(texto.substr(i, n));
    i += n;
  }
  return r;
}

void EscreveInteiro(const std::filesystem::path& destino, const std::string& conteudo) {
  const std::filesystem::path temp = destino.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << conteudo;
    out.flush();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw std::runtime_error("cannot write the print job to " + destino.string());
    }
  }
  std::filesystem::rename(temp, destino);
}

}  // namespace

std::vector<std::string> TPaginaTexto::Linhas() const {
  int linhas = std::max(Geometria.Linhas, 0);
  for (const TOperacao& op : Operacoes) linhas = std::max(linhas, op.Linha);
  std::vector<std::vector<std::string>> grade(static_cast<std::size_t>(linhas));
  for (const TOperacao& op : Operacoes) {
    if (op.Linha < 1) continue;
    auto& linha = grade[static_cast<std::size_t>(op.Linha - 1)];
    int coluna = op.Coluna;
    for (std::string& c : Caracteres(op.Texto)) {
      if (coluna >= 1) {
        const auto i = static_cast<std::size_t>(coluna - 1);
        if (linha.size() <= i) linha.resize(i + 1, " ");
        linha[i] = std::move(c);
      }
      ++coluna;
    }
  }
  std::vector<std::string> r;
  r.reserve(grade.size());
  for (auto& celulas : grade) {
    while (!celulas.empty() && celulas.back() == " ") celulas.pop_back();
    std::string s;
    for (const std::string& c : celulas) s += c;
    r.push_back(std::move(s));
  }
  return r;
}

std::string TextoDoTrabalho(const TTrabalhoTexto& trabalho) {
  std::string r;
  const std::size_t total = trabalho.Paginas.size();
  for (std::size_t p = 0; p < total; ++p) {
    const TPaginaTexto& pagina = trabalho.Paginas[p];
    r += "--- " + trabalho.Componente + " page " + std::to_string(p + 1) + "/" + std::to_string(total) + " (" +
         std::to_string(pagina.Geometria.Linhas) + " lines x " + std::to_string(pagina.Geometria.Colunas) +
         " columns) ---\n";
    for (const std::string& linha : pagina.Linhas()) r += linha + "\n";
  }
  return r;
}

void SaidaArquivo::Entrega(const TTrabalhoTexto& trabalho) {
  std::ofstream out(caminho_, std::ios::binary | std::ios::app);
  out << TextoDoTrabalho(trabalho);
  out.flush();
  if (!out) throw std::runtime_error("cannot write the print job to " + caminho_);
}

void SaidaPastaSpool::Entrega(const TTrabalhoTexto& trabalho) {
  namespace fs = std::filesystem;
  fs::create_directories(pasta_);
  int maior = 0;
  for (const auto& e : fs::directory_iterator(pasta_)) {
    const std::string nome = e.path().filename().string();
    const std::size_t traco = nome.find('-');
    if (traco == 0 || traco == std::string::npos) continue;
    if (!std::all_of(nome.begin(), nome.begin() + static_cast<std::ptrdiff_t>(traco), ::isdigit)) continue;
    maior = std::max(maior, std::stoi(nome.substr(0, traco)));
  }
  std::string componente;
  for (char c : trabalho.Componente) componente += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const fs::path destino = fs::path(pasta_) / (std::to_string(maior + 1) + "-" + componente + ".txt");
  EscreveInteiro(destino, TextoDoTrabalho(trabalho));
  ultimo_ = destino.string();
}

void TRDprint::Abrir() {
  if (aberto_) throw std::runtime_error(nome_ + ": a print job is already open");
  trabalho_ = TTrabalhoTexto{nome_, Titulo, Modo, {}};
  trabalho_.Paginas.push_back(TPaginaTexto{geometria_, {}});
  aberto_ = true;
}

void TRDprint::Fechar() {
  if (!aberto_) throw std::runtime_error(nome_ + ": no print job is open");
  aberto_ = false;
  TTrabalhoTexto trabalho = std::move(trabalho_);
  trabalho_ = {};
  if (saida_ != nullptr) saida_->Entrega(trabalho);
}

void TRDprint::Registra(TOperacao::Via via, int linha, int coluna, std::string_view texto, TFontes fontes) {
  if (!aberto_) throw std::runtime_error(nome_ + ": no print job is open");
  trabalho_.Paginas.back().Operacoes.push_back(
      TOperacao{via, linha, coluna, std::string(texto), fontes, geometria_.FonteTamanhoPadrao});
}

void TRDprint::ImpF(int linha, int coluna, std::string_view texto, TFontes fontes) {
  Registra(TOperacao::Via::ImpF, linha, coluna, texto, fontes);
}

void TRDprint::Imp(int linha, int coluna, std::string_view texto) {
  Registra(TOperacao::Via::Imp, linha, coluna, texto, {});
}

void TRDprint::Novapagina() {
  if (!aberto_) throw std::runtime_error(nome_ + ": no print job is open");
  trabalho_.Paginas.push_back(TPaginaTexto{geometria_, {}});
}

void TRDprint::GeometriaMudou() {
  if (aberto_) trabalho_.Paginas.back().Geometria = geometria_;
}

void TRDprint::SetTamanhoQteLinhas(int linhas) {
  geometria_.Linhas = linhas;
  GeometriaMudou();
}
void TRDprint::SetTamanhoQteColunas(int colunas) {
  geometria_.Colunas = colunas;
  GeometriaMudou();
}
void TRDprint::SetTamanhoQteLPP(TLPP lpp) {
  geometria_.LPP = lpp;
  GeometriaMudou();
}
void TRDprint::SetFonteTamanhoPadrao(TFonteTamanho tamanho) {
  geometria_.FonteTamanhoPadrao = tamanho;
  GeometriaMudou();
}

}  // namespace orv::print
