#include "platform/print/escp.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/print/texto.h"
#include "platform/base/utf8.h"

namespace orv::print {

namespace {

constexpr char ESC = '\x1B';

// Code points of PC 850's bytes 0x80 to 0xFF.
constexpr char32_t kPc850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

char32_t CodePoint(std::string_view c) {
  const std::u32string cp = base::utf8::Decode(c);
  return cp.empty() ? 0 : cp[0];
}

// What the printer is set to.
struct TEstado {
  double Cpi = 0;  // 0: not yet set
  bool Expandido = false, Negrito = false, Italico = false, Sublinhado = false;
};

bool Igual(double a, double b) { return std::fabs(a - b) < 1e-6; }

void Ajusta(std::string& s, TEstado& atual, const TEstado& quer) {
  if (!Igual(atual.Cpi, quer.Cpi)) {
    const double cpi = quer.Cpi;
    if (Igual(cpi, 12)) s += {ESC, 'M', '\x12'};
    else if (Igual(cpi, 15)) s += {ESC, 'g', '\x12'};
    else if (Igual(cpi, 120.0 / 7)) s += {ESC, 'P', '\x0F'};
    else if (Igual(cpi, 20)) s += {ESC, 'M', '\x0F'};
    else s += {ESC, 'P', '\x12'};
    atual.Cpi = cpi;
  }
  if (atual.Expandido != quer.Expandido) s += {ESC, 'W', quer.Expandido ? '\x01' : '\x00'};
  if (atual.Negrito != quer.Negrito) s += {ESC, quer.Negrito ? 'E' : 'F'};
  if (atual.Italico != quer.Italico) s += {ESC, quer.Italico ? '4' : '5'};
  if (atual.Sublinhado != quer.Sublinhado) s += {ESC, '-', quer.Sublinhado ? '\x01' : '\x00'};
  atual.Expandido = quer.Expandido;
  atual.Negrito = quer.Negrito;
  atual.Italico = quer.Italico;
  atual.Sublinhado = quer.Sublinhado;
}

TEstado EstadoDaEscrita(const TOperacao& op) {
  const TPasso passo = PassoDaEscrita(op);
  return TEstado{passo.CaracteresPorPolegada, passo.Expandido, op.Fontes.Contem(TFonte::negrito),
                 op.Fontes.Contem(TFonte::italico), op.Fontes.Contem(TFonte::sublinhado)};
}

struct TExtensao {
  double Inicio, Fim;  // inches from the left edge
};

TExtensao Extensao(const TEscritaFolha& e, const TGeometria& g) {
  const double inicio = (e.Coluna - 1) / CaracteresPorPolegada(g.FonteTamanhoPadrao);
  return {inicio, inicio + static_cast<double>(e.Caracteres.size()) * PassoDaEscrita(*e.Operacao).LarguraCaractere()};
}

}  // namespace

char Pc850(std::string_view caractere) {
  const char32_t cp = CodePoint(caractere);
  if (cp < 0x20 || cp == 0x7F) return '?';  // print data never becomes a printer command
  if (cp < 0x80) return static_cast<char>(cp);
  for (int i = 0; i < 128; ++i)
    if (kPc850[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

std::string DePc850(unsigned char byte) { return byte < 0x80 ? std::string(1, static_cast<char>(byte)) : base::utf8::Encode(kPc850[byte - 0x80]); }

char SemAcento(std::string_view caractere) {
  const char32_t cp = CodePoint(caractere);
  if (cp < 0x20 || cp == 0x7F) return '?';
  if (cp < 0x80) return static_cast<char>(cp);
  static const std::map<char32_t, char> kLetras = {
      {U'á', 'a'}, {U'à', 'a'}, {U'â', 'a'}, {U'ã', 'a'}, {U'ä', 'a'}, {U'é', 'e'}, {U'è', 'e'}, {U'ê', 'e'},
      {U'ë', 'e'}, {U'í', 'i'}, {U'ì', 'i'}, {U'î', 'i'}, {U'ï', 'i'}, {U'ó', 'o'}, {U'ò', 'o'}, {U'ô', 'o'},
      {U'õ', 'o'}, {U'ö', 'o'}, {U'ú', 'u'}, {U'ù', 'u'}, {U'û', 'u'}, {U'ü', 'u'}, {U'ç', 'c'}, {U'ñ', 'n'},
      {U'Á', 'A'}, {U'À', 'A'}, {U'Â', 'A'}, {U'Ã', 'A'}, {U'Ä', 'A'}, {U'É', 'E'}, {U'È', 'E'}, {U'Ê', 'E'},
      {U'Ë', 'E'}, {U'Í', 'I'}, {U'Ì', 'I'}, {U'Î', 'I'}, {U'Ï', 'I'}, {U'Ó', 'O'}, {U'Ò', 'O'}, {U'Ô', 'O'},
      {U'Õ', 'O'}, {U'Ö', 'O'}, {U'Ú', 'U'}, {U'Ù', 'U'}, {U'Û', 'U'}, {U'Ü', 'U'}, {U'Ç', 'C'}, {U'Ñ', 'N'},
      {U'º', 'o'}, {U'ª', 'a'}};
  auto it = kLetras.find(cp);
  return it == kLetras.end() ? '?' : it->second;
}

std::string EscPDoTrabalho(const TTrabalhoTexto& trabalho) {
  std::string s{ESC, '@'};
  if (!trabalho.TransliteraAcentos) {
    // Table 1 is PC 850, and the printer uses it.
    s += {ESC, '(', 't', '\x03', '\x00', '\x01', '\x03', '\x00'};
    s += {ESC, 't', '\x01'};
  }
  TEstado estado;
  for (const TPaginaTexto& pagina : trabalho.Paginas) {
    const TGeometria& g = pagina.Geometria;
    s += {ESC, g.LPP == TLPP::Oito ? '0' : '2'};
    s += {ESC, 'C', static_cast<char>(std::clamp(g.Linhas, 1, 127))};
    const std::vector<TEscritaFolha> escritas = EscritasNaFolha(pagina);
    int ultima = 0;
    for (const TEscritaFolha& e : escritas) ultima = std::max(ultima, e.Linha);
    const double cpi_pagina = CaracteresPorPolegada(g.FonteTamanhoPadrao);
    for (int linha = 1; linha <= ultima; ++linha) {
      std::vector<const TEscritaFolha*> daLinha;
      for (const TEscritaFolha& e : escritas)
        if (e.Linha == linha) daLinha.push_back(&e);
      // A write that overlaps an earlier one goes in a later pass than it.
      std::vector<int> passe(daLinha.size(), 0);
      int passes = daLinha.empty() ? 0 : 1;
      for (std::size_t i = 0; i < daLinha.size(); ++i) {
        const TExtensao a = Extensao(*daLinha[i], g);
        for (std::size_t j = 0; j < i; ++j) {
          const TExtensao b = Extensao(*daLinha[j], g);
          if (a.Inicio < b.Fim - 1e-9 && b.Inicio < a.Fim - 1e-9) passe[i] = std::max(passe[i], passe[j] + 1);
        }
        passes = std::max(passes, passe[i] + 1);
      }
      for (int p = 0; p < passes; ++p) {
        std::vector<const TEscritaFolha*> doPasse;
        for (std::size_t i = 0; i < daLinha.size(); ++i)
          if (passe[i] == p) doPasse.push_back(daLinha[i]);
        std::stable_sort(doPasse.begin(), doPasse.end(),
                         [](const TEscritaFolha* a, const TEscritaFolha* b) { return a->Coluna < b->Coluna; });
        for (const TEscritaFolha* e : doPasse) {
          const long posicao = std::lround((e->Coluna - 1) * 60.0 / cpi_pagina);
          s += {ESC, '$', static_cast<char>(posicao & 0xFF), static_cast<char>((posicao >> 8) & 0xFF)};
          Ajusta(s, estado, EstadoDaEscrita(*e->Operacao));
          for (const std::string& c : e->Caracteres) s += trabalho.TransliteraAcentos ? SemAcento(c) : Pc850(c);
        }
        s += '\r';
      }
      if (passes == 0) s += '\r';
      s += '\n';
    }
    s += '\f';
  }
  return s;
}

}  // namespace orv::print
