#include "printing/lots/Lotes.h"

#include <iterator>

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::printing::lots {

void TImpressaoLotes::ImpF(int linha, int coluna, std::string_view texto, print::TFontes fontes) {
  Tela().RDprint1().ImpF(linha, coluna + Coluna, texto, fontes);
}

void TImpressaoLotes::LePrimeiraLinha(TConsignatarioInicial regra, int corte) {
  TF_CertificadoInspecao& t = Tela();
  IConsulta& relatorio = Relatorio();
  relatorio.First();
  const std::string consignatario = relatorio.AsString("CONSIGNATARIO");
  switch (regra) {
    case TConsignatarioInicial::Coluna: Inicio.Consignatario = consignatario; break;
    case TConsignatarioInicial::Edit: Inicio.Consignatario = TextoOu(t.edit_consignatario(), consignatario); break;
    case TConsignatarioInicial::EditAparado: {
      const std::string edit = rtl::Trim(t.edit_consignatario().Text());
      Inicio.Consignatario = edit.empty() ? consignatario : edit;
      break;
    }
  }
  if (corte > 0) Inicio.Consignatario = fixed::Copia(Inicio.Consignatario, 0, corte);
  Inicio.Destino = relatorio.AsString("DESTINO");
  Inicio.Remetente = TextoOu(t.edit_remetente(), relatorio.AsString("REMETENTE"));
  Inicio.Embarcador = TextoOu(t.edit_embarcador(), relatorio.AsString("EMBARCADOR"));
  const double data = t.edit_data_emissao().Value();
  Inicio.DataEmissao = data > 0 ? data : Hoje();
}

void TImpressaoLotes::MarcaLotes(std::string_view segunda_linha) {
  if (Relatorio().IsEmpty()) return;
  TF_CertificadoInspecao& t = Tela();
  auto q = framework::DataModule_Library->NovaQuery();
  for (const std::string& linha : twolayout::LinhasBlocoLote(
           segunda_linha,
           {"               AND IP.SEQUENCIAL_PEDIDO IN (select numero from torva.clausula_in where chave = 0))"}))
    q->SQL().Add(linha);
  q->ParamByName("TIPO_DOCUMENTO").SetAsString(t.AdrockRadioGroup1().ItemIndex() == 0 ? "G" : "C");
  q->ParamByName("NUMERO_DOCUMENTO").SetAsInteger(t.NumeroDocumento);
  marcas_.Adiciona(std::move(q));
}

void TImpressaoLotes::ImprimeItem(const TColunasItem& c) {
  IConsulta& relatorio = Relatorio();
  const double peso = relatorio.AsFloat("PESO");
  const double quantidade = relatorio.AsFloat("QUANTIDADE");
  ImpF(Linha, c.Descricao, relatorio.AsString("DESCRICAO"));
  ImpF(Linha, c.Peso, fixed::FormataPeso(peso));
  ImpF(Linha, c.Quantidade, fixed::FormataQuantidade(quantidade, c.LarguraQuantidade));
  ImpF(Linha, c.Natureza, relatorio.AsString("NATUREZA_VOLUME"));
  Quantidade += quantidade;
  Peso += peso;
}

void TImpressaoLotes::FechaLinha() {
  TF_CertificadoInspecao& t = Tela();
  Relatorio().Next();
  ++Linha;
  t.ConsignatarioPrimeiraLinha = Inicio.Consignatario;
  t.DestinoPrimeiraLinha = Inicio.Destino;
  t.QuantidadeAcumulada = Quantidade;
  t.PesoAcumulado = Peso;
  t.VerificaDiversos();
}

void TImpressaoLotes::NovaPagina() {
  Linha = LinhaInicial;
  Tela().RDprint1().Novapagina();
  Quantidade = 0;
  Peso = 0;
}

int ConsultaTipo(std::string_view primeira_linha) {
  auto q = framework::DataModule_Library->NovaQuery();
  for (std::string_view linha :
       {primeira_linha, std::string_view("  FROM TORVA_MAT.NOTA_SAIDA         NOTA,"),
        std::string_view("       TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,"),
        std::string_view("       TORVA_VEN.PRODUTO            PROD"),
        std::string_view(" WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"),
        std::string_view("   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"),
        std::string_view("   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE=0)")})
    q->SQL().Add(std::string(linha));
  q->Open();
  if (q->IsEmpty()) {
    ui::MessageDlg("Não há produtos para imprimir!", ui::mtError, {ui::mbOK});
    rtl::Abort();
  }
  return static_cast<int>(q->FieldByName("COMESTIVEL").AsFloat());
}

std::string EditOu(const IEdit& edit, std::string valor) {
  std::string texto = edit.Text();
  return texto.empty() ? valor : texto;
}

std::string TextoOu(const IEdit& edit, std::string valor) {
  std::string texto = edit.Text();
  return rtl::Trim(texto).empty() ? valor : texto;
}

std::string Transferencia(TF_CertificadoInspecao& tela, const IEdit& edit, std::string valor) {
  return tela.CheckBox2().Checked() ? edit.Text() : valor;
}

std::string ConsignatarioRodape(TF_CertificadoInspecao& tela, std::string valor) {
  return EditOu(tela.edit_consignatario(), tela.Diversos ? std::string("DIVERSOS") : std::move(valor));
}

std::string DestinoRodape(TF_CertificadoInspecao& tela, std::string valor) {
  return EditOu(tela.edit_destino(), tela.Diversos ? std::string("DIVERSOS") : std::move(valor));
}

bool MetodoC() { return rtl::VarToStr(framework::BuscaConfiguracao("calculo_faturamento")) == "METODO_C"; }

std::string PesoRodape(double peso) { return fixed::FormataPeso(peso); }

std::string QuantidadeRodape(double quantidade, const char* formato, int largura) {
  return framework::AlinhaDireita(rtl::FormatFloat(formato, quantidade), largura);
}

std::string HoraLacre(TF_CertificadoInspecao& tela) {
  const double hora = tela.AdrockDateTimeEdit3().Value();
  return hora != 0 ? rtl::TimeToStr(hora) : std::string();
}

namespace {

// The footer's elements in print order.
template <class T>
constexpr T TElementosRodape<T>::* kOrdem[] = {
    &TElementosRodape<T>::Notas,         &TElementosRodape<T>::Serie,
    &TElementosRodape<T>::Peso,          &TElementosRodape<T>::Quantidade,
    &TElementosRodape<T>::Temperatura,   &TElementosRodape<T>::PontoEmbarque,
    &TElementosRodape<T>::Marca,         &TElementosRodape<T>::EstabelecimentoOrigem,
    &TElementosRodape<T>::Veiculo,       &TElementosRodape<T>::HoraLacre,
    &TElementosRodape<T>::NumeroLacre,   &TElementosRodape<T>::Remetente,
    &TElementosRodape<T>::Consignatario, &TElementosRodape<T>::Embarcador,
    &TElementosRodape<T>::Destino,       &TElementosRodape<T>::Vias,
    &TElementosRodape<T>::Cidade,        &TElementosRodape<T>::Dia,
    &TElementosRodape<T>::Mes,           &TElementosRodape<T>::Ano,
};

constexpr std::string_view kContinua = "CONTINUA...";

class TQuadro {
 public:
  TQuadro(TF_CertificadoInspecao** tela, const TLayoutLotes& layout, const TPlanoLotes& plano)
      : layout_(layout), plano_(plano), p_(tela, plano.LinhaInicial) {}
  void Executa();

 private:
  TF_CertificadoInspecao& Tela() const { return p_.Tela(); }
  std::string Observacao() const;
  TRodape MontaRodape() const;
  void ImprimeRodape();
  void TestaBanda(int limite, TMarca marca);

  const TLayoutLotes& layout_;
  const TPlanoLotes& plano_;
  TImpressaoLotes p_;
};

std::string TQuadro::Observacao() const {
  TF_CertificadoInspecao& t = Tela();
  const std::string memo = rtl::Trim(t.Memo1().Text());
  std::string texto;
  switch (layout_.Observacao) {
    case TObservacao::Juntas: texto = rtl::Trim(t.edObsGeral().Text()) + memo + rtl::Trim(t.DBMemo1().Text()); break;
    case TObservacao::ComEspaco:
      texto = rtl::Trim(t.edObsGeral().Text()) + " " + memo + " " + rtl::Trim(t.DBMemo1().Text());
      break;
    case TObservacao::SoMemo: texto = memo; break;
  }
  texto = framework::UneLinhas(texto);
  return rtl::Trim(texto).empty() ? texto : "OBS: " + texto;
}

TRodape TQuadro::MontaRodape() const {
  TF_CertificadoInspecao& t = Tela();
  IConsulta& relatorio = p_.Relatorio();
  TRodape r;
  for (std::size_t i = 0; i < std::size(kOrdem<TValorRodape>); ++i)
    (r.*kOrdem<TValorRodape>[i]).Posicao = plano_.Rodape.*kOrdem<TPos>[i];

  r.Notas.Texto = EditOu(t.edit_notas(), relatorio.AsString("NOTAS"));
  r.Serie.Texto = t.edSerie().Text();
  r.Peso.Texto = PesoRodape(p_.Peso);
  r.Quantidade.Texto = QuantidadeRodape(p_.Quantidade, ",0.000", 9);
  r.Temperatura.Texto = t.edGrau1().Text() + " " + t.edGrau2().Text();
  r.PontoEmbarque.Texto = Transferencia(t, t.edtPontoEmbarque(), relatorio.AsString("PONTO_EMBARQUE"));
  r.Marca.Texto = Transferencia(t, t.edtMarca(), relatorio.AsString("MARCA"));
  if (t.CheckBox2().Checked()) {
    r.EstabelecimentoOrigem.Texto = t.edtEstabelecimentoOrigem().Text();
  } else if (layout_.OrigemSoMetodoC && !MetodoC()) {
    r.EstabelecimentoOrigem.Imprime = false;
  } else {
    const std::string origem = relatorio.AsString("ESTABELECIMENTO_ORIGEM");
    r.EstabelecimentoOrigem.Texto =
        origem.empty() ? relatorio.AsString("MARCA") + " - S.I.F " + relatorio.AsString("SIF") : origem;
  }
  if (layout_.ReabreSIF) {
    t.Q_SIF().Close();
    t.Q_SIF().Open();
  }
  r.Veiculo.Texto = layout_.VeiculoMeioTransporte ? relatorio.AsString("MEIO_TRANSPORTE")
                                                  : "RODOVIARIO - " + relatorio.AsString("PLACA_VEICULO");
  r.HoraLacre.Texto = HoraLacre(t);
  r.HoraLacre.Imprime = !r.HoraLacre.Texto.empty();
  r.NumeroLacre.Texto = relatorio.AsString("NUMERO_LACRE");
  const bool primeira = layout_.PartesDaPrimeiraLinha;
  r.Remetente.Texto =
      Transferencia(t, t.edtRemetente(), primeira ? p_.Inicio.Remetente : relatorio.AsString("REMETENTE"));
  r.Consignatario.Texto = ConsignatarioRodape(t, p_.Inicio.Consignatario);
  if (layout_.CorteConsignatarioRodape > 0 && !t.edit_consignatario().Text().empty())
    r.Consignatario.Texto = fixed::Copia(r.Consignatario.Texto, 0, layout_.CorteConsignatarioRodape);
  r.Embarcador.Texto =
      Transferencia(t, t.edtEmbarcador(), primeira ? p_.Inicio.Embarcador : relatorio.AsString("EMBARCADOR"));
  r.Destino.Texto = DestinoRodape(t, relatorio.AsString("DESTINO"));
  const double vias = t.edVias().Value();
  r.Vias.Texto = rtl::FormatFloat("00", vias);
  r.Vias.Imprime = !layout_.ViasSoPositivas || vias > 0;
  switch (layout_.Cidade) {
    case TCidade::EmpresaVirgula30:
      r.Cidade.Texto = framework::AlinhaDireita(t.Q_Empresa().AsString("CIDADE") + ",", 30);
      break;
    case TCidade::Relatorio24:
      r.Cidade.Texto = framework::AlinhaDireita(relatorio.AsString("CIDADE"), 24);
      r.Cidade.Fontes = kNormal;
      break;
    case TCidade::RelatorioVirgula24:
      r.Cidade.Texto = framework::AlinhaDireita(relatorio.AsString("CIDADE") + ",", 24);
      r.Cidade.Fontes = kNormal;
      break;
  }
  const fixed::TDataRodape d =
      fixed::DataRodape(layout_.Data == TDataRodape::Hoje ? Hoje() : p_.Inicio.DataEmissao);
  r.Dia.Texto = d.Dia;
  r.Mes.Texto = d.Mes;
  r.Ano.Texto = layout_.Ano4 ? d.Ano4 : d.Ano2;
  for (TValorRodape* v : {&r.Dia, &r.Mes, &r.Ano}) v->Fontes = kNormal;
  if (layout_.AjustaRodape) layout_.AjustaRodape(r, p_, plano_);
  return r;
}

void TQuadro::ImprimeRodape() {
  const TRodape r = MontaRodape();
  const int invoice = p_.Linha + plano_.Antes;
  p_.Linha = invoice + plano_.Depois;
  auto imprime = [&](const TValorRodape& v) {
    if (!v.Posicao || !v.Imprime) return;
    p_.ImpF(plano_.Absolutas ? v.Posicao->Linha : invoice + v.Posicao->Linha, v.Posicao->Coluna, v.Texto, v.Fontes);
  };
  for (auto membro : kOrdem<TValorRodape>) imprime(r.*membro);
  for (const TValorRodape& v : r.Outros) imprime(v);
}

// The page break at a full band: footer, mark, a new page with totals 0.
void TQuadro::TestaBanda(int limite, TMarca marca) {
  if (p_.LinhasUsadas() < limite) return;
  ImprimeRodape();
  if (marca == TMarca::UltimaLinhaBanda) {
    const int ultima = p_.Linha - 1;
    p_.Linha = p_.LinhaInicial;
    p_.ImpF(ultima, plano_.ColunaMarca, kContinua);
  } else {
    p_.ImpF(p_.Linha, plano_.ColunaMarca, kContinua);
  }
  p_.NovaPagina();
}

void TQuadro::Executa() {
  TF_CertificadoInspecao& t = Tela();
  IConsulta& relatorio = p_.Relatorio();
  const int largura = plano_.LarguraObservacao;
  const int coluna = plano_.Item.Descricao;
  p_.LePrimeiraLinha(layout_.Consignatario, layout_.CorteConsignatario);
  p_.MarcaLotes(layout_.SegundaLinhaLote);

  const int banda_itens = plano_.BandaItens > 0 ? plano_.BandaItens : plano_.Banda;
  while (!relatorio.Eof()) {
    TestaBanda(banda_itens, plano_.Marca);
    p_.ImprimeItem(plano_.Item);
    if (layout_.LinhaValidade && t.CheckBox1().Checked()) {
      const std::string validade = rtl::Trim(relatorio.AsString("producao_validade_produto"));
      if (!validade.empty()) {
        ++p_.Linha;
        p_.ImpF(p_.Linha, coluna, fixed::Completa(validade, largura, "*"));
      }
    }
    p_.FechaLinha();
  }

  std::string observacao = Observacao();
  while (!observacao.empty()) {
    TestaBanda(plano_.Banda, TMarca::LinhaAtual);
    p_.ImpF(p_.Linha, coluna, fixed::Completa(fixed::Copia(observacao, 0, largura), largura, "*"));
    observacao = fixed::Copia(observacao, largura, fixed::Comprimento(observacao));
    ++p_.Linha;
  }
  while (p_.LinhasUsadas() < plano_.Banda) {
    p_.ImpF(p_.Linha, coluna, framework::ReplicaCaractere('*', largura));
    ++p_.Linha;
  }
  ImprimeRodape();
  p_.GravaMarcas();
}

}  // namespace

void ImprimeLotes(TF_CertificadoInspecao** tela, const TLayoutLotes& layout) {
  const int tipo = layout.PrimeiraLinhaTipo ? ConsultaTipo(*layout.PrimeiraLinhaTipo) : -1;
  const std::size_t plano = layout.EscolhePlano ? layout.EscolhePlano(**tela, tipo) : 0;
  TQuadro(tela, layout, layout.Planos.at(plano)).Executa();
}

}  // namespace orv::printing::lots
