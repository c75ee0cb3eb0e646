#pragma once
// The text-mode print component as the layouts call it: values placed by line and column on
// the current page of an open job, with a font set, and page breaks on request.
//
// This interface is header-only and holds no data, so that code of another build (a library
// printing on a component that the host program made and opened) can call it: it only ever
// reaches the component through these virtual calls.
//
// Contract of every implementation:
// - Lines and columns are 1-based character cells of the page, whatever the font: a font is
//   recorded with each value for the device, never used to move it.
// - Writes come in any order and may overlap: as on an impact printer, a later character over
//   an earlier one shows the later, and a blank covers nothing. A line or column beyond the
//   page's geometry is accepted and kept, never refused (where it prints is the component's
//   rule, platform/print/rdprint.h).
// - An empty text is a legal write.
// - Page geometry may change at any time; a change applies to the current page and the pages
//   after it.
// - Printing while no job is open throws std::runtime_error; so does a failing device.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orv::print {

enum class TFonte : std::uint8_t { negrito, italico, sublinhado, expandido, normal, comp12, comp17, comp20, comp15 };

// A set of fonts, as the layouts write it: [comp17], [negrito, expandido].
class TFontes {
 public:
  constexpr TFontes() = default;
  constexpr TFontes(std::initializer_list<TFonte> fontes) {
    for (TFonte f : fontes) bits_ |= Bit(f);
  }
  constexpr bool Contem(TFonte f) const { return (bits_ & Bit(f)) != 0; }
  constexpr TFontes Mais(TFonte f) const {
    TFontes r = *this;
    r.bits_ = static_cast<std::uint16_t>(r.bits_ | Bit(f));
    return r;
  }
  constexpr bool Vazio() const { return bits_ == 0; }
  constexpr bool operator==(const TFontes&) const = default;
  constexpr std::uint16_t Bits() const { return bits_; }

 private:
  static constexpr std::uint16_t Bit(TFonte f) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(f)); }
  std::uint16_t bits_ = 0;
};

// Lines per inch.
enum class TLPP : std::uint8_t { Seis, Oito };
// The default pitch (characters per inch), used by Imp.
enum class TFonteTamanho : std::uint8_t { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp, S15cpp };

class IImpressoraTexto {
 public:
  virtual ~IImpressoraTexto() = default;
  // The text at line and column in the fonts given.
  virtual void ImpF(int linha, int coluna, std::string_view texto, TFontes fontes) = 0;
  // The text at line and column in the component's default font (FonteTamanhoPadrao now).
  virtual void Imp(int linha, int coluna, std::string_view texto) = 0;
  // Ends the current page; the next write goes to a new one.
  virtual void Novapagina() = 0;

  virtual int TamanhoQteLinhas() const = 0;
  virtual void SetTamanhoQteLinhas(int linhas) = 0;
  virtual int TamanhoQteColunas() const = 0;
  virtual void SetTamanhoQteColunas(int colunas) = 0;
  virtual TLPP TamanhoQteLPP() const = 0;
  virtual void SetTamanhoQteLPP(TLPP lpp) = 0;
  virtual TFonteTamanho FonteTamanhoPadrao() const = 0;
  virtual void SetFonteTamanhoPadrao(TFonteTamanho tamanho) = 0;

 protected:
  IImpressoraTexto() = default;
  IImpressoraTexto(const IImpressoraTexto&) = default;
  IImpressoraTexto& operator=(const IImpressoraTexto&) = default;
};

}  // namespace orv::print
