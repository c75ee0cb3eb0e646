#include "printing/twolayout/DoisPlanos.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "framework/U_RotinasTexto.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "printing/twolayout/BlocoLote.h"

namespace orv::printing::twolayout {

namespace {

// Reserve lines at most; a longer observation goes on at the foot of further pages.
constexpr int kMaximoLinhasObservacao = 8;

// The footer's elements in print order.
template <class T>
constexpr T TElementosRodape<T>::* kOrdemRodape[] = {
    &TElementosRodape<T>::Notas,         &TElementosRodape<T>::Serie,
    &TElementosRodape<T>::Peso,          &TElementosRodape<T>::Quantidade,
    &TElementosRodape<T>::Temperatura,   &TElementosRodape<T>::PontoEmbarque,
    &TElementosRodape<T>::Remetente,     &TElementosRodape<T>::Marca,
    &TElementosRodape<T>::Consignatario, &TElementosRodape<T>::EstabelecimentoOrigem,
    &TElementosRodape<T>::Embarcador,    &TElementosRodape<T>::Placas,
    &TElementosRodape<T>::Destino,       &TElementosRodape<T>::HoraLacre,
    &TElementosRodape<T>::NumeroLacre,   &TElementosRodape<T>::Vias,
    &TElementosRodape<T>::Cidade,        &TElementosRodape<T>::Dia,
    &TElementosRodape<T>::Mes,           &TElementosRodape<T>::Ano,
};

// A key column of the report row as the integer the statements bind.
int Chave(IConsulta& relatorio, std::string_view campo) {
  const double v = relatorio.AsFloat(campo);
  if (!(std::fabs(v) <= std::numeric_limits<int>::max()))
    throw std::out_of_range(std::string(campo) + " is out of the integer range");
  return static_cast<int>(v);
}

void AplicaPagina(print::IImpressoraTexto& impressora, const TPagina& p) {
  impressora.SetTamanhoQteLPP(p.LPP);
  impressora.SetTamanhoQteLinhas(p.Linhas);
  impressora.SetTamanhoQteColunas(p.Colunas);
  impressora.SetFonteTamanhoPadrao(p.Fonte);
}

// The plan query on the order of the report's current row: true for the edible plan. Shows
// the error box and aborts when it finds no row.
bool PlanoComestivel(const TLayout& layout, IConsulta& relatorio) {
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(std::string(layout.PrimeiraLinhaPlano));
  q->SQL().Add("  FROM TORVA_MAT.NOTA_SAIDA NOTA ");
  q->SQL().Add("     , TORVA_VEN.ITEM_SAIDA_PRODUTO ITEM ");
  q->SQL().Add("     , TORVA_VEN.PRODUTO PROD");
  q->SQL().Add(" WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA");
  q->SQL().Add("   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ");
  q->SQL().Add("   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO");
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(Chave(relatorio, "SEQUENCIAL_PEDIDO"));
  q->Open();
  if (q->IsEmpty()) {
    ui::MessageDlg("Não há produtos para imprimir!", ui::mtError, {ui::mbOK});
    rtl::Abort();
  }
  return q->FieldByName("COMESTIVEL").AsFloat() == 1;
}

// The block that records the document on the lots of the report row's order and product
// produced under the SIF of the order's company, with the row's and the screen's values.
rtl::Unowned<data::TQuery> MarcaLotes(const TLayout& layout, TF_CertificadoInspecao& tela) {
  IConsulta& relatorio = tela.Q_RelatorioFrig();
  auto q = framework::DataModule_Library->NovaQuery();
  for (const std::string& linha :
       LinhasBlocoLote(layout.SegundaLinhaLote,
                       {"               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                        "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"},
                       layout.LinhaUpdateLote))
    q->SQL().Add(linha);
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(Chave(relatorio, "SEQUENCIAL_PEDIDO"));
  q->ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(Chave(relatorio, "SEQUENCIAL_PRODUTO"));
  q->ParamByName("TIPO_DOCUMENTO").SetAsString(tela.AdrockRadioGroup1().ItemIndex() == 0 ? "G" : "C");
  q->ParamByName("NUMERO_DOCUMENTO").SetAsInteger(tela.NumeroDocumento);
  return q;
}

// One print: the routine's working values and steps.
class TImpressao {
 public:
  TImpressao(TF_CertificadoInspecao** tela, const TLayout& layout, bool comestivel)
      : tela_(tela),
        layout_(layout),
        comestivel_(comestivel),
        plano_(comestivel ? layout.Comestivel : layout.NaoComestivel),
        m_(Tela().RDprint1(), fixed::TPlano{plano_.Banda.B, plano_.Banda.N, plano_.Banda.O, std::nullopt}),
        fim_(plano_.Banda.B + plano_.Banda.N) {}

  void Executa();

 private:
  TF_CertificadoInspecao& Tela() const { return **tela_; }
  IConsulta& Relatorio() const { return Tela().Q_RelatorioFrig(); }
  int N() const { return plano_.Banda.N; }

  void LeInicio();
  std::string Observacao() const;
  void Reserva(const std::string& observacao);
  void ImprimePedaco();
  void ImprimePreenchimento();
  TRodape MontaRodape(TBloco bloco) const;
  std::vector<fixed::TElemento> Elementos(TBloco bloco) const;
  void QuebraPagina(TBloco bloco);

  TF_CertificadoInspecao** tela_;
  const TLayout& layout_;
  bool comestivel_;
  const TPlanoPagina& plano_;
  fixed::TMoldura m_;
  const int fim_;  // B + N, the first line past the band
  TInicio inicio_;
  std::string observacao_;  // what remains to print of it
  int b_ = 0;               // reserve lines
  int e_ = 0;               // last band line before the reserve
  TMarcasLote marcas_;
};

void TImpressao::LeInicio() {
  TF_CertificadoInspecao& t = Tela();
  IConsulta& relatorio = Relatorio();
  inicio_.Consignatario = fixed::EditOuCampo(t.edit_consignatario(), relatorio, "CONSIGNATARIO");
  inicio_.Embarcador = fixed::EditOuCampo(t.edit_embarcador(), relatorio, "EMBARCADOR");
  if (layout_.EmbarcadorInicial) inicio_.Embarcador = layout_.EmbarcadorInicial(t, comestivel_, inicio_.Embarcador);
  inicio_.Remetente = fixed::EditOuCampo(t.edit_remetente(), relatorio, "REMETENTE");
  const double data = t.edit_data_emissao().Value();
  inicio_.DataEmissao = data > 0                                                ? data
                        : layout_.SemData == TSemDataEmissao::DataDoRelatorio ? relatorio.AsDateTime("DATA_EMISSAO")
                                                                                : Hoje();
}

// Memo1 and the current row's certificate observation.
std::string TImpressao::Observacao() const {
  const std::string memo = Tela().Memo1().Text();
  return rtl::Trim((layout_.MemoComoDigitado ? memo : rtl::Trim(memo)) + " " +
                   Relatorio().AsString("OBSERVACAO_CERTIFICADO"));
}

void TImpressao::Reserva(const std::string& observacao) {
  const int largura = layout_.LarguraObservacao;
  b_ = std::min((fixed::Comprimento(observacao) + largura - 1) / largura, kMaximoLinhasObservacao);
  e_ = fim_ - 1 - b_;
}

void TImpressao::ImprimePedaco() {
  const int largura = layout_.LarguraObservacao;
  const std::string pedaco = fixed::Copia(observacao_, 0, largura);
  observacao_ = fixed::Copia(observacao_, largura, fixed::Comprimento(observacao_));
  m_.ImpF(m_.Linha, plano_.Item.ColunaDescricao, Tela().RetiraQuebraLinha(rtl::Trim(pedaco)), plano_.Item.Fontes);
  m_.AvancaLinha();
}

void TImpressao::ImprimePreenchimento() {
  m_.ImpF(m_.Linha, plano_.Item.ColunaDescricao, framework::ReplicaCaractere('x', layout_.LarguraObservacao),
          plano_.Item.Fontes);
  m_.AvancaLinha();
}

TRodape TImpressao::MontaRodape(TBloco bloco) const {
  TF_CertificadoInspecao& t = Tela();
  IConsulta& relatorio = Relatorio();
  TRodape r;
  for (std::size_t i = 0; i < std::size(kOrdemRodape<TValorRodape>); ++i)
    (r.*kOrdemRodape<TValorRodape>[i]).Posicao = plano_.Rodape.*kOrdemRodape<TPosicao>[i];
  const bool transferencia = t.CheckBox2().Checked();
  auto transferencia_ou = [&](IEdit& edit, std::string valor) { return transferencia ? edit.Text() : valor; };
  auto edit_ou = [&](IEdit& edit, std::string valor) { return edit.Text().empty() ? valor : edit.Text(); };
  auto diversos_ou = [&](std::string valor) { return t.Diversos ? std::string("DIVERSOS") : valor; };

  r.Notas.Texto = edit_ou(t.edit_notas(), relatorio.AsString("NOTAS"));
  r.Serie.Texto = t.edSerie().Text();
  r.Peso.Texto = fixed::FormataPeso(m_.PesoPagina);
  r.Quantidade.Texto = fixed::FormataQuantidade(m_.QuantidadePagina, 10);
  r.Temperatura.Texto = t.edGrau1().Text() + " " + t.edGrau2().Text();
  r.Temperatura.Imprime = t.edGrau1().Text() != "0";
  r.PontoEmbarque.Texto = transferencia_ou(t.edtPontoEmbarque(), relatorio.AsString("PONTO_EMBARQUE"));
  r.Remetente.Texto = transferencia_ou(t.edtRemetente(), inicio_.Remetente);
  r.Marca.Texto = transferencia_ou(t.edtMarca(), relatorio.AsString("MARCA"));
  r.Consignatario.Texto = edit_ou(t.edit_consignatario(), diversos_ou(inicio_.Consignatario));
  const std::string origem = relatorio.AsString("ESTABELECIMENTO_ORIGEM");
  const std::string sif = rtl::Trim(t.EdtSIF().Text()).empty() ? relatorio.AsString("SIF") : t.EdtSIF().Text();
  r.EstabelecimentoOrigem.Texto = transferencia_ou(t.edtEstabelecimentoOrigem(), origem.empty() ? "SIF - " + sif : origem);
  r.Embarcador.Texto = transferencia_ou(t.edtEmbarcador(), inicio_.Embarcador);
  r.Placas.Texto = "ROD: " + relatorio.AsString(layout_.CampoPlacas);
  r.Destino.Texto = edit_ou(t.edit_destino(), diversos_ou(relatorio.AsString("DESTINO")));
  const double hora = t.AdrockDateTimeEdit3().Value();
  r.HoraLacre.Texto = rtl::TimeToStr(hora);
  r.HoraLacre.Imprime = hora != 0;
  r.NumeroLacre.Texto = relatorio.AsString("NUMERO_LACRE");
  const double vias = t.edVias().Value();
  r.Vias.Texto = rtl::FormatFloat("00", vias);
  r.Vias.Imprime = vias > 0;
  r.Cidade.Texto = framework::AlinhaDireita(t.Q_Empresa().AsString("CIDADE"), 30);
  PoeData(r, inicio_.DataEmissao);

  const bool imprime_dados = t.Q_Verifica_Imprime_Dados().AsFloat("IMPRIME_DADOS_CERTIFICADO") == 1;
  if (layout_.AjustaRodape) layout_.AjustaRodape(r, TSituacaoRodape{t, comestivel_, bloco, imprime_dados, inicio_});
  return r;
}

std::vector<fixed::TElemento> TImpressao::Elementos(TBloco bloco) const {
  std::vector<fixed::TElemento> r;
  const TRodape rodape = MontaRodape(bloco);
  for (auto membro : kOrdemRodape<TValorRodape>) {
    const TValorRodape& v = rodape.*membro;
    if (v.Imprime) r.push_back({v.Posicao.Linha, v.Posicao.Coluna, [texto = v.Texto] { return texto; }});
  }
  return r;
}

void TImpressao::QuebraPagina(TBloco bloco) {
  m_.Rodape = Elementos(bloco);
  m_.QuebraPagina();
}

void TImpressao::Executa() {
  IConsulta& relatorio = Relatorio();
  relatorio.First();
  LeInicio();
  observacao_ = Observacao();
  Reserva(observacao_);
  if (layout_.Documento == TDocumento::Guia) marcas_.Adiciona(MarcaLotes(layout_, Tela()));

  int c = 0;  // rows printed in the whole print
  while (!relatorio.Eof()) {
    ++c;
    if (layout_.Documento == TDocumento::Certificado) marcas_.Adiciona(MarcaLotes(layout_, Tela()));
    if (c + b_ > N() && m_.Linha == fim_) QuebraPagina(TBloco::QuebraItens);
    m_.ImprimeLinhaItem(relatorio, plano_.Item);
    relatorio.Next();
    m_.AvancaLinha();
    Tela().VerificaDiversos();
    // The rows reached the reserve on the first page: the observation follows them. It stops
    // at the band's end; a text longer than the reserve goes on below the rows after them.
    if (c == N() - b_)
      while (!observacao_.empty() && m_.Linha < fim_) ImprimePedaco();
  }
  if (c != N() - b_) {
    observacao_ = Observacao();
    // The first row had no observation but the last has: it gets a reserve of its own, so
    // that it prints below the rows and the closing loop ends.
    if (b_ == 0) Reserva(observacao_);
  }

  while (!observacao_.empty() || m_.Linha < fim_) {
    if (m_.Linha == fim_) {
      QuebraPagina(TBloco::QuebraFechamento);
      if (b_ > 0) e_ = fim_ - 1 - b_;
    }
    if (m_.Linha < fim_ && m_.Linha <= e_) ImprimePreenchimento();
    if (m_.Linha > e_ && m_.Linha < fim_) ImprimePedaco();
  }
  m_.Rodape = Elementos(TBloco::Final);
  m_.ImprimeRodape();
  marcas_.Grava();
}

}  // namespace

void PoeData(TRodape& rodape, rtl::TDateTime data) {
  const fixed::TDataRodape d = fixed::DataRodape(data);
  rodape.Dia.Texto = d.Dia;
  rodape.Mes.Texto = d.Mes;
  rodape.Ano.Texto = d.Ano4;
}

rtl::TDateTime Hoje() { return rtl::Date(ui::Application().GetClock()); }

void AnoFinalComestivel148(TRodape& rodape, const TSituacaoRodape& s) {
  if (s.Comestivel && s.Bloco == TBloco::Final && s.ImprimeDados) rodape.Ano.Posicao.Coluna = 148;
}

void ImprimeDoisPlanos(TF_CertificadoInspecao** tela, const TLayout& layout) {
  const bool antes = layout.Pagina && layout.Pagina->Momento == TPagina::AntesDoPlano;
  if (antes) AplicaPagina((**tela).RDprint1(), *layout.Pagina);
  const bool comestivel = PlanoComestivel(layout, (**tela).Q_RelatorioFrig());
  if (layout.Pagina && !antes) AplicaPagina((**tela).RDprint1(), *layout.Pagina);
  TImpressao(tela, layout, comestivel).Executa();
}

}  // namespace orv::printing::twolayout
