#pragma once
// The frame every fixed-position layout follows: an item band from a start line with a fixed
// number of lines, a footer block at fixed places printed at every band-full page break and
// once at the end, an optional continuation mark, and page totals. A layout is this frame with
// its own data (plan, item line, footer elements) and its own steps after the items; the
// layout's quirks stay in the layout, as calls of the frame's pieces.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/impressora.h"
#include "platform/rtl/types.h"
#include "contract/TelaCertificado.h"

namespace orv::printing::fixed {

inline constexpr print::TFontes kComp17{print::TFonte::comp17};
inline constexpr print::TFontes kNormal{print::TFonte::normal};
// No font: the value goes through Imp, in the component's default font (FonteTamanhoPadrao).
inline constexpr print::TFontes kPadrao{};

// A value at a fixed place of the page. The value is read when the element is printed.
struct TElemento {
  int Linha = 0;
  int Coluna = 0;
  std::function<std::string()> Valor;
  print::TFontes Fontes = kComp17;
  std::function<bool()> Quando = {};  // printed only when it returns true; always when empty
};

// The continuation mark, printed after the footer of a band-full page break at the line of the
// item printed last (DeslocamentoLinha lines below it).
struct TMarca {
  int Coluna = 0;
  print::TFontes Fontes = kComp17;
  std::string Texto = "CONTINUA...";
  int DeslocamentoLinha = 0;
};

struct TPlano {
  int LinhaInicial = 0;
  int LinhasPorPagina = 0;
  int DeslocamentoColuna = 0;  // added to every column the frame prints at
  std::optional<TMarca> Marca;
};

// Where the item line's values go and which fields of the item query they come from.
struct TLinhaItem {
  int ColunaDescricao = 0;
  int ColunaPeso = 0;
  int ColunaQuantidade = 0;
  int ColunaNatureza = 0;
  int LarguraQuantidade = 10;
  std::string CampoDescricao = "DESCRICAO";
  std::string CampoPeso = "PESO";
  std::string CampoQuantidade = "QUANTIDADE";
  std::string CampoNatureza = "NATUREZA_VOLUME";
  print::TFontes Fontes = kComp17;
  int LarguraPeso = 15;
  int TamanhoDescricao = 0;  // the description's first characters printed; 0: all of it
  std::optional<print::TFontes> FontesValores = std::nullopt;  // weight, quantity and kind, when not Fontes
};

// Weight ",0.000" right-aligned in the width (15 unless a layout says otherwise); quantity
// ",0.00" right-aligned in the width.
std::string FormataPeso(double peso, int largura = 15);
std::string FormataQuantidade(double quantidade, int largura);

// UTF-8 texts measured and cut by characters, as the form's character cells count them.
int Comprimento(std::string_view texto);
std::string Copia(std::string_view texto, int inicio, int quantidade);  // inicio 0-based
// The text cut into pieces of largura characters from its first one; at most maximo pieces
// (0: all); an empty text gives none.
std::vector<std::string> Pedacos(std::string_view texto, int largura, int maximo = 0);
// The text followed by preenchimento repeated up to largura characters (unchanged when not
// shorter).
std::string Completa(std::string_view texto, int largura, std::string_view preenchimento);

// The footer's date line values of the workstation's date: day "DD", NomeMes, year "YY"/"YYYY".
struct TDataRodape {
  std::string Dia, Mes, Ano2, Ano4;
};
TDataRodape DataRodape(rtl::TDateTime data);
TDataRodape DataDaEstacao();

// One print's band state on one print component. Not copyable: the footer's values usually
// read the page totals of the frame they belong to.
class TMoldura {
 public:
  TMoldura(print::IImpressoraTexto& impressora, TPlano plano) : imp_(impressora), plano_(std::move(plano)) {
    Linha = plano_.LinhaInicial;
    UltimaLinhaItem = plano_.LinhaInicial;
  }
  TMoldura(const TMoldura&) = delete;
  TMoldura& operator=(const TMoldura&) = delete;

  std::vector<TElemento> Rodape;  // the footer block, printed in this order

  int Linha;            // the current line
  int UltimaLinhaItem;  // the line of the item printed last (the start line before any); the mark's line
                        // for a layout whose mark follows other lines
  double QuantidadePagina = 0;
  double PesoPagina = 0;

  const TPlano& Plano() const { return plano_; }
  int LinhasUsadas() const { return Linha - plano_.LinhaInicial; }
  bool NaLinhaInicial() const { return Linha == plano_.LinhaInicial; }
  void AvancaLinha() { ++Linha; }

  // The band-full test: when exactly limite lines of the band are used (the plan's lines per
  // page by default), QuebraPagina.
  void TestaBanda() { TestaBanda(plano_.LinhasPorPagina); }
  void TestaBanda(int limite) {
    if (LinhasUsadas() == limite) QuebraPagina();
  }
  // The footer, the mark (when the plan has one), a new page, the start line, totals 0.
  void QuebraPagina();
  void ImprimeRodape();
  // A new page at the start line with totals 0 (no footer, no mark).
  void NovaPagina();

  // Prints at the plan's column offset; with no font (kPadrao) through Imp.
  void ImpF(int linha, int coluna, std::string_view texto, print::TFontes fontes = kComp17);

  // The item line of the query's current row at the current line, its quantity and weight
  // added to the page totals; the line and the row stay.
  void ImprimeLinhaItem(IConsulta& itens, const TLinhaItem& item);
  // The item loop: from the query's current row to its end, the band-full test, the item line
  // at the current line, its quantity and weight added to the page totals, the next row, the
  // line moved on; then apos_linha (may be empty).
  void ImprimeItens(IConsulta& itens, const TLinhaItem& item, const std::function<void()>& apos_linha);

 private:
  print::IImpressoraTexto& imp_;
  TPlano plano_;
};

// What the certificate layouts after the items share.

// The pieces of largura characters from the text's first one, piece i only while the text is
// longer than limiares[i] characters (the forms' fixed rules: {1, 126, 253} prints a first
// piece from 2 characters on, a third only past 253).
std::vector<std::string> PedacosAcima(std::string_view texto, int largura,
                                      std::initializer_list<int> limiares);
// One line of an observation filled up with "X": the text padded with X to largura when shorter,
// its first largura characters trimmed; those characters are taken off the text.
std::string LinhaPreenchida(std::string& texto, int largura);
// The override edit's text as typed when it is not blank once trimmed, else the current row's
// column.
std::string EditOuCampo(const IEdit& edit, const IConsulta& relatorio, std::string_view campo);

// The seal time in the long time format; empty when it is zero.
std::string HoraLacre(rtl::TDateTime hora);

// The separator after the items: when com_observacao or the band still has room, the band-full
// test, then, unless no line of the page is used, tamanho "*" at coluna and the next line.
void ImprimeSeparador(TMoldura& m, bool com_observacao, int coluna, int tamanho, print::TFontes fontes = kNormal);
// Each piece on a line of its own at coluna, after the band-full test: trimmed and put on one
// line (RetiraQuebraLinha of the screen).
void ImprimePedacos(TMoldura& m, TF_CertificadoInspecao& tela, const std::vector<std::string>& pedacos,
                    int coluna, print::TFontes fontes);

}  // namespace orv::printing::fixed
