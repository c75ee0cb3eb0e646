// The guide footers of the certificate screen that belong to the library.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "printing/fixed/Moldura.h"
#include "printing/lots/RodapeGuia.h"

namespace orv::printing::lots {

namespace {

// Puts a value back when the scope ends, however it ends.
class TRestaura {
 public:
  explicit TRestaura(int& valor) : valor_(valor), salvo_(valor) {}
  ~TRestaura() { valor_ = salvo_; }
  TRestaura(const TRestaura&) = delete;
  TRestaura& operator=(const TRestaura&) = delete;

 private:
  int& valor_;
  int salvo_;
};

// The simplified footer and the Varuk plant's: no calculation-method test, no SIF list.
struct TPosicoesSimples {
  TPosicao Notas, Serie, Peso, Quantidade, Temperatura, PontoEmbarque, Remetente, Marca, Consignatario;
  TPosicao EstabelecimentoOrigem, Embarcador, Veiculo, Destino, HoraLacreRelatorio, HoraLacre, NumeroLacre, Vias;
  TPosicao Cidade, Dia, Mes, Ano;
};

void ImprimeRodapeSimples(TF_CertificadoInspecao& t, const TPosicoesSimples& p, bool simplificado) {
  IConsulta& r = t.Q_RelatorioFrig();
  const int d = t.ColunaInicial;
  auto imp = [&](TPosicao pos, const std::string& texto, print::TFontes fontes = kComp17) {
    t.RDprint1().ImpF(pos.Linha, d + pos.Coluna, texto, fontes);
  };
  imp(p.Notas, EditOu(t.edit_notas(), r.AsString("NOTAS")));
  imp(p.Serie, t.edSerie().Text());
  imp(p.Peso, PesoRodape(t.PesoPagina));
  imp(p.Quantidade, QuantidadeRodape(t.QuantidadePagina, ",0.00", 9));
  imp(p.Temperatura, t.edGrau1().Text() + " " + t.edGrau2().Text());
  imp(p.PontoEmbarque, r.AsString("PONTO_EMBARQUE"));
  imp(p.Remetente, r.AsString("REMETENTE"));
  imp(p.Marca, simplificado ? std::string("SORVIM") : Transferencia(t, t.edtMarca(), r.AsString("MARCA")));
  imp(p.Consignatario, ConsignatarioRodape(t, t.ConsignatarioInicial));
  const std::string origem = r.AsString("ESTABELECIMENTO_ORIGEM");
  imp(p.EstabelecimentoOrigem,
      origem.empty() ? (simplificado ? "SORVIM" : "") + std::string(" - S.I.F ") + r.AsString("SIF") : origem);
  imp(p.Embarcador, r.AsString("EMBARCADOR"));
  imp(p.Veiculo, r.AsString("MEIO_TRANSPORTE"));
  imp(p.Destino, DestinoRodape(t, r.AsString("DESTINO")));
  imp(p.HoraLacreRelatorio, r.AsString("HORA_LACRE"));
  const std::string hora = HoraLacre(t);
  if (!hora.empty()) imp(p.HoraLacre, hora);
  imp(p.NumeroLacre, r.AsString("NUMERO_LACRE") + " / S.I.F " + r.AsString("SIF"));
  imp(p.Vias, rtl::FormatFloat("00", t.edVias().Value()));
  const fixed::TDataRodape data = fixed::DataRodape(Hoje());
  imp(p.Cidade, framework::AlinhaDireita(r.AsString("CIDADE"), 24), kNormal);
  imp(p.Dia, data.Dia, kNormal);
  imp(p.Mes, data.Mes, kNormal);
  imp(p.Ano, data.Ano2, kNormal);
}

constexpr TPosicoesGuia kBelquin{
    {23, 25}, {23, 55}, {23, 71}, {23, 92}, {23, 107}, {24, 31}, {24, 95}, {25, 28}, {25, 98},
    {26, 39}, {26, 52}, {26, 45}, {26, 50}, {26, 97}, {27, 30}, {27, 92}, {28, 96}, {28, 40},
    {29, 80}, {29, 75}, {30, 15}, {31, 15},
    {32, 25}, {32, 77}, {32, 95}, {32, 126}, {33, 45}, {33, 86}, {33, 96}, {34, 125}};

constexpr TPosicoesGuia kSorvim{
    {23, 25}, {23, 49}, {23, 71}, {23, 92}, {23, 107}, {26, 31}, {26, 95}, {27, 28}, {27, 98},
    {28, 39}, {28, 52}, {28, 52}, {28, 58}, {28, 97}, {29, 30}, {29, 92}, {30, 96}, {31, 40},
    {31, 80}, {32, 75}, {32, 15}, {33, 15},
    {34, 45}, {34, 90}, {34, 100}, {34, 130}, {33, 45}, {33, 86}, {33, 96}, {34, 125}};

constexpr TPosicoesSimples kSimplificado{
    {22, 25}, {22, 49}, {22, 71}, {22, 92}, {22, 107}, {25, 31}, {25, 95}, {26, 31}, {26, 95}, {28, 31}, {28, 95},
    {29, 30}, {29, 95}, {30, 40}, {31, 40}, {31, 96}, {33, 71}, {36, 48}, {36, 92}, {36, 104}, {36, 134}};

constexpr TPosicoesSimples kVaruk{
    {27, 26}, {27, 53}, {27, 80}, {27, 101}, {27, 116}, {29, 40}, {29, 104}, {30, 40}, {30, 104}, {31, 40}, {31, 104},
    {32, 39}, {32, 104}, {33, 49}, {33, 49}, {33, 105}, {34, 89}, {40, 49}, {40, 99}, {40, 113}, {40, 143}};

void ImprimeRodapeGuiaDaTela(TF_CertificadoInspecao& t, const TPosicoesGuia& posicoes) {
  IConsulta& r = t.Q_RelatorioFrig();
  ImprimeRodapeGuia(t, posicoes,
                    {t.ColunaInicial, t.QuantidadePagina, t.PesoPagina, r.AsString("REMETENTE"),
                     r.AsString("EMBARCADOR"), t.ConsignatarioInicial, Hoje()});
}

}  // namespace

void ImprimeListaSif(TF_CertificadoInspecao& t, int& base, int linha, int coluna, const std::string& prefixo) {
  IConsulta& sif = t.Q_SIF();
  sif.Close();
  sif.Open();
  if (sif.IsEmpty()) return;
  TRestaura restaura(base);
  for (sif.First(); !sif.Eof(); sif.Next()) {
    t.RDprint1().ImpF(linha, base + coluna, prefixo + sif.AsString("SIF"), kComp17);
    base += 5;
  }
}

void ImprimeObservacaoCertificado(TF_CertificadoInspecao& t, int base, TPosicao primeira, TPosicao segunda) {
  std::string texto = t.Q_RelatorioFrig().AsString("OBSERVACAO_CERTIFICADO");
  if (rtl::Trim(texto).empty()) return;
  t.RDprint1().ImpF(primeira.Linha, base + primeira.Coluna, t.RetiraQuebraLinha(rtl::Trim(fixed::Copia(texto, 0, 82))),
                    kComp17);
  texto = fixed::Copia(texto, 82, fixed::Comprimento(texto));
  if (!rtl::Trim(texto).empty())
    t.RDprint1().ImpF(segunda.Linha, base + segunda.Coluna,
                      t.RetiraQuebraLinha(rtl::Trim(fixed::Copia(texto, 0, 82))), kComp17);
}

void ImprimeRodapeGuia(TF_CertificadoInspecao& t, const TPosicoesGuia& p, const TFontesGuia& f) {
  IConsulta& r = t.Q_RelatorioFrig();
  auto imp = [&](TPosicao pos, const std::string& texto, print::TFontes fontes = kComp17) {
    t.RDprint1().ImpF(pos.Linha, f.Base + pos.Coluna, texto, fontes);
  };
  if (MetodoC()) {
    f.Quantidade = t.QuantidadeAcumulada;
    f.Peso = t.PesoAcumulado;
  }
  imp(p.Notas, EditOu(t.edit_notas(), r.AsString("NOTAS")));
  imp(p.Serie, t.edSerie().Text());
  imp(p.Peso, PesoRodape(f.Peso));
  imp(p.Quantidade, QuantidadeRodape(f.Quantidade, ",0.00", 9));
  imp(p.Temperatura, t.edGrau1().Text() + " " + t.edGrau2().Text());
  imp(p.PontoEmbarque, Transferencia(t, t.edtPontoEmbarque(), r.AsString("PONTO_EMBARQUE")));
  imp(p.Remetente, Transferencia(t, t.edtRemetente(), f.Remetente));
  imp(p.Marca, Transferencia(t, t.edtMarca(), r.AsString("MARCA")));
  imp(p.Consignatario, ConsignatarioRodape(t, f.Consignatario));
  if (t.CheckBox2().Checked()) {
    imp(p.EstabelecimentoOrigem, t.edtEstabelecimentoOrigem().Text());
  } else if (MetodoC()) {
    const std::string origem = r.AsString("ESTABELECIMENTO_ORIGEM");
    imp(p.EstabelecimentoOrigem, origem.empty() ? r.AsString("MARCA") + " - S.I.F " + r.AsString("SIF") : origem);
  }
  if (MetodoC()) {
    ImprimeListaSif(t, f.Base, p.SifM.Linha, p.SifM.Coluna, ",");
  } else {
    imp(p.RotuloSif, "S.I.F.");
    ImprimeListaSif(t, f.Base, p.SifOutro.Linha, p.SifOutro.Coluna, " ");
  }
  imp(p.Embarcador, Transferencia(t, t.edtEmbarcador(), f.Embarcador));
  imp(p.Veiculo, r.AsString("MEIO_TRANSPORTE"));
  imp(p.Destino, DestinoRodape(t, r.AsString("DESTINO")));
  imp(p.NumeroLacre, r.AsString("NUMERO_LACRE"));
  const std::string hora = HoraLacre(t);
  if (!hora.empty()) imp(p.HoraLacre, hora);
  const double vias = t.edVias().Value();
  if (!f.ViasSoPositivas || vias > 0) imp(MetodoC() ? p.ViasM : p.ViasOutro, rtl::FormatFloat("00", vias));
  if (MetodoC()) ImprimeObservacaoCertificado(t, f.Base, p.Observacao1, p.Observacao2);
  const fixed::TDataRodape data = fixed::DataRodape(f.Data);
  const std::string cidade = framework::AlinhaDireita(r.AsString("CIDADE"), 24);
  if (MetodoC()) {
    imp(p.CidadeM, cidade, kNormal);
    imp(p.DiaM, data.Dia, kNormal);
    imp(p.MesM, data.Mes, kNormal);
    imp(p.AnoM, f.AnoCurtoMetodoC ? data.Ano2 : data.Ano4, kNormal);
  } else {
    imp(p.Cidade, cidade, kNormal);
    imp(p.Dia, data.Dia, kNormal);
    imp(p.Mes, data.Mes, kNormal);
    imp(p.Ano, data.Ano4, kNormal);
  }
}

}  // namespace orv::printing::lots

namespace orv::printing {

void TF_CertificadoInspecao::ImprimeRodapeGuiaBelquin() { lots::ImprimeRodapeGuiaDaTela(*this, lots::kBelquin); }
void TF_CertificadoInspecao::ImprimeRodapeGuiaSorvim() { lots::ImprimeRodapeGuiaDaTela(*this, lots::kSorvim); }
void TF_CertificadoInspecao::ImprimeRodapeGuiaSimplificado() {
  lots::ImprimeRodapeSimples(*this, lots::kSimplificado, true);
}
void TF_CertificadoInspecao::ImprimeRodapeGuiaVaruk() { lots::ImprimeRodapeSimples(*this, lots::kVaruk, false); }

}  // namespace orv::printing
