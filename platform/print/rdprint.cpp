/*
 * Records print calls page by page in an open job and, on closing, converts the job and submits it
 * to the sink. Abrir must come before any write or page break, and Fechar ends the job; the
 * geometry setters work at any time and also change the last page while a job is open. Positions
 * are stored as given, with no measuring or clipping here.
 */
#include "platform/print/rdprint.h"

#include <stdexcept>

#include "platform/print/impressao.h"
#include "platform/print/texto.h"
#include "platform/report/printer.h"

namespace orv::print {

std::vector<std::string> TPaginaTexto::Linhas() const {
  std::vector<std::string> r;
  for (const std::vector<TCelula>& linha : CelulasDaPagina(*this)) {
    std::string s;
    for (const TCelula& c : linha) s += c.Caractere;
    r.push_back(std::move(s));
  }
  return r;
}

bool TTrabalhoTexto::Impresso() const {
  // Any recorded call counts, even one whose text is empty or blank.
  for (const TPaginaTexto& p : Paginas)
    if (!p.Operacoes.empty()) return true;
  return false;
}

void TRDprint::Abrir() {
  if (aberto_) throw std::runtime_error(nome_ + ": a print job is already open");
  trabalho_ = TTrabalhoTexto{nome_, Titulo, Modo, TransliteraAcentos, {}};
  trabalho_.Paginas.push_back(TPaginaTexto{geometria_, {}});
  aberto_ = true;
}

void TRDprint::Fechar() {
  if (!aberto_) throw std::runtime_error(nome_ + ": no print job is open");
  aberto_ = false;
  // The job is moved out and the state reset before the sink runs, so a throw there leaves the
  // component ready for Abrir.
  TTrabalhoTexto trabalho = std::move(trabalho_);
  trabalho_ = {};
  if (saida_ != nullptr) saida_->Submit(ImpressaoDoTrabalho(trabalho));
}

void TRDprint::Registra(TOperacao::Via via, int linha, int coluna, std::string_view texto, TFontes fontes) {
  if (!aberto_) throw std::runtime_error(nome_ + ": no print job is open");
  // Abrir puts in the first page, so back() is valid. Storing the pitch per call keeps earlier
  // writes unchanged when the default pitch changes later.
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
  // The whole page takes the new geometry, including writes already made on it.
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
