// Sanitary certificates of the Zanfor plants (Zanfor on RDprint1, Zanfor_Lestra on RDprint2),
// printed from the report query as the host opened it. Both set RDprint2's default pitch to
// 17 characters per inch, which stays for later prints from the screen.

#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

namespace {

constexpr int kLargura = 126;

// What the two layouts print, read from the screen and the report's current row when printed;
// the texts of the first row are taken before the items.
class TValoresZanfor {
 public:
  explicit TValoresZanfor(TF_CertificadoInspecao** tela) : tela_(tela) {
    IConsulta& r = Relatorio();
    const std::string sif = r.AsString("SIF_EMPRESA") + " - ";
    remetente_ = sif + EditOuCampo(Tela().edit_remetente(), r, "REMETENTE");
    // The shipper falls back on the sender column too.
    embarcador_ = sif + EditOuCampo(Tela().edit_embarcador(), r, "REMETENTE");
    const std::string consignatario = rtl::Trim(Tela().edit_consignatario().Text());
    consignatario_ = consignatario.empty() ? r.AsString("CONSIGNATARIO") : consignatario;
    const double emissao = Tela().edit_data_emissao().Value();
    data_ = DataRodape(emissao > 0 ? emissao : r.AsDateTime("data_emissao"));
  }

  // The values it hands out read it: it stays where it was made.
  TValoresZanfor(const TValoresZanfor&) = delete;
  TValoresZanfor& operator=(const TValoresZanfor&) = delete;

  TF_CertificadoInspecao& Tela() const { return **tela_; }
  IConsulta& Relatorio() const { return Tela().Q_RelatorioFrig(); }
  const TDataRodape& Data() const { return data_; }

  std::function<std::string()> Campo(const char* campo) const {
    return [this, campo] { return Relatorio().AsString(campo); };
  }
  // The transfer-breakdown edit's text while CheckBox2 is ticked (blank included), else valor.
  std::function<std::string()> Desdobramento(IEdit& (TF_CertificadoInspecao::*edit)(),
                                             std::function<std::string()> valor) const {
    return [this, edit, valor] { return Tela().CheckBox2().Checked() ? (Tela().*edit)().Text() : valor(); };
  }
  std::function<std::string()> Remetente() const {
    return Desdobramento(&TF_CertificadoInspecao::edtRemetente, [this] { return remetente_; });
  }
  std::function<std::string()> Embarcador() const {
    return Desdobramento(&TF_CertificadoInspecao::edtEmbarcador, [this] { return embarcador_; });
  }
  std::function<std::string()> Origem() const {
    return Desdobramento(&TF_CertificadoInspecao::edtEstabelecimentoOrigem, Campo("ESTABELECIMENTO_ORIGEM"));
  }
  std::function<std::string()> Consignatario() const {
    return [this] { return Tela().Diversos ? std::string("DIVERSOS") : consignatario_; };
  }
  std::function<std::string()> Destino() const {
    return [this] { return Tela().Diversos ? std::string("DIVERSOS") : Relatorio().AsString("DESTINO"); };
  }
  std::function<std::string()> HoraLacre() const {
    return [this] { return fixed::HoraLacre(Tela().AdrockDateTimeEdit3().Value()); };
  }
  std::string Temperatura() const { return Tela().edGrau1().Text() + " " + Tela().edGrau2().Text(); }
  // Memo1 and the order's certificate observation, trimmed.
  std::string Observacao() const {
    return rtl::Trim(Tela().Memo1().Text() + " " + Tela().Q_Pedidos().AsString("OBSERVACAO_CERTIFICADO"));
  }

 private:
  TF_CertificadoInspecao** tela_;
  std::string remetente_, embarcador_, consignatario_;
  TDataRodape data_;
};

std::function<std::string()> Fixo(std::string texto) {
  return [texto] { return texto; };
}

}  // namespace

