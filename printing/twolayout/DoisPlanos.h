#pragma once
// The two-layout print routine: one certificate or guide on the screen's RDprint1, in the
// edible or the inedible page plan that the first order's products choose. Rows print in an
// item band whose last lines are reserved for the observation; the footer block prints at
// every page break and once at the end; the document is recorded on the production lots of
// each printed row (certificate) or of the first row (guide). A layout is a TLayout: its two
// plans, its statement tags and the few hooks where its form differs.

#include <optional>
#include <string>
#include <string_view>

#include "platform/print/impressora.h"
#include "platform/rtl/types.h"
#include "contract/TelaCertificado.h"
#include "printing/fixed/Moldura.h"
#include "printing/twolayout/BlocoLote.h"

namespace orv::printing::twolayout {

struct TPosicao {
  int Linha = 0;
  int Coluna = 0;
};

// The footer block's elements, in the order they print.
template <class T>
struct TElementosRodape {
  T Notas, Serie, Peso, Quantidade, Temperatura;
  T PontoEmbarque, Remetente, Marca, Consignatario, EstabelecimentoOrigem, Embarcador;
  T Placas, Destino, HoraLacre, NumeroLacre, Vias;
  T Cidade, Dia, Mes, Ano;  // the place-and-date line
};
using TPosicoesRodape = TElementosRodape<TPosicao>;

// One element as it will print: Imprime false leaves it out.
struct TValorRodape {
  TPosicao Posicao;
  std::string Texto;
  bool Imprime = true;
};
using TRodape = TElementosRodape<TValorRodape>;

// A page plan: the item band is lines B to B + N - 1; the column offset O is added to every
// column of Item and Rodape when printed.
struct TPlanoPagina {
  struct {
    int B = 0;  // first item line
    int N = 0;  // band length
    int O = 0;  // column offset
  } Banda;
  fixed::TLinhaItem Item;  // observation chunks and fill lines print at its description column
  TPosicoesRodape Rodape;
};

enum class TDocumento {
  Certificado,  // the lots of every printed row are marked, before the row's page-break test
  Guia,         // the lots of the first row only, once before the rows
};

// The issue date when edit_data_emissao holds none.
enum class TSemDataEmissao { DataDoRelatorio, Hoje };

// Page settings the routine writes on RDprint1 and leaves there.
struct TPagina {
  enum { AntesDoPlano, DepoisDoPlano } Momento;  // before the plan query, or once it found a row
  int Linhas = 0;
  int Colunas = 0;
  print::TLPP LPP = print::TLPP::Seis;
  print::TFonteTamanho Fonte = print::TFonteTamanho::S17cpp;
};

// Which footer block prints.
enum class TBloco {
  QuebraItens,       // at a page break in the row loop; the current row is the next to print
  QuebraFechamento,  // at a page break in the closing loop; the current row is the last
  Final,             // after the closing loop
};

// Values taken from the first row, fixed for the whole print.
struct TInicio {
  std::string Consignatario, Embarcador, Remetente;
  rtl::TDateTime DataEmissao = 0;
};

// What a footer hook sees. The report query stands on the block's current row.
struct TSituacaoRodape {
  TF_CertificadoInspecao& Tela;
  bool Comestivel;
  TBloco Bloco;
  bool ImprimeDados;  // IMPRIME_DADOS_CERTIFICADO = 1 (chooses the place-and-date copy)
  const TInicio& Inicio;
};

struct TLayout {
  TDocumento Documento = TDocumento::Certificado;
  TPlanoPagina Comestivel, NaoComestivel;
  TSemDataEmissao SemData = TSemDataEmissao::DataDoRelatorio;
  std::string_view CampoPlacas = "PLACAS";
  int LarguraObservacao = 120;  // characters per observation chunk and fill line
  bool MemoComoDigitado = false;  // Memo1's text joins the observation untrimmed
  // The statements' tagged lines: the plan query's first, the lot block's second and 16th.
  std::string_view PrimeiraLinhaPlano = "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";
  std::string_view SegundaLinhaLote = kSegundaLinhaLote;
  std::string_view LinhaUpdateLote = kLinhaUpdateLote;
  std::optional<TPagina> Pagina = std::nullopt;
  // The shipper start value in place of the edit-or-first-row rule (may be null); the report
  // query stands on its first row.
  std::string (*EmbarcadorInicial)(TF_CertificadoInspecao& tela, bool comestivel, const std::string& regra) = nullptr;
  // Changes a footer block before it prints (may be null).
  void (*AjustaRodape)(TRodape& rodape, const TSituacaoRodape& situacao) = nullptr;
};

// The lot block's second line of the Calvex certificates.
inline constexpr std::string_view kSegundaLinhaLoteCalvex = "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA";

// Prints one document of the layout from the screen held in *tela (read at each use).
// When the plan query finds no row: the error box "Não há produtos para imprimir!" and a
// silent abort (rtl::EAbort), nothing printed and no lot marked. A database, screen or print
// failure ends the routine with its exception; what was printed stays in the job and the lot
// updates already run stay in the host's transaction (nothing here commits or rolls back).
void ImprimeDoisPlanos(TF_CertificadoInspecao** tela, const TLayout& layout);

// For hooks: the place-and-date line's day, month name and four-digit year of the date.
void PoeData(TRodape& rodape, rtl::TDateTime data);
// Today's date from the workstation's clock.
rtl::TDateTime Hoje();
// Hook of the guides whose end footer in the edible plan puts the year at column 148 when
// IMPRIME_DADOS_CERTIFICADO = 1.
void AnoFinalComestivel148(TRodape& rodape, const TSituacaoRodape& situacao);

}  // namespace orv::printing::twolayout
