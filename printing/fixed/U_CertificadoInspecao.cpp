// The certificate screens' methods that belong to the library (the screens are the host's).

#include "framework/U_RotinasGerais.h"
#include "contract/TelaCertificado.h"

namespace orv::printing {

namespace {

std::string SemQuebraLinha(std::string_view texto) {
  std::string r(texto);
  for (char& c : r)
    if (c == '\r' || c == '\n') c = ' ';
  return r;
}

}  // namespace

void TF_CertificadoInspecao::VerificaDiversos() {
  // The reference values follow the first row under METODO_C, read afresh at every call.
  if (rtl::VarToStr(framework::BuscaConfiguracao("calculo_faturamento")) == "METODO_C") {
    ConsignatarioInicial = ConsignatarioPrimeiraLinha;
    DestinoInicial = DestinoPrimeiraLinha;
  }
  IConsulta& relatorio = Q_RelatorioFrig();
  ConsignatarioAtual = relatorio.AsString("CONSIGNATARIO");
  DestinoAtual = relatorio.AsString("DESTINO");
  if (DiversosVerificado) return;
  Diversos = ConsignatarioInicial != ConsignatarioAtual && DestinoInicial != DestinoAtual && QuantidadePedidos >= 2;
  DiversosVerificado = true;
}

std::string TF_CertificadoInspecao::RetiraQuebraLinha(std::string_view texto) const { return SemQuebraLinha(texto); }

std::string TF_CertificadoInspecaoAvulsa::RetiraQuebraLinha(std::string_view texto) const {
  return SemQuebraLinha(texto);
}

}  // namespace orv::printing
