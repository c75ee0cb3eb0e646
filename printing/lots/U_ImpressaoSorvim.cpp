// Sanitary certificate and transit guide of the Sorvim firm. The certificate prints its footer
// through a method of the screen and moves its item columns ten to the left under METODO_C;
// the guide is the Belquin form's routine with the Sorvim numbers.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "printing/lots/Layouts.h"
#include "printing/lots/RodapeGuia.h"

namespace orv::printing::lots {

namespace {

constexpr std::string_view kContinua = "CONTINUA...";
constexpr int kLinhaInicial = 12;
constexpr int kBanda = 10;
constexpr int kPedacoMemo = 126;

const TGuiaBelquin kGuia{.LinhaInicial = 13, .Banda = 9, .Item = {15, 76, 97, 113}, .ColunaEstrelas = 13,
                         .Estrelas = 73, .Consignatario = TConsignatarioInicial::Edit,
                         .Rodape = [](TImpressaoLotes& p) {
                           if (RodapeSimplificado(p.Tela())) p.Tela().ImprimeRodapeGuiaSimplificado();
                           else p.Tela().ImprimeRodapeGuiaSorvim();
                         }};

void ImprimeCertificado(TF_CertificadoInspecao** tela) {
  const int c = MetodoC() ? -10 : 0;
  TImpressaoLotes p(tela, kLinhaInicial, c);
  IConsulta& relatorio = p.Relatorio();
  int ultima_linha_item = kLinhaInicial;
  int itens = 0;
  p.LePrimeiraLinha(TConsignatarioInicial::Coluna);
  p.MarcaLotes("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA");
  auto quebra = [&] {
    if (p.LinhasUsadas() != kBanda) return;
    p.Tela().ImprimeRodapeCertificadoSorvim();
    p.Linha = kLinhaInicial;
    p.ImpF(ultima_linha_item, 140, kContinua);
    p.NovaPagina();
  };
  while (!relatorio.Eof()) {
    quebra();
    ultima_linha_item = p.Linha;
    p.ImprimeItem({20, 98, 117, 137, 12});
    ++itens;
    p.FechaLinha();
  }
  if (itens >= 10) p.ImpF(ultima_linha_item, 140, "FINALIZADO   ");
  TF_CertificadoInspecao& t = p.Tela();
  if (t.Memo1().LinesCount() >= 1 || p.LinhasUsadas() < kBanda) {
    quebra();
    if (p.Linha != kLinhaInicial) {
      p.ImpF(p.Linha, 15, framework::ReplicaCaractere('*', 89), kNormal);
      ++p.Linha;
    }
  }
  // At most three pieces of the memo, counted on its text as typed.
  const std::string memo = t.Memo1().Text();
  const int n = fixed::Comprimento(rtl::Trim(memo));
  for (int inicio : {0, 126, 252}) {
    if (n < inicio + 1) break;
    quebra();
    p.ImpF(p.Linha, 15, t.RetiraQuebraLinha(rtl::Trim(fixed::Copia(memo, inicio, kPedacoMemo))));
    ++p.Linha;
  }
  t.ImprimeRodapeCertificadoSorvim();
  p.GravaMarcas();
}

}  // namespace

void ImprimeCertificadoSanitarioSorvim(TF_CertificadoInspecao** tela) { ImprimeCertificado(tela); }
void ImprimeGuiaTransitoSorvim(TF_CertificadoInspecao** tela) { ImprimeGuiaBelquin(tela, kGuia); }

}  // namespace orv::printing::lots

