#pragma once
// The lot-marking print routines: one certificate or guide on the screen's RDprint1 that
// records the document on every production lot of the chosen orders (key 0 of
// TORVA.CLAUSULA_IN) before printing, prints the report's rows from a start line, writes the
// first row's consignee and destination and the page's running totals back to the screen after
// every row, and prints a footer block at every page break and once at the end.
//
// TImpressaoLotes holds one print's working values and the steps every layout of the family
// shares; ImprimeLotes is the frame most layouts follow, driven by a TLayoutLotes. Layouts whose
// steps differ (the Belquin, Sorvim and Varuk guides, the Sorvim certificate) call the shared
// steps in their own order. Nothing here commits or rolls back: the lot updates belong to the
// host's transaction. A database, screen or print failure ends the routine with its exception;
// what was printed stays in the job.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/impressora.h"
#include "platform/rtl/types.h"
#include "contract/TelaCertificado.h"
#include "printing/fixed/Moldura.h"
#include "printing/twolayout/BlocoLote.h"
#include "printing/twolayout/DoisPlanos.h"

namespace orv::printing::lots {

using fixed::kComp17;
using fixed::kNormal;

// Columns of an item line: description, weight (",0.000" in 15), quantity (",0.00" in
// LarguraQuantidade) and volume kind.
struct TColunasItem {
  int Descricao = 0;
  int Peso = 0;
  int Quantidade = 0;
  int Natureza = 0;
  int LarguraQuantidade = 9;
};

// How the first-row consignee is taken.
enum class TConsignatarioInicial {
  Coluna,        // CONSIGNATARIO
  Edit,          // edit_consignatario as typed when it holds more than blanks, else CONSIGNATARIO
  EditAparado,   // the same, but the edit's text trimmed
};

// Values read once from the report's first row (or given by the screen's edits).
struct TPrimeiraLinha {
  std::string Consignatario, Destino, Remetente, Embarcador;
  rtl::TDateTime DataEmissao = 0;  // edit_data_emissao when set, else today
};

// One print's working values on the screen held in *tela (read at each use).
class TImpressaoLotes {
 public:
  TImpressaoLotes(TF_CertificadoInspecao** tela, int linha_inicial, int coluna = 0)
      : LinhaInicial(linha_inicial), Coluna(coluna), Linha(linha_inicial), tela_(tela) {}
  TImpressaoLotes(const TImpressaoLotes&) = delete;
  TImpressaoLotes& operator=(const TImpressaoLotes&) = delete;

  TF_CertificadoInspecao& Tela() const { return **tela_; }
  IConsulta& Relatorio() const { return Tela().Q_RelatorioFrig(); }

  int LinhaInicial;
  int Coluna;  // added to every column ImpF prints at
  int Linha;   // the current line
  double Quantidade = 0;  // running totals of the current page
  double Peso = 0;
  TPrimeiraLinha Inicio;

  int LinhasUsadas() const { return Linha - LinhaInicial; }
  void ImpF(int linha, int coluna, std::string_view texto, print::TFontes fontes = kComp17);
  // Moves the report to its first row and reads the first-row values (consignee cut to corte
  // characters when corte > 0).
  void LePrimeiraLinha(TConsignatarioInicial regra, int corte = 0);
  // The lot-marking block once, when the report has a row: held with the values of this
  // moment and written by GravaMarcas.
  void MarcaLotes(std::string_view segunda_linha = twolayout::kSegundaLinhaLote);
  // At the end of the print, once its pages are laid out: the marks (twolayout::TMarcasLote).
  void GravaMarcas() { marcas_.Grava(); }
  // The current row's item line on the current line, its quantity and weight added to the
  // running totals.
  void ImprimeItem(const TColunasItem& colunas);
  // After a row: the next row, the next line, the write-back to the screen, VerificaDiversos.
  void FechaLinha();
  // A new page at the start line with running totals 0.
  void NovaPagina();

