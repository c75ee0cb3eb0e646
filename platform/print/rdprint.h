#pragma once
// The text-mode print component: a job is the recorded list of print calls, page by page,
// rendered as text pages when it closes and handed whole to the component's sink (a file, a
// spool folder, memory in tests). Two components are independent: each has its own job,
// geometry and sink.

#include <memory>
#include <string>
#include <vector>

#include "platform/print/impressora.h"

namespace orv::print {

// Command set of the printer the job is meant for (kept with the job for a device back-end).
enum class TModoImpressora : std::uint8_t { Epson, HP };

struct TGeometria {
  int Linhas = 66;
  int Colunas = 80;
  TLPP LPP = TLPP::Seis;
  TFonteTamanho FonteTamanhoPadrao = TFonteTamanho::S10cpp;
  bool operator==(const TGeometria&) const = default;
};

// One print call as the layout made it.
struct TOperacao {
  enum class Via : std::uint8_t { Imp, ImpF };
  Via Chamada = Via::ImpF;
  int Linha = 0;
  int Coluna = 0;
  std::string Texto;
  TFontes Fontes;  // Imp: empty (the default font)
  TFonteTamanho Tamanho = TFonteTamanho::S10cpp;  // the default pitch when the call was made
};

struct TPaginaTexto {
  TGeometria Geometria;  // as it stood when the page ended (or now, for the current page)
  std::vector<TOperacao> Operacoes;

  // The page as text: the page's lines (more when a write went below them), each the cells
  // written, later writes over earlier ones, unwritten cells blank, trailing blanks removed.
  // Cells are UTF-8 characters; a write beyond the page's columns is kept.
  std::vector<std::string> Linhas() const;
};

struct TTrabalhoTexto {
  std::string Componente;  // the component's name
  std::string Titulo;
  TModoImpressora Modo = TModoImpressora::Epson;
  std::vector<TPaginaTexto> Paginas;
};

class ISaidaImpressao {
 public:
  virtual ~ISaidaImpressao() = default;
  // Takes a closed job; throws when it cannot (nothing half-written stays behind).
  virtual void Entrega(const TTrabalhoTexto& trabalho) = 0;
};

// The job as text: for each page a heading line "--- <component> page <n>/<count> (<lines>
// lines x <columns> columns) ---", then the page's lines.
std::string TextoDoTrabalho(const TTrabalhoTexto& trabalho);

// Appends each job's text to one file.
class SaidaArquivo : public ISaidaImpressao {
 public:
  explicit SaidaArquivo(std::string caminho) : caminho_(std::move(caminho)) {}
  void Entrega(const TTrabalhoTexto& trabalho) override;

 private:
  std::string caminho_;
};

// Writes each job as "<n>-<component>.txt" into a folder (n counting up past the files there),
// through a temporary name renamed when whole, so a spooler never sees half a job.
class SaidaPastaSpool : public ISaidaImpressao {
 public:
  explicit SaidaPastaSpool(std::string pasta) : pasta_(std::move(pasta)) {}
  void Entrega(const TTrabalhoTexto& trabalho) override;
  const std::string& UltimoArquivo() const { return ultimo_; }

 private:
  std::string pasta_;
  std::string ultimo_;
};

// Keeps the jobs (tests, preview).
class SaidaMemoria : public ISaidaImpressao {
 public:
  void Entrega(const TTrabalhoTexto& trabalho) override { Trabalhos.push_back(trabalho); }
  std::vector<TTrabalhoTexto> Trabalhos;
};

class TRDprint : public IImpressoraTexto {
 public:
  explicit TRDprint(std::string nome) : nome_(std::move(nome)) {}
  TRDprint(const TRDprint&) = delete;
  TRDprint& operator=(const TRDprint&) = delete;

  const std::string& Nome() const { return nome_; }
  std::string Titulo;
  TModoImpressora Modo = TModoImpressora::Epson;
  // Where closed jobs go; not owned, must outlive the component's jobs. None: jobs are dropped.
  void SetSaida(ISaidaImpressao* saida) { saida_ = saida; }

  // Opens a job with one empty page in the current geometry; throws when one is open.
  void Abrir();
  // Closes the job and hands it to the sink. The job is closed even when the sink throws
  // (the failure then reaches the caller). Throws when no job is open.
  void Fechar();
  bool Aberto() const { return aberto_; }
  // The open job's pages so far (empty when none is open).
  const TTrabalhoTexto& Trabalho() const { return trabalho_; }

  void ImpF(int linha, int coluna, std::string_view texto, TFontes fontes) override;
  void Imp(int linha, int coluna, std::string_view texto) override;
  void Novapagina() override;

  int TamanhoQteLinhas() const override { return geometria_.Linhas; }
  void SetTamanhoQteLinhas(int linhas) override;
  int TamanhoQteColunas() const override { return geometria_.Colunas; }
  void SetTamanhoQteColunas(int colunas) override;
  TLPP TamanhoQteLPP() const override { return geometria_.LPP; }
  void SetTamanhoQteLPP(TLPP lpp) override;
  TFonteTamanho FonteTamanhoPadrao() const override { return geometria_.FonteTamanhoPadrao; }
  void SetFonteTamanhoPadrao(TFonteTamanho tamanho) override;

 private:
  void Registra(TOperacao::Via via, int linha, int coluna, std::string_view texto, TFontes fontes);
  void GeometriaMudou();
  std::string nome_;
  TGeometria geometria_;
  bool aberto_ = false;
  TTrabalhoTexto trabalho_;
  ISaidaImpressao* saida_ = nullptr;
};

}  // namespace orv::print
