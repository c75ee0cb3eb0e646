// Transit guide of the Varuk plant: the rows from line 15, Memo1 (with the first order's
// certificate observation appended for the print) under "OBS : ", the screen's Varuk footer.

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "printing/lots/Layouts.h"
#include "printing/lots/Lotes.h"

namespace orv::printing::lots {

namespace {

constexpr int kLinhaInicial = 15;
constexpr int kColuna = -5;
// The footer starts 12 lines below the start line: a longer guide goes on on a new page.
constexpr int kLinhasAteRodape = 12;

// Memo1 as its entry lines joined into one, whichever way the print ends.
class TMemoRestaurado {
 public:
  explicit TMemoRestaurado(IMemo& memo) : memo_(memo), texto_(framework::UneLinhas(memo.Text())) {}
  ~TMemoRestaurado() { memo_.SetText(texto_); }
  TMemoRestaurado(const TMemoRestaurado&) = delete;
  TMemoRestaurado& operator=(const TMemoRestaurado&) = delete;

 private:
  IMemo& memo_;
  std::string texto_;
};

}  // namespace

void ImprimeGuiaTransitoVaruk(TF_CertificadoInspecao** tela) {
  TImpressaoLotes p(tela, kLinhaInicial, kColuna);
  IConsulta& relatorio = p.Relatorio();
  p.LePrimeiraLinha(TConsignatarioInicial::EditAparado);
  IMemo& memo = p.Tela().Memo1();
  const TMemoRestaurado restaura(memo);
  const std::string observacao = relatorio.AsString("OBSERVACAO_CERTIFICADO");
  if (!rtl::Trim(observacao).empty()) memo.SetText(rtl::Trim(rtl::Trim(memo.Text()) + " " + observacao));
  p.MarcaLotes();
  auto quebra = [&] {
    if (p.LinhasUsadas() < kLinhasAteRodape) return;
    p.Tela().ImprimeRodapeGuiaVaruk();
    p.NovaPagina();
  };
  while (!relatorio.Eof()) {
    quebra();
    p.ImprimeItem({12, 85, 106, 122});
    p.FechaLinha();
  }
  if ((memo.LinesCount() >= 1 || p.LinhasUsadas() < 9) && p.Linha != kLinhaInicial) {
    quebra();
    p.ImpF(p.Linha, 11, framework::ReplicaCaractere('*', 73), kNormal);
    ++p.Linha;
  }
  for (int j = 0; j < memo.LinesCount(); ++j) {
    quebra();
    if (j == 0 || p.Linha == kLinhaInicial) p.ImpF(p.Linha, 11, "OBS : ", kNormal);
    p.ImpF(p.Linha, 11, "      " + memo.Line(j), kNormal);
    ++p.Linha;
  }
  p.Tela().ImprimeRodapeGuiaVaruk();
  p.GravaMarcas();
}

}  // namespace orv::printing::lots