void ImprimeCertificadoSanitarioZanfor(TF_CertificadoInspecao** tela) {
  (*tela)->RDprint2().SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  TMoldura m((*tela)->RDprint1(), TPlano{15, 10, 0, TMarca{124}});
  (*tela)->Q_RelatorioFrig().First();
  const TValoresZanfor v(tela);
  TF_CertificadoInspecao& t = v.Tela();
  bool final = false;  // the page totals go on the last footer only
  auto no_final = [&final] { return final; };
  m.Rodape = {
      {25, 22, v.Campo("NOTAS")},
      {25, 52, [&] { return t.edSerie().Text(); }},
      {25, 68, [&] { return FormataPeso(m.PesoPagina); }, kComp17, no_final},
      {25, 92, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }, kComp17, no_final},
      {27, 90, v.Remetente()},
      {28, 90, v.Consignatario()},
      {28, 28,
       v.Desdobramento(&TF_CertificadoInspecao::edtMarca,
                       [&] {
                         return v.Relatorio().AsString("NOME_FANTASIA") +
                                " - S.I.F.: " + v.Relatorio().AsString("SIF_EMPRESA");
                       })},
      {29, 35, v.Origem()},
      {29, 90, v.Embarcador()},
      {30, 52, v.Campo("PLACA_VEICULO")},
      {30, 90, v.Destino()},
      {31, 35, v.HoraLacre()},
      {31, 90, v.Campo("NUMERO_LACRE")},
      {33, 71, [&] { return rtl::FormatFloat("00", t.edVias().Value()); }, kPadrao,
       [&] { return t.edVias().Value() > 0; }},
      {35, 54,
       [ponto = v.Desdobramento(&TF_CertificadoInspecao::edtPontoEmbarque, v.Campo("PONTO_EMBARQUE"))] {
         return Copia(ponto(), 0, 21);
       },
       kNormal},
      {35, 92, Fixo(v.Data().Dia), kNormal},
      {35, 102, Fixo(v.Data().Mes), kNormal},
      {35, 132, Fixo(v.Data().Ano2), kNormal},
  };

  m.ImprimeItens(v.Relatorio(), TLinhaItem{6, 68, 92, 110}, [&] { t.VerificaDiversos(); });
  ImprimeSeparador(m, t.Memo1().LinesCount() > 0, 6, 73);
  // As many pieces as the text needs, until what is left is shorter than 2 characters.
  std::string resto = v.Observacao();
  if (Comprimento(rtl::Trim(t.Memo1().Text()) +
                  rtl::Trim(t.Q_Pedidos().AsString("OBSERVACAO_CERTIFICADO"))) >= 2) {
    do {
      m.TestaBanda();
      m.ImpF(m.Linha, 6, t.RetiraQuebraLinha(rtl::Trim(Copia(resto, 0, kLargura))));
      resto = Copia(resto, kLargura, Comprimento(resto));
      m.AvancaLinha();
    } while (Comprimento(rtl::Trim(resto)) >= 2);
  }
  m.ImpF(m.Linha, 6, "Temp.: " + v.Temperatura());
  final = true;
  m.ImprimeRodape();
}

void ImprimeCertificadoSanitarioZanforLestra(TF_CertificadoInspecao** tela) {
  (*tela)->RDprint2().SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  TMoldura m((*tela)->RDprint2(), TPlano{15, 14, 0, TMarca{122}});
  (*tela)->Q_RelatorioFrig().First();
  const TValoresZanfor v(tela);
  TF_CertificadoInspecao& t = v.Tela();
  const std::string observacao = v.Observacao();
  m.Rodape = {
      {30, 23, v.Campo("NOTAS")},
      {30, 53, [&] { return t.edSerie().Text(); }},
      {30, 66, [&] { return FormataPeso(m.PesoPagina); }},
      {30, 85, [&] { return FormataQuantidade(m.QuantidadePagina, 10); }},
      {32, 88, v.Remetente()},
      {33, 88, v.Consignatario()},
      {34, 36, v.Origem()},
      {34, 88, v.Embarcador()},
      {35, 50, v.Campo("PLACA_VEICULO")},
      {35, 88, v.Destino()},
      {36, 35, v.HoraLacre()},
      {36, 88, v.Campo("NUMERO_LACRE")},
      {40, 75, Fixo(v.Data().Dia), kNormal},
      {40, 98, Fixo(v.Data().Mes), kNormal},
      {40, 125, Fixo(v.Data().Ano4), kNormal},
  };

  m.ImprimeItens(v.Relatorio(), TLinhaItem{4, 66, 85, 108}, [&] { t.VerificaDiversos(); });
  ImprimeSeparador(m, !observacao.empty(), 4, 73);
  // Three pieces at most; the temperature follows a third one without its label.
  const std::vector<std::string> pedacos = PedacosAcima(observacao, kLargura, {1, 126, 253});
  ImprimePedacos(m, t, pedacos, 4, kComp17);
  if (pedacos.size() == 3) {
    m.ImpF(m.Linha, 4, v.Temperatura());
    m.AvancaLinha();
  }
  m.ImpF(m.Linha, 4, "Temp.: " + v.Temperatura());
  m.ImprimeRodape();
}

}  // namespace orv::printing::fixed
