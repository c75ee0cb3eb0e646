#pragma once
// What the transit guides print their observation with, on top of the frame (Moldura.h): the
// screen memo's lines printed one per band line under "OBS:", the working texts some guides
// put into the memo and the guard that gives the memo its own text back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/deployment.h"
#include "platform/rtl/types.h"
#include "contract/TelaCertificado.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

// The observation printed from the memo's lines, first to last.
struct TObservacaoMemo {
  // Lines of the band the observation may use: a new page (footer first) begins before a line
  // once at least this many are used, so no observation line runs into the footer.
  int Limite = 0;
  int ColunaRotulo = 0;  // "OBS:", on the memo's first line and on the first line of a page
  print::TFontes FonteRotulo = kComp17;
  int ColunaTexto = 0;
  print::TFontes FonteTexto = kComp17;
  // What the memo's line (0-based index, text) prints as; nothing is printed for nullopt, and
  // the line is still used.
  std::function<std::optional<std::string>(int indice, const std::string& linha)> Texto;
};
void ImprimeLinhasMemo(TMoldura& m, const IMemo& memo, const TObservacaoMemo& observacao);

// The plant's SIF registration number that a guide prints as a fixed text: a setting of the
// plant's deployment (rtl::Deployment). A guide that would print it unset refuses before it
// prints anything: this throws std::runtime_error naming the setting.
std::string SifDaPlanta(const rtl::DeploymentSetting& ajuste);

// Texto for a memo line printed as one blank and the line widened to largura characters
// (JustificaTexto: a longer line is cut to largura).
std::function<std::optional<std::string>(int, const std::string&)> LinhaJustificada(int largura);

// The memo's text trimmed and followed by " X" repeated vezes times.
void PreencheMemo(IMemo& memo, int vezes);
// Deletes the memo's lines from the last down to the one after the first maximo.
void CortaMemo(IMemo& memo, int maximo);
// When observacao, trimmed, is not empty, the memo's text becomes base, a blank and
// observacao, trimmed.
void AcrescentaObservacao(IMemo& memo, std::string_view base, std::string_view observacao);

// Keeps the memo's text as found and gives it back (trimmed when apara) on Restaura or, when
// the print fails first, as the guard goes out of scope; a failure of that restoring is
// dropped, so that the print's own exception goes on to the host.
class TMemoPreservado {
 public:
  TMemoPreservado(IMemo& memo, bool apara);
  ~TMemoPreservado();
  TMemoPreservado(const TMemoPreservado&) = delete;
  TMemoPreservado& operator=(const TMemoPreservado&) = delete;
  void Restaura();

 private:
  IMemo& memo_;
  std::string texto_;
  bool restaurado_ = false;
};

}  // namespace orv::printing::fixed
