#include "printing/fixed/GuiaTransito.h"

#include <stdexcept>

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace orv::printing::fixed {

void ImprimeLinhasMemo(TMoldura& m, const IMemo& memo, const TObservacaoMemo& o) {
  for (int i = 0; i < memo.LinesCount(); ++i) {
    if (m.LinhasUsadas() >= o.Limite) m.QuebraPagina();
    if (i == 0 || m.NaLinhaInicial()) m.ImpF(m.Linha, o.ColunaRotulo, "OBS:", o.FonteRotulo);
    if (const std::optional<std::string> texto = o.Texto(i, memo.Line(i)))
      m.ImpF(m.Linha, o.ColunaTexto, *texto, o.FonteTexto);
    m.AvancaLinha();
  }
}

std::function<std::optional<std::string>(int, const std::string&)> LinhaJustificada(int largura) {
  return [largura](int, const std::string& linha) -> std::optional<std::string> {
    return " " + framework::JustificaTexto(linha, largura);
  };
}

void PreencheMemo(IMemo& memo, int vezes) {
  memo.SetText(rtl::Trim(memo.Text()) + framework::ReplicaTexto(" X", vezes));
}

void CortaMemo(IMemo& memo, int maximo) {
  for (int i = memo.LinesCount() - 1; i >= maximo; --i) memo.DeleteLine(i);
}

void AcrescentaObservacao(IMemo& memo, std::string_view base, std::string_view observacao) {
  if (rtl::Trim(observacao).empty()) return;
  memo.SetText(rtl::Trim(std::string(base) + " " + std::string(observacao)));
}

TMemoPreservado::TMemoPreservado(IMemo& memo, bool apara) : memo_(memo), texto_(memo.Text()) {
  if (apara) texto_ = rtl::Trim(texto_);
}

TMemoPreservado::~TMemoPreservado() {
  if (restaurado_) return;
  try {
    memo_.SetText(texto_);
  } catch (...) {  // the print's own failure is already on its way to the host
  }
}

void TMemoPreservado::Restaura() {
  memo_.SetText(texto_);
  restaurado_ = true;
}

std::string SifDaPlanta(const rtl::DeploymentSetting& ajuste) {
  if (const std::optional<std::string> valor = rtl::Deployment(ajuste)) return *valor;
  throw std::runtime_error(std::string("A guia não foi impressa: o número do S.I.F. da planta não está configurado (") +
                           ajuste.Name + ").");
}

}  // namespace orv::printing::fixed
