// Manual-entry certificate and guide in the Grendal form layout. There is no DIVERSOS decision,
// and after the items the band is always filled: a "*" line, then the observation and lines of
// "X" down to the band's end.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

namespace {

constexpr int kLarguraObservacao = 126;

// The values typed on the screen that both documents print, read when printed.
struct TValoresAvulsa {
  TF_CertificadoInspecaoAvulsa** var;
  TF_CertificadoInspecaoAvulsa& Tela() const { return **var; }
  std::string Rotulo(std::string_view rotulo) const { return Tela().EditRotulado(rotulo).Text(); }
  std::string Nota() const { return Rotulo("Nota Fiscal Nº "); }
  std::string Serie() const { return Rotulo("Série"); }
  std::string Temperatura() const { return Tela().Edit10().Text() + " " + Tela().Edit11().Text(); }
  std::string Origem() const { return Tela().Edit14().Text(); }
  std::string Lacre() const { return Rotulo("Nº dop Lacre:") + " / " + Origem(); }
};

// Sender, consignee, shipper and destination, read once before the items.
struct TPartes {
  std::string Remetente, Consignatario, Embarcador, Destino;
};

TPartes LePartes(const TValoresAvulsa& v) {
  return {v.Rotulo("Remetente:"), v.Rotulo("Consignatário:"), v.Rotulo("Embarcador:"), v.Rotulo("Destino:")};
}

// One observation or fill line: the text's first 126 characters (padded with "X" when
// shorter), trimmed and put on one line, which are then taken off the text.
void ImprimeLinhaObservacao(TMoldura& m, const TValoresAvulsa& v, std::string& texto, int coluna) {
  m.ImpF(m.Linha, coluna, v.Tela().RetiraQuebraLinha(LinhaPreenchida(texto, kLarguraObservacao)));
  m.AvancaLinha();
}

}  // namespace

void ImprimeCertificadoSanitarioAvulsoGrendal(TF_CertificadoInspecaoAvulsa** tela) {
  const TValoresAvulsa v{tela};
  TMoldura m(v.Tela().RDprint1(), TPlano{11, 12, 0, TMarca{124}});
  std::string observacao = rtl::Trim(v.Tela().Memo1().Text());
  IConsulta& itens = v.Tela().Q_Certificado_Avulsa();
  itens.First();
  const TPartes p = LePartes(v);
  const TDataRodape data = DataDaEstacao();
  m.Rodape = {
      {24, 22, [&] { return v.Nota(); }},
      {24, 52, [&] { return v.Serie(); }},
      {24, 76, [&] { return FormataPeso(m.PesoPagina); }},
      {24, 97, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {24, 116, [&] { return v.Temperatura(); }},
      {26, 86, [&] { return p.Remetente; }},
      {27, 86, [&] { return p.Consignatario; }},
      {28, 36, [&] { return v.Origem(); }},
      {28, 86, [&] { return p.Embarcador; }},
      {29, 29, [&] { return v.Tela().Edit3().Text(); }},
      {29, 86, [&] { return p.Destino; }},
      {30, 30, [&] { return v.Tela().Edit5().Text(); }},
      {30, 86, [&] { return v.Lacre(); }},
      {31, 61, [&] { return v.Tela().Edit7().Text(); }},
      {34, 76, [&] { return data.Dia; }, kNormal},
      {34, 86, [&] { return data.Mes; }, kNormal},
      {34, 126, [&] { return data.Ano2; }, kNormal},
  };
  m.ImprimeItens(itens, TLinhaItem{9, 76, 97, 110, 10, "DESCRICAO", "PESO", "VOLUME", "NATUREZA"}, {});
  ImprimeSeparador(m, v.Tela().Memo1().LinesCount() > 0, 9, 73);
  if (m.LinhasUsadas() < 12) {
    while (Comprimento(observacao) >= 2 || m.LinhasUsadas() < 12) {
      m.TestaBanda();
      ImprimeLinhaObservacao(m, v, observacao, 9);
    }
  }
  m.ImprimeRodape();
}

void ImprimeGuiaTransitoAvulsoGrendal(TF_CertificadoInspecaoAvulsa** tela) {
  const TValoresAvulsa v{tela};
  TMoldura m(v.Tela().RDprint1(), TPlano{12, 15, 0, std::nullopt});
  IConsulta& itens = v.Tela().Q_Certificado_Avulsa();
  itens.First();
  const TPartes p = LePartes(v);
  const TDataRodape data = DataDaEstacao();
  m.Rodape = {
      {27, 18, [&] { return v.Nota(); }},
      {27, 58, [&] { return v.Serie(); }},
      {27, 76, [&] { return FormataPeso(m.PesoPagina); }},
      {27, 96, [&] { return FormataQuantidade(m.QuantidadePagina, 9); }},
      {27, 122, [&] { return v.Temperatura(); }},
      {29, 28, [&] { return v.Tela().Edit12().Text(); }},
      {29, 84, [&] { return p.Remetente; }},
      {31, 28, [] { return std::string("CARIMBO OFICIAL"); }},
      {31, 84, [&] { return p.Consignatario; }},
      {32, 35, [&] { return v.Origem(); }},
      {32, 86, [&] { return p.Embarcador; }},
      {34, 33, [&] { return v.Tela().Edit3().Text(); }},
      {34, 84, [&] { return p.Destino; }},
      {35, 35, [&] { return v.Tela().Edit5().Text(); }},
      {35, 84, [&] { return v.Lacre(); }},
      {37, 74, [&] { return v.Tela().Edit7().Text(); }},
      {39, 72, [&] { return v.Tela().Q_Empresa().AsString("DESCRICAO_CIDADE"); }},
      {39, 98, [&] { return data.Dia; }, kNormal},
      {39, 110, [&] { return data.Mes; }, kNormal},
      {39, 128, [&] { return data.Ano4; }, kNormal},
  };
  m.ImprimeItens(itens, TLinhaItem{5, 76, 96, 115, 9, "DESCRICAO", "PESO", "VOLUME", "NATUREZA"}, {});
  ImprimeSeparador(m, v.Tela().Memo1().LinesCount() > 0, 5, 74);
  std::string observacao = rtl::Trim(v.Tela().Memo1().Text());
  if (!observacao.empty()) observacao = "OBS:" + observacao;
  // The observation and the fill use one band line less than the items.
  if (m.LinhasUsadas() < 14) {
    while (!observacao.empty() || m.LinhasUsadas() < 14) {
      m.TestaBanda(14);
      ImprimeLinhaObservacao(m, v, observacao, 5);
    }
  }
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
