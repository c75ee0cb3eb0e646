#include "printing/fixed/CertificadoLorquin.h"

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace orv::printing::fixed {

std::vector<TElemento> RodapeCertificado(const TMoldura& m, TF_CertificadoInspecao** tela,
                                         TPartesRodape partes) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  auto diversos_ou = [t](std::string valor) { return t().Diversos ? std::string("DIVERSOS") : valor; };
  auto linha = [t](const char* campo) {
    return [t, campo] { return t().Q_RelatorioFrig().AsString(campo); };
  };
  return {
      {24, 22, partes.Nota},
      {24, 52, [t] { return t().edSerie().Text(); }},
      {24, 76, [&m] { return FormataPeso(m.PesoPagina); }},
      {24, partes.ColunaQuantidade, [&m] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {24, 116, [t] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
      {26, 86, partes.Remetente},
      {27, 86, [diversos_ou, c = partes.Consignatario] { return diversos_ou(c()); }},
      {28, 86, partes.Embarcador},
      {29, 29, linha("MEIO_TRANSPORTE")},
      {29, 86, [diversos_ou, d = linha("DESTINO")] { return diversos_ou(d()); }},
      {30, 30, [t] { return rtl::TimeToStr(t().AdrockDateTimeEdit3().Value()); }},
      {30, 86, linha("NUMERO_LACRE")},
      {31, 61, [t] { return rtl::FormatFloat("00", t().edVias().Value()); }},
      {34, 76, [d = partes.Data] { return d().Dia; }, kNormal},
      {34, 86, [d = partes.Data] { return d().Mes; }, kNormal},
      {34, 126, [d = partes.Data] { return d().Ano2; }, kNormal},
  };
}

std::vector<TElemento> RodapeGuia(const TMoldura& m, TF_CertificadoInspecao** tela, TPartesRodapeGuia partes) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  auto linha = [t](const char* campo) {
    return [t, campo] { return t().Q_RelatorioFrig().AsString(campo); };
  };
  auto desdobramento = [t, com = partes.Desdobramento](IEdit& (TF_CertificadoInspecao::*edit)(),
                                                      std::function<std::string()> valor) {
    return [t, com, edit, valor] { return com && t().CheckBox2().Checked() ? (t().*edit)().Text() : valor(); };
  };
  auto sif = linha("SIF");
  auto diversos = [t] { return t().Diversos; };
  std::vector<TElemento> r = {
      {27, 18, linha("NOTAS")},
      {27, 58, [t] { return t().edSerie().Text(); }},
      {27, 76, [&m] { return FormataPeso(m.PesoPagina); }},
      {27, 96, [&m] { return FormataQuantidade(m.QuantidadePagina, 9); }},
      {27, 122, [t] { return t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
      {29, 28, desdobramento(&TF_CertificadoInspecao::edtPontoEmbarque, linha("PONTO_EMBARQUE"))},
      {29, 84, desdobramento(&TF_CertificadoInspecao::edtRemetente, partes.Remetente)},
      {31, 28, [] { return std::string("CARIMBO OFICIAL"); }},
      {31, 84, [diversos, c = partes.Consignatario] { return diversos() ? std::string("DIVERSOS") : c(); }},
      {32, 35,
       desdobramento(&TF_CertificadoInspecao::edtEstabelecimentoOrigem,
                     [origem = linha("ESTABELECIMENTO_ORIGEM"), sif] {
                       const std::string o = origem();
                       return o.empty() ? "S.I.F " + sif() : o;
                     })},
      {32, 86, desdobramento(&TF_CertificadoInspecao::edtEmbarcador, partes.Embarcador)},
      {34, 33, linha("MEIO_TRANSPORTE")},
      {34, 86, [] { return std::string("DIVERSOS"); }, kComp17, diversos},
      {34, 84, linha("DESTINO"), kComp17, [diversos] { return !diversos(); }},
      {35, 35, [t] { return rtl::TimeToStr(t().AdrockDateTimeEdit3().Value()); }},
      {35, 84, [lacre = linha("NUMERO_LACRE"), sif] { return lacre() + " / S.I.F " + sif(); }},
      {37, 74, [t] { return rtl::FormatFloat("00", t().edVias().Value()); }, kComp17,
       [t, sempre = partes.ViasSempre] { return sempre || t().edVias().Value() > 0; }},
  };
  if (partes.ComCidade) r.push_back({39, 72, linha("CIDADE")});
  for (auto [coluna, parte] : {std::pair{98, &TDataRodape::Dia}, std::pair{110, &TDataRodape::Mes},
                               std::pair{128, &TDataRodape::Ano4}})
    r.push_back({39, coluna, [d = partes.Data, parte] { return d().*parte; }, kNormal});
  return r;
}

void ImprimeObservacaoCertificadoLorquin(TMoldura& m, TF_CertificadoInspecao& tela,
                                         const std::vector<TElemento>& rodape_separador) {
  const std::size_t tamanho = m.Rodape.size();
  m.Rodape.insert(m.Rodape.end(), rodape_separador.begin(), rodape_separador.end());
  ImprimeSeparador(m, tela.Memo1().LinesCount() > 0, 9, 73);
  m.Rodape.resize(tamanho);
  // At most three pieces fit the form; the rest of a longer observation is not printed.
  ImprimePedacos(m, tela, Pedacos(rtl::Trim(tela.Memo1().Text()), 126, 3), 9, kComp17);
}

std::string TNotaAtual::NotaRodape() const {
  return trocando_ ? rtl::FormatFloat("0", nota_) : relatorio_.AsString("NOTAS");
}

bool TNotaAtual::Troca(TMoldura& m) {
  if (relatorio_.Eof() || relatorio_.AsFloat("NOTAS") == nota_) return false;
  trocando_ = true;
  m.ImprimeRodape();
  trocando_ = false;
  m.NovaPagina();
  nota_ = relatorio_.AsFloat("NOTAS");
  return true;
}

}  // namespace orv::printing::fixed
