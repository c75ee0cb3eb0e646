// Transit guides of the Belquin firm: its main plant (the screen's Belquin or simplified footer)
// and its Murtava plant (a footer of its own on the same form, from the first row's values).

#include "framework/U_RotinasTexto.h"
#include "printing/lots/Layouts.h"
#include "printing/lots/RodapeGuia.h"

namespace orv::printing::lots {

namespace {

constexpr int kColuna = -5;
constexpr int kColunaObservacao = 11;

constexpr TPosicoesGuia kMurtava{
    {24, 25}, {24, 55}, {24, 73}, {24, 96}, {24, 112}, {26, 26}, {26, 89}, {27, 25}, {27, 90},
    {28, 27}, {28, 52}, {28, 33}, {28, 38}, {28, 89}, {29, 25}, {29, 84}, {30, 88}, {30, 36},
    {31, 60}, {31, 64}, {32, 15}, {33, 15},
    {34, 25}, {34, 75}, {34, 95}, {34, 120}, {35, 45}, {35, 86}, {35, 96}, {36, 125}};

const TGuiaBelquin kBelquin{.LinhaInicial = 11, .Banda = 12, .Item = {15, 73, 97, 113}, .ColunaEstrelas = 13,
                            .Estrelas = 73, .Rodape = [](TImpressaoLotes& p) {
                              if (RodapeSimplificado(p.Tela())) p.Tela().ImprimeRodapeGuiaSimplificado();
                              else p.Tela().ImprimeRodapeGuiaBelquin();
                            }};

const TGuiaBelquin kBelquinMurtava{
    .LinhaInicial = 11, .Banda = 12, .Item = {7, 73, 97, 113}, .ColunaEstrelas = 7, .Estrelas = 76,
    .Consignatario = TConsignatarioInicial::Edit, .Rodape = [](TImpressaoLotes& p) {
      ImprimeRodapeGuia(p.Tela(), kMurtava,
                        {p.Coluna, p.Quantidade, p.Peso, p.Inicio.Remetente, p.Inicio.Embarcador,
                         p.Inicio.Consignatario, p.Inicio.DataEmissao, true, true});
    }};

}  // namespace

bool RodapeSimplificado(TF_CertificadoInspecao& t) {
  IConsulta& q = t.Q_Verifica_Imprime_Dados();
  return q.AsFloat("IMPRIME_DADOS_CERTIFICADO") == 1 && q.AsFloat("SOMA_FRETE_NOTA") == 0;
}

void ImprimeGuiaBelquin(TF_CertificadoInspecao** tela, const TGuiaBelquin& g) {
  TImpressaoLotes p(tela, g.LinhaInicial, kColuna);
  IConsulta& relatorio = p.Relatorio();
  p.LePrimeiraLinha(g.Consignatario);
  p.MarcaLotes();
  auto quebra = [&] {
    if (p.LinhasUsadas() != g.Banda) return;
    g.Rodape(p);
    p.NovaPagina();
  };
  while (!relatorio.Eof()) {
    quebra();
    p.ImprimeItem(g.Item);
    p.FechaLinha();
  }
  IMemo& memo = p.Tela().Memo1();
  if (memo.LinesCount() >= 1 || p.LinhasUsadas() < g.Banda) {
    quebra();
    if (p.Linha != p.LinhaInicial) {
      p.ImpF(p.Linha, g.ColunaEstrelas, framework::ReplicaCaractere('*', g.Estrelas), kNormal);
      ++p.Linha;
    }
  }
  for (int j = 0; j < memo.LinesCount(); ++j) {
    quebra();
    if (j == 0 || p.Linha == p.LinhaInicial) p.ImpF(p.Linha, kColunaObservacao, "OBS : ", kNormal);
    p.ImpF(p.Linha, kColunaObservacao, "      " + memo.Line(j), kNormal);
    ++p.Linha;
  }
  g.Rodape(p);
  p.GravaMarcas();
}

void ImprimeGuiaTransitoBelquin(TF_CertificadoInspecao** tela) { ImprimeGuiaBelquin(tela, kBelquin); }
void ImprimeGuiaTransitoBelquinMurtava(TF_CertificadoInspecao** tela) { ImprimeGuiaBelquin(tela, kBelquinMurtava); }

}  // namespace orv::printing::lots
