#include "release/FaixasLiberacao.h"

#include <algorithm>

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"

namespace orv::release {

namespace {

bool Contem(const TFaixaLiberacao& faixa, double d, double q) {
  const double m = faixa.TIPO_FAIXA == "V" ? d : q;
  return faixa.PERCENTUAL_MINIMO <= m && m <= faixa.PERCENTUAL_MAXIMO;
}

}  // namespace

TResultadoFaixa AvaliaFaixas(double anterior, double liberado, const std::vector<TFaixaLiberacao>& faixas,
                             TModoFaixa modo, const std::function<bool()>& permitido) {
  TResultadoFaixa r;
  if (!(anterior > liberado)) return r;
  if (anterior == 0) {
    r.Veredicto = TVeredictoFaixa::Recusado;
    r.Mensagem = kPrecoLiberadoInvalido;
    return r;
  }
  r.D = framework::ArredondaDecimais(2, anterior - liberado);
  r.Q = framework::ArredondaDecimais(2, (anterior - liberado) / anterior * 100);
  if (faixas.empty()) {
    r.Veredicto = permitido() ? TVeredictoFaixa::ForaDaFaixa : TVeredictoFaixa::Recusado;
    if (r.Veredicto == TVeredictoFaixa::Recusado) r.Mensagem = kSemPermissaoLiberacao;
    return r;
  }
  const bool contem = modo == TModoFaixa::UltimaDecide
                          ? Contem(faixas.back(), r.D, r.Q)
                          : std::any_of(faixas.begin(), faixas.end(),
                                        [&](const TFaixaLiberacao& f) { return Contem(f, r.D, r.Q); });
  if (contem) {
    r.Veredicto = TVeredictoFaixa::DentroDaFaixa;
    return r;
  }
  if (permitido()) {
    r.Veredicto = TVeredictoFaixa::ForaDaFaixa;
    return r;
  }
  r.Veredicto = TVeredictoFaixa::Recusado;
  r.Mensagem = std::string(kSemPermissaoLiberacaoDe) +
               (faixas.back().TIPO_FAIXA == "V" ? rtl::FormatFloat("R$ ##,###,##0.0000", liberado)
                                                : rtl::FloatToStr(r.Q) + "%");
  return r;
}

}  // namespace orv::release
