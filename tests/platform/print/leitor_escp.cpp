#include "tests/platform/print/leitor_escp.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/print/escp.h"
#include "platform/print/texto.h"

namespace orv::print::teste {

namespace {

void Poe(std::vector<std::vector<TMarca>>& celulas, int linha, int coluna, const TMarca& m) {
  if (linha < 1 || coluna < 1 || m.Caractere == " ") return;
  if (static_cast<int>(celulas.size()) < linha) celulas.resize(static_cast<std::size_t>(linha));
  auto& l = celulas[static_cast<std::size_t>(linha - 1)];
  if (static_cast<int>(l.size()) < coluna) l.resize(static_cast<std::size_t>(coluna));
  l[static_cast<std::size_t>(coluna - 1)] = m;
}

}  // namespace

std::vector<TPaginaLida> LeEscP(const std::string& b, double cpi_pagina) {
  std::vector<TPaginaLida> paginas;
  TPaginaLida pagina;
  bool pagina_aberta = false;
  TMarca fonte;
  fonte.Cpi = 10;
  bool condensado = false;
  double base = 10;  // pica, elite or 15 before condensing
  int linha = 1;
  double x = 0;        // 1/60 inch from the left edge
  int coluna_run = 1;  // the cell of the run's start
  int no_run = 0;      // characters of the run so far
  bool run = false;
  auto atualiza_cpi = [&] {
    fonte.Cpi = !condensado ? base : std::fabs(base - 12) < 1e-9 ? 20 : 120.0 / 7;
    run = false;
  };
  auto fim = [&](std::size_t i, std::size_t n) {
    if (i + n >= b.size()) throw std::runtime_error("ESC/P stream ends inside a command");
  };
  for (std::size_t i = 0; i < b.size(); ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    pagina_aberta = true;
    if (c == 0x1B) {
      fim(i, 1);
      const char cmd = b[++i];
      switch (cmd) {
        case '@': fonte = TMarca{}; fonte.Cpi = 10; base = 10; condensado = false; break;
        case '0': pagina.Lpi = 8; break;
        case '2': pagina.Lpi = 6; break;
        case 'C': fim(i, 1); pagina.Linhas = static_cast<unsigned char>(b[++i]); break;
        case 'P': base = 10; atualiza_cpi(); break;
        case 'M': base = 12; atualiza_cpi(); break;
        case 'g': base = 15; atualiza_cpi(); break;
        case 'W': fim(i, 1); fonte.Expandido = b[++i] != 0; run = false; break;
        case 'E': fonte.Negrito = true; run = false; break;
        case 'F': fonte.Negrito = false; run = false; break;
        case '4': fonte.Italico = true; run = false; break;
        case '5': fonte.Italico = false; run = false; break;
        case '-': fim(i, 1); fonte.Sublinhado = b[++i] != 0; run = false; break;
        case 't': fim(i, 1); ++i; break;
        case '(': {
          fim(i, 3);
          if (b[i + 1] != 't') throw std::runtime_error("ESC/P: unknown ESC (");
          const int n = static_cast<unsigned char>(b[i + 2]) + 256 * static_cast<unsigned char>(b[i + 3]);
          fim(i, 3 + static_cast<std::size_t>(n));
          i += 3 + static_cast<std::size_t>(n);
          break;
        }
        case '$': {
          fim(i, 2);
          const int nl = static_cast<unsigned char>(b[i + 1]), nh = static_cast<unsigned char>(b[i + 2]);
          i += 2;
          x = nl + 256 * nh;
          run = false;
          break;
        }
        default: {
          std::ostringstream m;
          m << "ESC/P: unknown command ESC " << cmd;
          throw std::runtime_error(m.str());
        }
      }
      continue;
    }
    switch (c) {
      case 0x0F: condensado = true; atualiza_cpi(); continue;
      case 0x12: condensado = false; atualiza_cpi(); continue;
      case '\r': x = 0; run = false; continue;
      case '\n': ++linha; run = false; continue;
      case '\f':
        paginas.push_back(std::move(pagina));
        pagina = TPaginaLida{};
        pagina.Lpi = paginas.back().Lpi;
        pagina.Linhas = paginas.back().Linhas;
        pagina_aberta = false;
        linha = 1;
        x = 0;
        run = false;
        continue;
      default: break;
    }
    if (c < 0x20) throw std::runtime_error("ESC/P: unexpected control byte " + std::to_string(c));
    if (!run) {
      coluna_run = static_cast<int>(std::lround(x * cpi_pagina / 60)) + 1;
      no_run = 0;
      run = true;
    }
    TMarca m = fonte;
    m.Caractere = DePc850(c);
    Poe(pagina.Celulas, linha, coluna_run + no_run, m);
    ++no_run;
    x += 60 / fonte.Cpi * (fonte.Expandido ? 2 : 1);
  }
  if (pagina_aberta && !pagina.Celulas.empty()) paginas.push_back(std::move(pagina));
  return paginas;
}

std::vector<std::vector<TMarca>> MarcasEsperadas(const TPaginaTexto& pagina) {
  std::vector<std::vector<TMarca>> celulas;
  for (const TEscritaFolha& e : EscritasNaFolha(pagina)) {
    const TPasso passo = PassoDaEscrita(*e.Operacao);
    TMarca m;
    m.Cpi = passo.CaracteresPorPolegada;
    m.Expandido = passo.Expandido;
    m.Negrito = e.Operacao->Fontes.Contem(TFonte::negrito);
    m.Italico = e.Operacao->Fontes.Contem(TFonte::italico);
    m.Sublinhado = e.Operacao->Fontes.Contem(TFonte::sublinhado);
    for (std::size_t k = 0; k < e.Caracteres.size(); ++k) {
      m.Caractere = e.Caracteres[k];
      Poe(celulas, e.Linha, e.Coluna + static_cast<int>(k), m);
    }
  }
  return celulas;
}

TMarca MarcaDaFonte(const std::string& nome) {
  TOperacao op;
  std::istringstream partes(nome);
  const struct {
    const char* n;
    TFonte f;
  } kNomes[] = {{"negrito", TFonte::negrito}, {"italico", TFonte::italico}, {"sublinhado", TFonte::sublinhado},
                {"expandido", TFonte::expandido}, {"normal", TFonte::normal}, {"comp12", TFonte::comp12},
                {"comp17", TFonte::comp17}, {"comp20", TFonte::comp20}, {"comp15", TFonte::comp15}};
  const struct {
    const char* n;
    TFonteTamanho t;
  } kTamanhos[] = {{"S05cpp", TFonteTamanho::S05cpp}, {"S10cpp", TFonteTamanho::S10cpp},
                   {"S12cpp", TFonteTamanho::S12cpp}, {"S15cpp", TFonteTamanho::S15cpp},
                   {"S17cpp", TFonteTamanho::S17cpp}, {"S20cpp", TFonteTamanho::S20cpp}};
  std::vector<TFonte> fontes;
  for (std::string p; std::getline(partes, p, '+');) {
    bool achou = false;
    for (const auto& k : kNomes)
      if (p == k.n) fontes.push_back(k.f), achou = true;
    for (const auto& k : kTamanhos)
      if (p == k.n) op.Tamanho = k.t, achou = true;
    if (!achou) throw std::runtime_error("no font " + p);
  }
  TFontes conjunto;
  for (TFonte f : fontes) conjunto = conjunto.Mais(f);
  op.Fontes = conjunto;
  const TPasso passo = PassoDaEscrita(op);
  TMarca m;
  m.Cpi = passo.CaracteresPorPolegada;
  m.Expandido = passo.Expandido;
  m.Negrito = conjunto.Contem(TFonte::negrito);
  m.Italico = conjunto.Contem(TFonte::italico);
  m.Sublinhado = conjunto.Contem(TFonte::sublinhado);
  return m;
}

}  // namespace orv::print::teste
