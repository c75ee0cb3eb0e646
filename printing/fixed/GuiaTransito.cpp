#include "printing/fixed/GuiaTransito.h"

#include "framework/U_RotinasTexto.h"
#include "host/U_DataModule_Library.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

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

std::string EditOuCampo(const IEdit& edit, const IConsulta& relatorio, std::string_view campo) {
  std::string texto = edit.Text();
  return rtl::Trim(texto).empty() ? relatorio.AsString(campo) : texto;
}

std::string HoraLacre(rtl::TDateTime hora) { return hora == 0 ? std::string() : rtl::TimeToStr(hora); }

rtl::TDateTime DataFaturamento(const IConsulta& relatorio) {
  const rtl::TDateTime hoje = rtl::Date(ui::Application().GetClock());
  auto q = host::DataModule_Library->NovaQuery();
  // The company is bound, never written into the statement.
  q->SQL().Add("SELECT Torva_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento ");
  q->SQL().Add("  FROM dual ");
  if (relatorio.IsNull("CODIGO_EMPRESA")) q->ParamByName("CODIGO_EMPRESA").Clear();
  else q->ParamByName("CODIGO_EMPRESA").SetAsInteger(static_cast<int>(relatorio.AsFloat("CODIGO_EMPRESA")));
  try {
    q->Open();
  } catch (const rtl::EDatabaseError&) {
    return hoje;
  }
  if (q->IsEmpty() || q->FieldByName("Data_Faturamento").IsNull()) return hoje;
  return q->FieldByName("Data_Faturamento").AsDateTime();
}

}  // namespace orv::printing::fixed
