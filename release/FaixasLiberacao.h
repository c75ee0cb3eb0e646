#pragma once
// The test of a released price against the user's release ranges, as the release list's save,
// the record form's price exit and the bulk sheet's row save make it. Pure: the ranges come in
// as read (in PERCENTUAL_MINIMO order) and the permission to release outside them is asked for
// only when the verdict needs it.
//
// Only a price below the previous one is tested (a discount). D is the discount in money and
// Q in percent of the previous price, both rounded to 2 decimals (ArredondaDecimais); a range
// measures D when its type is 'V', else Q, and holds the discount when minimo <= m <= maximo.

#include <functional>
#include <string>
#include <vector>

namespace orv::release {

struct TFaixaLiberacao {
  double PERCENTUAL_MINIMO = 0;
  double PERCENTUAL_MAXIMO = 0;
  std::string TIPO_FAIXA;
};

enum class TVeredictoFaixa {
  SemDesconto,       // the price is not below the previous one: no test
  DentroDaFaixa,     // a range holds the discount
  ForaDaFaixa,       // outside the ranges (or no range), released by the user's permission
  Recusado,          // outside the ranges, no permission: Mensagem says why
};

struct TResultadoFaixa {
  TVeredictoFaixa Veredicto = TVeredictoFaixa::SemDesconto;
  double D = 0;
  double Q = 0;
  std::string Mensagem;
  bool Aceito() const { return Veredicto != TVeredictoFaixa::Recusado; }
};

inline constexpr const char* kSemPermissaoLiberacao = "Usuário não tem permissão para liberação de preço.";
inline constexpr const char* kSemPermissaoLiberacaoDe = "Usuário não tem permissão de liberação de preço de ";
// A previous price of 0 below which a negative price was typed: no percentage exists.
inline constexpr const char* kPrecoLiberadoInvalido = "Preço Liberado inválido. Por favor, verifique!";

// How the ranges decide.
enum class TModoFaixa {
  // A single release: the first range that holds the discount accepts it; only a discount that
  // the last range does not hold either falls to the permission.
  PrimeiraQueContem,
  // The bulk sheet's rows aggregated per type: only the last row decides.
  UltimaDecide,
};

// The verdict for a price released at liberado against anterior. permitido is asked at most
// once, and only when no range accepts the discount.
TResultadoFaixa AvaliaFaixas(double anterior, double liberado, const std::vector<TFaixaLiberacao>& faixas,
                             TModoFaixa modo, const std::function<bool()>& permitido);

}  // namespace orv::release
