#pragma once
// The guide footer of the Belquin form, which the screen's Belquin and Sorvim footers print at
// ColunaInicial and the Murtava guide at its own column offset: what differs is where the
// values come from, given by the caller.

#include <string>

#include "platform/rtl/types.h"
#include "contract/TelaCertificado.h"
#include "printing/lots/Lotes.h"

namespace orv::printing::lots {

// Lines and columns (added to the base); M: under METODO_C, Outro: under any other method.
struct TPosicoesGuia {
  TPosicao Notas, Serie, Peso, Quantidade, Temperatura, PontoEmbarque, Remetente, Marca, Consignatario;
  TPosicao EstabelecimentoOrigem, SifM, RotuloSif, SifOutro, Embarcador, Veiculo, Destino, NumeroLacre, HoraLacre;
  TPosicao ViasM, ViasOutro, Observacao1, Observacao2;
  TPosicao CidadeM, DiaM, MesM, AnoM, Cidade, Dia, Mes, Ano;
};

struct TFontesGuia {
  int& Base;           // the columns' base; the SIF list moves it by 5 a number and restores it
  double& Quantidade;  // the totals printed; under METODO_C first set to the screen's running totals
  double& Peso;
  std::string Remetente, Embarcador;  // without the transfer
  std::string Consignatario;          // when neither the edit nor DIVERSOS gives one
  rtl::TDateTime Data;                // of the place-and-date line
  bool ViasSoPositivas = false;       // the copies only when edVias is greater than 0
  bool AnoCurtoMetodoC = false;       // a two-digit year under METODO_C
};

void ImprimeRodapeGuia(TF_CertificadoInspecao& tela, const TPosicoesGuia& posicoes, const TFontesGuia& fontes);

// The SIF numbers of Q_SIF (closed and reopened first) at base + coluna, each after prefixo,
// the base moved 5 columns a number and restored on every exit.
void ImprimeListaSif(TF_CertificadoInspecao& tela, int& base, int linha, int coluna, const std::string& prefixo);

// The certificate observation of the report row in two lines of at most 82 characters.
void ImprimeObservacaoCertificado(TF_CertificadoInspecao& tela, int base, TPosicao primeira, TPosicao segunda);

}  // namespace orv::printing::lots

namespace orv::printing::lots {

// The Belquin form's guide routine: rows from the start line at a column offset of -5, a page
// break when the band is full (exactly), one '*' line after the rows, Memo1's lines under
// "OBS : ", the footer at every break and at the end; no continuation mark.
struct TGuiaBelquin {
  int LinhaInicial = 0;
  int Banda = 0;
  TColunasItem Item;  // columns before the offset
  int ColunaEstrelas = 0;
  int Estrelas = 0;  // the '*' line's length
  TConsignatarioInicial Consignatario = TConsignatarioInicial::Coluna;
  void (*Rodape)(TImpressaoLotes& impressao) = nullptr;
};
void ImprimeGuiaBelquin(TF_CertificadoInspecao** tela, const TGuiaBelquin& guia);

// IMPRIME_DADOS_CERTIFICADO = 1 and SOMA_FRETE_NOTA = 0: the guides print the simplified footer.
bool RodapeSimplificado(TF_CertificadoInspecao& tela);

}  // namespace orv::printing::lots