namespace orv::printing {

void TF_CertificadoInspecao::ImprimeRodapeCertificadoSorvim() {
  using lots::kComp17;
  using lots::kNormal;
  IConsulta& r = Q_RelatorioFrig();
  auto imp = [&](int linha, int coluna, const std::string& texto, print::TFontes fontes = kComp17) {
    RDprint1().ImpF(linha, ColunaInicial + coluna, texto, fontes);
  };
  const print::TFontes expandido{print::TFonte::expandido};
  auto m = [] { return lots::MetodoC(); };
  auto i = [this] { return Q_Verifica_Imprime_Dados().AsFloat("IMPRIME_DADOS_CERTIFICADO") == 1; };
  const bool transferencia = CheckBox2().Checked();
  if (m()) {
    QuantidadePagina = QuantidadeAcumulada;
    PesoPagina = PesoAcumulado;
    imp(22, 80, "Totais");
    imp(22, 88, lots::PesoRodape(PesoPagina));
    imp(22, 107, lots::QuantidadeRodape(QuantidadePagina, ",0.00", 12));
    imp(23, 25, lots::EditOu(edit_notas(), r.AsString("NOTAS")));
    imp(23, 75, edSerie().Text());
    imp(23, 129, edGrau1().Text() + " " + edGrau2().Text());
    imp(24, 5, edObsGeral().Text(), expandido);
    imp(25, 28, lots::Transferencia(*this, edtPontoEmbarque(), r.AsString("PONTO_EMBARQUE")));
    imp(25, 92, lots::Transferencia(*this, edtRemetente(), lots::EditOu(edit_remetente(), r.AsString("REMETENTE"))));
  } else {
    imp(23, 30, lots::EditOu(edit_notas(), r.AsString("NOTAS")));
    imp(23, 60, edSerie().Text());
    imp(23, 77, lots::PesoRodape(PesoPagina));
    imp(23, 97, lots::QuantidadeRodape(QuantidadePagina, ",0.00", 10));
    imp(23, 113, edGrau1().Text() + " " + edGrau2().Text());
    imp(25, 15, edObsGeral().Text(), expandido);
  }
  if (i()) imp(26, 37, Q_Empresa().AsString("CIDADE"));
  if (i() && !m()) imp(26, 103, Q_Empresa().AsString("NOME_EMPRESA"));
  if (m()) {
    imp(26, 27, transferencia ? edtMarca().Text() : std::string("SORVIM"));
    imp(26, 96, lots::ConsignatarioRodape(*this, ConsignatarioInicial));
    imp(27, 36, lots::Transferencia(*this, edtEstabelecimentoOrigem(), r.AsString("ESTABELECIMENTO_ORIGEM")));
    imp(27, 93, lots::Transferencia(*this, edtEmbarcador(), r.AsString("EMBARCADOR")));
  } else {
    imp(27, 33, lots::Transferencia(*this, edtMarca(), r.AsString("MARCA")));
    imp(27, 103, lots::ConsignatarioRodape(*this, ConsignatarioInicial));
  }
  if (i()) imp(28, 47, "S.I.F. " + r.AsString("SIF"));
  if (i() && !m()) imp(28, 103, Q_Empresa().AsString("NOME_EMPRESA"));
  if (m()) {
    imp(27, 52, "S.I.F.");
    lots::ImprimeListaSif(*this, ColunaInicial, 27, 58, " ");
  } else {
    lots::ImprimeListaSif(*this, ColunaInicial, 28, 52, " ");
  }
  const std::string meio = r.AsString("MEIO_TRANSPORTE");
  if (m()) imp(28, 27, meio);
  else if (i()) imp(29, 39, "Rodoviário - " + meio);
  else imp(29, 35, meio);
  const std::string destino = lots::DestinoRodape(*this, r.AsString("DESTINO"));
  if (m()) imp(28, 88, destino);
  else imp(29, 96, destino);
  const std::string hora = lots::HoraLacre(*this);
  const double vias = edVias().Value();
  if (m()) {
    lots::ImprimeObservacaoCertificado(*this, ColunaInicial, {29, 74}, {30, 74});
    if (!hora.empty()) imp(29, 39, hora);
    imp(30, 20, r.AsString("NUMERO_LACRE"));
    if (vias > 0) imp(31, 93, rtl::FormatFloat("00", vias));
  } else {
    if (!hora.empty()) imp(30, 47, hora);
    imp(30, 100, r.AsString("NUMERO_LACRE"));
    if (vias > 0) imp(31, 87, rtl::FormatFloat("00", vias));
  }
  const double edit = edit_data_emissao().Value();
  const fixed::TDataRodape data = fixed::DataRodape(edit > 0 ? edit : r.AsDateTime("DATA_EMISSAO"));
  const std::string cidade = Q_Empresa().AsString("CIDADE");
  auto data_em = [&](int linha, int dia, int mes, int ano) {
    imp(linha, dia, data.Dia, kNormal);
    imp(linha, mes, data.Mes, kNormal);
    imp(linha, ano, data.Ano4, kNormal);
  };
  if (!i() && m()) {
    imp(33, 71, cidade, kNormal);
    data_em(33, 109, 121, 150);
  } else if (!i()) {
    imp(34, 55, cidade, kNormal);
    data_em(34, 94, 106, 135);
  } else if (m()) {
    data_em(34, 84, 96, 125);
  } else {
    data_em(34, 94, 106, 135);
  }
}

}  // namespace orv::printing