 private:
  TF_CertificadoInspecao** tela_;
  twolayout::TMarcasLote marcas_;
};

// The kind query of the chosen orders' invoiced products: COMESTIVEL of the first row returned
// (a missing flag counting as 0). No row: the error box "Não há produtos para imprimir!" and a
// silent abort (rtl::EAbort).
int ConsultaTipo(std::string_view primeira_linha);

// Footer value rules.
// The edit's text when it has a character (blanks count), else valor.
std::string EditOu(const IEdit& edit, std::string valor);
// The edit's text as typed when it holds more than blanks, else valor.
std::string TextoOu(const IEdit& edit, std::string valor);
// The transfer edit when CheckBox2 is ticked, else valor.
std::string Transferencia(TF_CertificadoInspecao& tela, const IEdit& edit, std::string valor);
// edit_consignatario / edit_destino when filled, else "DIVERSOS" when the screen says so, else valor.
std::string ConsignatarioRodape(TF_CertificadoInspecao& tela, std::string valor);
std::string DestinoRodape(TF_CertificadoInspecao& tela, std::string valor);
// calculo_faturamento is "METODO_C" (read afresh).
bool MetodoC();
// The footer's totals: weight ",0.000" in 15; quantity with the pattern in the width.
std::string PesoRodape(double peso);
std::string QuantidadeRodape(double quantidade, const char* formato, int largura);
// The seal time's text; empty when the time edit holds none.
std::string HoraLacre(TF_CertificadoInspecao& tela);
// Today's date from the workstation's clock.
using twolayout::Hoje;

// --- The frame most layouts follow ------------------------------------------------------

struct TPosicao {
  int Linha = 0;  // relative to the footer's invoice line unless the plan's lines are absolute
  int Coluna = 0;
};
using TPos = std::optional<TPosicao>;  // none: the plan does not print the element
constexpr TPos P(int linha, int coluna) { return TPosicao{linha, coluna}; }

template <class T>
struct TElementosRodape {
  T Notas{}, Serie{}, Peso{}, Quantidade{}, Temperatura{};
  T PontoEmbarque{}, Marca{}, EstabelecimentoOrigem{}, Veiculo{}, HoraLacre{}, NumeroLacre{};
  T Remetente{}, Consignatario{}, Embarcador{}, Destino{}, Vias{};
  T Cidade{}, Dia{}, Mes{}, Ano{};  // the place-and-date line (day, month and year in normal)
};
using TPosicoesRodape = TElementosRodape<TPos>;

struct TValorRodape {
  TPos Posicao;
  std::string Texto;
  bool Imprime = true;
  print::TFontes Fontes = kComp17;
};
struct TRodape : TElementosRodape<TValorRodape> {
  std::vector<TValorRodape> Outros;  // further items a layout adds, printed last
};

// Where "CONTINUA..." goes at a page break of the item loop.
enum class TMarca {
  LinhaAtual,        // the current line as the footer left it, then the start line
  UltimaLinhaBanda,  // the start line first, then the last band line printed
};

struct TPlanoLotes {
  int LinhaInicial = 0;
  int Banda = 0;       // lines of the band (observation and fill lines)
  int BandaItens = 0;  // the item loop's band when it differs (0: Banda)
  int LarguraObservacao = 0;
  TColunasItem Item;   // observation and fill lines print at the description column
  int ColunaMarca = 0;
  TMarca Marca = TMarca::LinhaAtual;
  // The footer: the current line moves down Antes lines, the invoice line prints there, the
  // line moves down Depois more; the moves stay. Absolutas: the positions are page lines.
  int Antes = 0;
  int Depois = 0;
  bool Absolutas = false;
  TPosicoesRodape Rodape;
};

enum class TObservacao {
  Juntas,     // edObsGeral, Memo1 and DBMemo1 trimmed, joined with nothing between them
  ComEspaco,  // the same, one blank between them
  SoMemo,     // Memo1 trimmed
};
enum class TDataRodape { Hoje, Emissao };
// The city of the place-and-date line.
enum class TCidade {
  EmpresaVirgula30,   // CIDADE of Q_Empresa + ",", right-aligned in 30, comp17
  Relatorio24,        // CIDADE of the report, right-aligned in 24, normal
  RelatorioVirgula24, // CIDADE of the report + ",", right-aligned in 24, normal
};

struct TLayoutLotes {
  // The kind query's first line; none: no kind query.
  std::optional<std::string_view> PrimeiraLinhaTipo = std::nullopt;
  std::vector<TPlanoLotes> Planos;
  // The plan of the print, from the screen and the product kind (-1 without kind query);
  // null: the first plan.
  std::size_t (*EscolhePlano)(const TF_CertificadoInspecao& tela, int tipo) = nullptr;
  std::string_view SegundaLinhaLote = twolayout::kSegundaLinhaLote;
  TConsignatarioInicial Consignatario = TConsignatarioInicial::Coluna;
  int CorteConsignatario = 0;  // first-row consignee's characters (0: all)
  int CorteConsignatarioRodape = 0;  // edit_consignatario's characters in the footer (0: all)
  TObservacao Observacao = TObservacao::Juntas;
  bool LinhaValidade = false;  // producao_validade_produto under each item when CheckBox1 is ticked
  // Footer rules where layouts differ from the frame's.
  bool PartesDaPrimeiraLinha = false;  // sender and shipper: the first-row values, not the row's
  bool ViasSoPositivas = false;        // copies only when edVias is greater than 0
  bool OrigemSoMetodoC = false;        // without the transfer, the origin only under METODO_C
  bool VeiculoMeioTransporte = false;  // MEIO_TRANSPORTE, not "RODOVIARIO - " + PLACA_VEICULO
  bool ReabreSIF = false;              // closes and reopens Q_SIF
  TCidade Cidade = TCidade::EmpresaVirgula30;
  TDataRodape Data = TDataRodape::Hoje;
  bool Ano4 = false;
  // Changes a footer before it prints (may be null).
  void (*AjustaRodape)(TRodape& rodape, const TImpressaoLotes& impressao, const TPlanoLotes& plano) = nullptr;
};

// Prints one document of the layout from the screen held in *tela; see the file's comment.
void ImprimeLotes(TF_CertificadoInspecao** tela, const TLayoutLotes& layout);

}  // namespace orv::printing::lots
