/*
 * Turns recorded writes into two views of a page: a character grid that keeps writes at their own
 * line and column, and a sheet view, measured in inches, that moves or cuts what does not fit.
 * Both split text with Caracteres; PassoDaEscrita supplies the pitch for measuring.
 * TextoDoTrabalho prints the grid and notes beside a line its fonts and what the sheet cuts or
 * moves. Cells and sheet writes point into the page's Operacoes, so the page must outlive them and
 * that vector must not grow meanwhile.
 */
#include "platform/print/texto.h"

#include <algorithm>
#include <cmath>

#include "platform/base/utf8.h"

namespace orv::print {

namespace {

// What the sheet's edge allows for: a character ends on the edge when it ends within this.
constexpr double kFolga = 1e-6;

struct TPassoNomeado {
  TFonte Fonte;
  double Cpi;
};
// The pitches of a font set, in their order of precedence.
constexpr TPassoNomeado kPassos[] = {
    {TFonte::comp20, 20}, {TFonte::comp17, 120.0 / 7}, {TFonte::comp15, 15}, {TFonte::comp12, 12}, {TFonte::normal, 10}};

// Paired by index with kOrdemFontes, so an entry added, removed or moved here needs the same
// change there.
constexpr const char* kNomesFontes[] = {"negrito", "italico", "sublinhado", "expandido", "normal",
                                         "comp12",  "comp17",  "comp20",     "comp15"};
constexpr TFonte kOrdemFontes[] = {TFonte::negrito, TFonte::italico, TFonte::sublinhado,
                                   TFonte::expandido, TFonte::normal, TFonte::comp12,
                                   TFonte::comp17, TFonte::comp20, TFonte::comp15};

const char* NomeTamanho(TFonteTamanho t) {
  switch (t) {
    case TFonteTamanho::S05cpp: return "S05cpp";
    case TFonteTamanho::S10cpp: return "S10cpp";
    case TFonteTamanho::S12cpp: return "S12cpp";
    case TFonteTamanho::S15cpp: return "S15cpp";
    case TFonteTamanho::S17cpp: return "S17cpp";
    case TFonteTamanho::S20cpp: return "S20cpp";
  }
  return "S10cpp";
}

// Heading text only: S17cpp shows 17, while measuring uses 120/7, about 17.14.
const char* CpiDoCabecalho(TFonteTamanho t) {
  switch (t) {
    case TFonteTamanho::S05cpp: return "5";
    case TFonteTamanho::S10cpp: return "10";
    case TFonteTamanho::S12cpp: return "12";
    case TFonteTamanho::S15cpp: return "15";
    case TFonteTamanho::S17cpp: return "17";
    case TFonteTamanho::S20cpp: return "20";
  }
  return "10";
}

// The column of the first non-blank character of the write that falls off the sheet's right
// edge, or 0.
int PrimeiraColunaCortada(const TOperacao& op, const TGeometria& g) {
  if (op.Coluna < 1) return 0;
  const double largura = PassoDaEscrita(op).LarguraCaractere();
  // The start is measured in the page's pitch, the advance in the write's own. On 80 columns at 10
  // cpi (8 inches), a comp17 write at column 76 starts at 7.5 inches; eight characters end at
  // about 7.97, the ninth at 8.025, so the result is 76 + 8 = 84.
  const double inicio = (op.Coluna - 1) / CaracteresPorPolegada(g.FonteTamanhoPadrao);
  const std::vector<std::string> cs = Caracteres(op.Texto);
  for (std::size_t k = 0; k < cs.size(); ++k)
    if (cs[k] != " " && inicio + static_cast<double>(k + 1) * largura > LarguraFolha(g) + kFolga)
      return op.Coluna + static_cast<int>(k);
  return 0;
}

}  // namespace

double CaracteresPorPolegada(TFonteTamanho tamanho) {
  switch (tamanho) {
    case TFonteTamanho::S05cpp: return 5;
    case TFonteTamanho::S10cpp: return 10;
    case TFonteTamanho::S12cpp: return 12;
    case TFonteTamanho::S15cpp: return 15;
    case TFonteTamanho::S17cpp: return 120.0 / 7;
    case TFonteTamanho::S20cpp: return 20;
  }
  return 10;
}

double LinhasPorPolegada(TLPP lpp) { return lpp == TLPP::Oito ? 8 : 6; }

TPasso PassoDaEscrita(const TOperacao& op) {
  TPasso p;
  bool achou = false;
  for (const TPassoNomeado& n : kPassos)
    if (!achou && op.Fontes.Contem(n.Fonte)) {
      p.CaracteresPorPolegada = n.Cpi;
      achou = true;
    }
  // The pitch saved with the call matters only when the set names none; negrito alone, for
  // example, still prints in the default pitch.
  if (!achou) {
    // 5 characters per inch is the pica pitch printed twice as wide.
    if (op.Tamanho == TFonteTamanho::S05cpp) {
      p.CaracteresPorPolegada = 10;
      p.Expandido = true;
    } else {
      p.CaracteresPorPolegada = CaracteresPorPolegada(op.Tamanho);
    }
  }
  // This sets a flag and does not multiply, so expandido on an S05cpp write stays at 2/10 inch per
  // character.
  if (op.Fontes.Contem(TFonte::expandido)) p.Expandido = true;
  return p;
}

std::string NomeFonte(const TOperacao& op) {
  std::string r;
  for (std::size_t i = 0; i < std::size(kOrdemFontes); ++i)
    if (op.Fontes.Contem(kOrdemFontes[i])) r += (r.empty() ? "" : "+") + std::string(kNomesFontes[i]);
  return r.empty() ? NomeTamanho(op.Tamanho) : r;
}

std::vector<std::string> Caracteres(std::string_view texto) {
  std::vector<std::string> r;
  for (std::size_t i = 0; i < texto.size();) {
    // The length must be at least 1, or the loop would never advance.
    const std::size_t n = base::utf8::At(texto, i).length;
    r.emplace_back(texto.substr(i, n));
    i += n;
  }
  return r;
}

double LarguraFolha(const TGeometria& g) {
  return std::max(g.Colunas, 0) / CaracteresPorPolegada(g.FonteTamanhoPadrao);
}
double AlturaFolha(const TGeometria& g) { return std::max(g.Linhas, 0) / LinhasPorPolegada(g.LPP); }

std::vector<TEscritaFolha> EscritasNaFolha(const TPaginaTexto& pagina) {
  const TGeometria& g = pagina.Geometria;
  std::vector<TEscritaFolha> r;
  // Without lines or columns there is no sheet; this also keeps the line clamp below from giving a
  // line under 1.
  if (g.Linhas < 1 || g.Colunas < 1) return r;
  const double largura_folha = LarguraFolha(g);
  for (const TOperacao& op : pagina.Operacoes) {
    if (op.Linha < 1 || op.Coluna < 1 || op.Texto.empty()) continue;
    TEscritaFolha e{&op, std::min(op.Linha, g.Linhas), op.Coluna, {}};
    const double largura = PassoDaEscrita(op).LarguraCaractere();
    const double inicio = (op.Coluna - 1) / CaracteresPorPolegada(g.FonteTamanhoPadrao);
    for (std::string& c : Caracteres(op.Texto)) {
      // The size plus one counts this character, giving its right edge. Widths are equal within a
      // write, so once one character passes the edge all later ones do too. Blanks are kept as
      // characters, which holds the following ones in position.
      if (inicio + static_cast<double>(e.Caracteres.size() + 1) * largura > largura_folha + kFolga) break;
      e.Caracteres.push_back(std::move(c));
    }
    if (!e.Caracteres.empty()) r.push_back(std::move(e));
  }
  return r;
}

std::vector<std::vector<TCelula>> CelulasDaPagina(const TPaginaTexto& pagina) {
  int linhas = std::max(pagina.Geometria.Linhas, 0);
  // Growing the grid to the highest line written keeps every index of op.Linha - 1 in range, here
  // and in TextoDoTrabalho; lines below 1 cannot shrink it.
  for (const TOperacao& op : pagina.Operacoes) linhas = std::max(linhas, op.Linha);
  std::vector<std::vector<TCelula>> grade(static_cast<std::size_t>(linhas));
  for (const TOperacao& op : pagina.Operacoes) {
    if (op.Linha < 1) continue;
    auto& linha = grade[static_cast<std::size_t>(op.Linha - 1)];
    // The column advances even for characters not stored: "ABC" at column -1 leaves only C, in
    // column 1.
    int coluna = op.Coluna;
    for (std::string& c : Caracteres(op.Texto)) {
      // A blank strikes nothing: what is under it stays.
      if (coluna >= 1 && c != " ") {
        const auto i = static_cast<std::size_t>(coluna - 1);
        // Cells skipped over get the default blank and a null Operacao. Since blanks never extend
        // the row, it ends at its last non-blank character.
        if (linha.size() <= i) linha.resize(i + 1);
        linha[i] = TCelula{std::move(c), &op};
      }
      ++coluna;
    }
  }
  return grade;
}

std::string TextoDoTrabalho(const TTrabalhoTexto& trabalho, TOpcoesTexto opcoes) {
  std::string r;
  const std::size_t total = trabalho.Paginas.size();
  for (std::size_t p = 0; p < total; ++p) {
    const TPaginaTexto& pagina = trabalho.Paginas[p];
    const TGeometria& g = pagina.Geometria;
    r += "--- " + trabalho.Componente + " page " + std::to_string(p + 1) + "/" + std::to_string(total) + " (" +
         std::to_string(g.Linhas) + " lines x " + std::to_string(g.Colunas) + " columns, " +
         (g.LPP == TLPP::Oito ? "8" : "6") + " lpi, " + CpiDoCabecalho(g.FonteTamanhoPadrao) + " cpi) ---\n";
    std::vector<int> cortes;  // per line, the first column off the sheet (0: none)
    const std::vector<std::vector<TCelula>> grade = CelulasDaPagina(pagina);
    cortes.assign(grade.size(), 0);
    for (const TOperacao& op : pagina.Operacoes) {
      if (op.Linha < 1) continue;
      const int c = PrimeiraColunaCortada(op, g);
      // Several writes can share a line, so the leftmost cut is kept: cuts at 84 and 81 give 81.
      int& corte = cortes[static_cast<std::size_t>(op.Linha - 1)];
      if (c > 0 && (corte == 0 || c < corte)) corte = c;
    }
    for (std::size_t l = 0; l < grade.size(); ++l) {
      const std::vector<TCelula>& celulas = grade[l];
      std::string texto;
      for (const TCelula& c : celulas) texto += c.Caractere;
      std::vector<std::string> partes;
      if (opcoes.Fontes) {
        std::string fontes, anterior;
        for (std::size_t i = 0; i < celulas.size(); ++i) {
          // Unwritten cells are passed over without clearing anterior, so a gap between two writes
          // in the same font does not list that font twice.
          if (celulas[i].Operacao == nullptr) continue;
          const std::string nome = NomeFonte(*celulas[i].Operacao);
          if (nome == anterior) continue;
          fontes += (fontes.empty() ? "" : ", ") + std::to_string(i + 1) + " " + nome;
          anterior = nome;
        }
        if (!fontes.empty()) partes.push_back(fontes);
      }
      if (cortes[l] > 0) partes.push_back("past width from " + std::to_string(cortes[l]));
      if (static_cast<int>(l) >= g.Linhas && g.Linhas >= 1 && !celulas.empty())
        partes.push_back("past length: on line " + std::to_string(g.Linhas));
      if (!partes.empty()) {
        const std::size_t largura = celulas.size();
        // Widths count cells and not bytes, so accented characters do not shift the marker. With
        // 80 columns, a row of 30 cells gets 52 blanks and one of 90 cells gets 2; taking the
        // larger width keeps the unsigned subtraction from wrapping.
        const std::size_t coluna = std::max(largura, static_cast<std::size_t>(std::max(g.Colunas, 0)));
        texto += std::string(coluna - largura + 2, ' ') + "{";
        for (std::size_t i = 0; i < partes.size(); ++i) texto += (i ? "; " : "") + partes[i];
        texto += "}";
      }
      r += texto + "\n";
    }
  }
  return r;
}

}  // namespace orv::print
