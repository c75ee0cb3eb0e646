#pragma once
// The text-mode print component: a job is the recorded list of print calls, page by page.
// When it closes it becomes a print job of the report layer (platform/report/printer.h): the
// text pages, the pages rendered as the printer sets them (and their PDF), and for a printer
// in Epson mode its own ESC/P byte stream; the job goes to the component's print sink. Two
// components are independent: each has its own job, geometry and sink.
//
// The page as an impact printer prints it (the rule every output of this layer follows):
// - Writes that share cells overprint: a blank never erases what is under it, a later
//   character over an earlier one shows the later.
// - A line written past the page length prints on the page's last line: a sheet of a
//   continuous form is the page length and nothing else, so nothing of a page lands on the
//   next form and no later sheet creeps, and the value stays on its own document (the layouts
//   that write below their page write a footer or date line there).
// - Characters past the page's right edge fall off the sheet: they are not printed (a printer
//   would wrap them onto the next line, over other values).
// - Lines or columns before the first are not printed.
// The text page keeps every write where the layout put it and flags what the rules move or
// drop (texto.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/print/impressora.h"

namespace orv::report {
class PrintSink;
}

namespace orv::print {

// Command set of the printer the job is meant for: Epson mode prints the ESC/P stream, HP
// (graphic) mode the rendered pages.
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
  // written (overprinting as above), unwritten cells blank, trailing blanks removed. Cells are
  // UTF-8 characters; a write beyond the page's columns is kept.
  std::vector<std::string> Linhas() const;
};

struct TTrabalhoTexto {
  std::string Componente;  // the component's name
  std::string Titulo;
  TModoImpressora Modo = TModoImpressora::Epson;
  // The printer gets plain letters for accented ones (its character table has none).
  bool TransliteraAcentos = false;
  std::vector<TPaginaTexto> Paginas;
  // Whether any page holds a write.
  bool Impresso() const;
};

class TRDprint : public IImpressoraTexto {
 public:
  explicit TRDprint(std::string nome) : nome_(std::move(nome)) {}
  TRDprint(const TRDprint&) = delete;
  TRDprint& operator=(const TRDprint&) = delete;

  const std::string& Nome() const { return nome_; }
  std::string Titulo;
  TModoImpressora Modo = TModoImpressora::Epson;
  bool TransliteraAcentos = false;
  // Where closed jobs go; not owned, must outlive the component's jobs. None: jobs are dropped.
  void SetSaida(report::PrintSink* saida) { saida_ = saida; }
  report::PrintSink* Saida() const { return saida_; }

  // Opens a job with one empty page in the current geometry; throws when one is open.
  void Abrir();
  // Closes the job and hands it to the sink (ImpressaoDoTrabalho, impressao.h). The job is
  // closed even when the sink throws (the failure then reaches the caller). Throws when no job
  // is open.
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
  report::PrintSink* saida_ = nullptr;
};

}  // namespace orv::print
