// Transit guides of the firm Zanfor, for its main plant and for its Zanfor_Lestra plant: one
// guide on two forms, from the report query as the host opened it, on RDprint2. Sender and
// shipper are prefixed with the company's SIF number; the transfer breakdown, when on,
// replaces its values with its edits' text, empty or not; the observation is the memo's text
// with the first order's own observation for the time of the print.

#include <vector>

#include "platform/rtl/format.h"
#include "printing/fixed/GuiaTransito.h"
#include "printing/fixed/Layouts.h"
#include "printing/fixed/Moldura.h"

namespace orv::printing::fixed {

namespace {

// A place of the form; line 0 for a value the form has no place for.
struct TLugar {
  int Linha = 0;
  int Coluna = 0;
};

// What the two forms differ in.
struct TFormularioZanfor {
  bool ApararMemo = false;  // the memo is given back trimmed
  int LinhasItens = 0;      // band lines from line 15
  TLinhaItem Item;
  int ColunaSeparador = 0;
  TObservacaoMemo Observacao;  // Texto is the same on both
  int LarguraQuantidadeRodape = 0;
  bool AnoQuatroDigitos = false;
  TLugar Notas, Serie, Peso, Quantidade, Temperatura, Remetente, Marca, Consignatario, Origem, Embarcador, Placa,
      Destino, Hora, Lacre, Ponto, Dia, Mes, Ano;
  // The invoice and series in the footer that the observation's page breaks print.
  TLugar NotasObservacao, SerieObservacao;
};

const TFormularioZanfor kZanfor = {
    .ApararMemo = false,
    .LinhasItens = 10,
    .Item = TLinhaItem{6, 70, 90, 110, 9},
    .ColunaSeparador = 6,
    // The band holds 10 item lines and the footer begins on line 25: the observation stops
    // there too.
    .Observacao = TObservacaoMemo{10, 6, kComp17, 12, kComp17, {}},
    .LarguraQuantidadeRodape = 9,
    .AnoQuatroDigitos = false,
    .Notas = {25, 22}, .Serie = {25, 52}, .Peso = {25, 70}, .Quantidade = {25, 90}, .Temperatura = {25, 110},
    .Remetente = {27, 90}, .Marca = {28, 25}, .Consignatario = {28, 90}, .Origem = {29, 35},
    .Embarcador = {29, 90}, .Placa = {30, 50}, .Destino = {30, 90}, .Hora = {31, 35}, .Lacre = {31, 90},
    .Ponto = {35, 54}, .Dia = {35, 91}, .Mes = {35, 103}, .Ano = {35, 132},
    .NotasObservacao = {25, 22}, .SerieObservacao = {25, 52},
};

const TFormularioZanfor kZanforLestra = {
    .ApararMemo = true,
    .LinhasItens = 14,
    .Item = TLinhaItem{4, 66, 85, 108, 9},
    .ColunaSeparador = 4,
    .Observacao = TObservacaoMemo{14, 4, kNormal, 10, kNormal, {}},
    .LarguraQuantidadeRodape = 10,
    .AnoQuatroDigitos = true,
    .Notas = {30, 23}, .Serie = {30, 53}, .Peso = {30, 66}, .Quantidade = {30, 85}, .Temperatura = {30, 108},
    .Remetente = {32, 88}, .Marca = {}, .Consignatario = {33, 88}, .Origem = {}, .Embarcador = {34, 90},
    .Placa = {35, 50}, .Destino = {35, 88}, .Hora = {36, 35}, .Lacre = {36, 88}, .Ponto = {},
    .Dia = {40, 75}, .Mes = {40, 98}, .Ano = {40, 125},
    .NotasObservacao = {30, 27}, .SerieObservacao = {30, 50},
};

void ImprimeGuiaZanfor(TF_CertificadoInspecao** tela, const TFormularioZanfor& f) {
  auto t = [tela]() -> TF_CertificadoInspecao& { return **tela; };
  t().RDprint2().SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  TMoldura m(t().RDprint2(), TPlano{15, f.LinhasItens, 0, std::nullopt});
  IConsulta& relatorio = t().Q_RelatorioFrig();
  relatorio.First();
  const std::string consignatario = EditOuCampo(t().edit_consignatario(), relatorio, "CONSIGNATARIO");
  const std::string remetente = EditOuCampo(t().edit_remetente(), relatorio, "REMETENTE");
  const std::string embarcador = EditOuCampo(t().edit_embarcador(), relatorio, "EMBARCADOR");
  TMemoPreservado memo(t().Memo1(), f.ApararMemo);
  AcrescentaObservacao(t().Memo1(), rtl::Trim(t().Memo1().Text()), relatorio.AsString("OBSERVACAO_CERTIFICADO"));
  const double emissao = t().edit_data_emissao().Value();
  const TDataRodape data = DataRodape(emissao > 0 ? emissao : relatorio.AsDateTime("DATA_EMISSAO"));

  // With the breakdown on, its edit's text; else the value.
  auto desdobramento = [&](const IEdit& edit, const std::string& valor) {
    return t().CheckBox2().Checked() ? edit.Text() : valor;
  };
  auto sif_empresa = [&](const std::string& texto) { return relatorio.AsString("SIF_EMPRESA") + " - " + texto; };
  auto diversos_ou = [&](std::string valor) { return t().Diversos ? std::string("DIVERSOS") : valor; };
  struct TValor {
    TLugar lugar;
    std::function<std::string()> valor;
    print::TFontes fontes = kComp17;
  };
  auto rodape = [&](TLugar notas, TLugar serie) {
    const std::vector<TValor> valores = {
        {notas, [&] { return relatorio.AsString("NOTAS"); }},
        {serie, [&] { return t().edSerie().Text(); }},
        {f.Peso, [&] { return FormataPeso(m.PesoPagina); }},
        {f.Quantidade, [&] { return FormataQuantidade(m.QuantidadePagina, f.LarguraQuantidadeRodape); }},
        {f.Temperatura, [&] { return "Temp.: " + t().edGrau1().Text() + " " + t().edGrau2().Text(); }},
        {f.Remetente, [&] { return desdobramento(t().edtRemetente(), sif_empresa(remetente)); }},
        {f.Marca,
         [&] {
           return desdobramento(t().edtMarca(),
                                relatorio.AsString("NOME_FANTASIA") + " - S.I.F.: " + relatorio.AsString("SIF_EMPRESA"));
         }},
        {f.Consignatario, [&] { return diversos_ou(consignatario); }},
        {f.Origem,
         [&] { return desdobramento(t().edtEstabelecimentoOrigem(), relatorio.AsString("ESTABELECIMENTO_ORIGEM")); }},
        {f.Embarcador, [&] { return desdobramento(t().edtEmbarcador(), sif_empresa(embarcador)); }},
        {f.Placa, [&] { return relatorio.AsString("PLACA_VEICULO"); }},
        {f.Destino, [&] { return diversos_ou(relatorio.AsString("DESTINO")); }},
        {f.Hora, [&] { return HoraLacre(t().AdrockDateTimeEdit3().Value()); }},
        {f.Lacre, [&] { return relatorio.AsString("NUMERO_LACRE") + " / S.I.F " + relatorio.AsString("SIF"); }},
        {f.Ponto,
         [&] { return Copia(desdobramento(t().edtPontoEmbarque(), relatorio.AsString("PONTO_EMBARQUE")), 0, 21); },
         kNormal},
        {f.Dia, [&] { return data.Dia; }, kNormal},
        {f.Mes, [&] { return data.Mes; }, kNormal},
        {f.Ano, [&] { return f.AnoQuatroDigitos ? data.Ano4 : data.Ano2; }, kNormal},
    };
    std::vector<TElemento> r;
    for (const TValor& v : valores)
      if (v.lugar.Linha != 0) r.push_back({v.lugar.Linha, v.lugar.Coluna, v.valor, v.fontes});
    return r;
  };

  m.Rodape = rodape(f.Notas, f.Serie);
  m.ImprimeItens(relatorio, f.Item, [&] { t().VerificaDiversos(); });
  ImprimeSeparador(m, t().Memo1().LinesCount() > 0, f.ColunaSeparador, 74);
  TObservacaoMemo observacao = f.Observacao;
  observacao.Texto = LinhaJustificada(72);
  m.Rodape = rodape(f.NotasObservacao, f.SerieObservacao);
  ImprimeLinhasMemo(m, t().Memo1(), observacao);
  m.Rodape = rodape(f.Notas, f.Serie);
  m.ImprimeRodape();
  memo.Restaura();
}

}  // namespace

void ImprimeGuiaTransitoZanfor(TF_CertificadoInspecao** tela) { ImprimeGuiaZanfor(tela, kZanfor); }

void ImprimeGuiaTransitoZanforLestra(TF_CertificadoInspecao** tela) { ImprimeGuiaZanfor(tela, kZanforLestra); }

}  // namespace orv::printing::fixed
