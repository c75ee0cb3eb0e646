/*
 * Prints a fixed-position form page by page: items fill a band of lines, and a footer block goes
 * with each page and its totals. ImprimeItens drives the loop, testing the band before an item,
 * printing the row, then moving query and line on. QuebraPagina closes a full page, while the
 * caller closes the last one with ImprimeRodape. Linha and the page totals are the shared state,
 * so a layout that prints lines of its own must advance Linha and test the band itself.
 */
#include "printing/fixed/Moldura.h"

#include "framework/U_RotinasTexto.h"
#include "platform/base/utf8.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace orv::printing::fixed {

std::string FormataPeso(double peso, int largura) {
  return framework::AlinhaDireita(rtl::FormatFloat(",0.000", peso), largura);
}

std::string FormataQuantidade(double quantidade, int largura) {
  return framework::AlinhaDireita(rtl::FormatFloat(",0.00", quantidade), largura);
}

int Comprimento(std::string_view texto) { return base::utf8::Length(texto); }

std::string Copia(std::string_view texto, int inicio, int quantidade) {
  return std::string(base::utf8::Mid(texto, inicio, quantidade));
}

std::vector<std::string> Pedacos(std::string_view texto, int largura, int maximo) {
  std::vector<std::string> r;
  const int total = Comprimento(texto);
  // largura must be above 0, or a non-empty text with maximo 0 would loop without end.
  for (int i = 0; i < total && (maximo == 0 || static_cast<int>(r.size()) < maximo); i += largura)
    r.push_back(Copia(texto, i, largura));
  return r;
}

std::string Completa(std::string_view texto, int largura, std::string_view preenchimento) {
  std::string r(texto);
  const int falta = largura - Comprimento(texto);
  // The repeated fill is cut to falta characters, so a fill text of several characters still ends
  // exactly at largura.
  if (falta > 0) r += Copia(framework::ReplicaTexto(preenchimento, falta), 0, falta);
  return r;
}

TDataRodape DataRodape(rtl::TDateTime data) {
  const auto d = framework::DecodificaDataHora(data);
  return {rtl::FormatDateTime("DD", data), framework::NomeMes(static_cast<std::uint8_t>(d.Mes)),
          rtl::FormatDateTime("YY", data), rtl::FormatDateTime("YYYY", data)};
}

TDataRodape DataDaEstacao() { return DataRodape(rtl::Date(ui::Application().GetClock())); }

void TMoldura::ImpF(int linha, int coluna, std::string_view texto, print::TFontes fontes) {
  if (fontes.Vazio())
    imp_.Imp(linha, coluna + plano_.DeslocamentoColuna, texto);
  else
    imp_.ImpF(linha, coluna + plano_.DeslocamentoColuna, texto, fontes);
}

void TMoldura::ImprimeRodape() {
  for (const TElemento& e : Rodape)
    if (!e.Quando || e.Quando()) ImpF(e.Linha, e.Coluna, e.Valor(), e.Fontes);
}

void TMoldura::NovaPagina() {
  imp_.Novapagina();
  Linha = plano_.LinhaInicial;
  QuantidadePagina = 0;
  PesoPagina = 0;
}

// The footer goes first because NovaPagina zeroes the totals its elements may read.
void TMoldura::QuebraPagina() {
  ImprimeRodape();
  if (plano_.Marca)
    ImpF(UltimaLinhaItem + plano_.Marca->DeslocamentoLinha, plano_.Marca->Coluna, plano_.Marca->Texto,
         plano_.Marca->Fontes);
  NovaPagina();
}

void TMoldura::ImprimeLinhaItem(IConsulta& itens, const TLinhaItem& item) {
  const double peso = itens.AsFloat(item.CampoPeso);
  const double quantidade = itens.AsFloat(item.CampoQuantidade);
  const std::string descricao = itens.AsString(item.CampoDescricao);
  const print::TFontes valores = item.FontesValores.value_or(item.Fontes);
  ImpF(Linha, item.ColunaDescricao,
       item.TamanhoDescricao > 0 ? Copia(descricao, 0, item.TamanhoDescricao) : descricao, item.Fontes);
  ImpF(Linha, item.ColunaPeso, FormataPeso(peso, item.LarguraPeso), valores);
  ImpF(Linha, item.ColunaQuantidade, FormataQuantidade(quantidade, item.LarguraQuantidade), valores);
  ImpF(Linha, item.ColunaNatureza, itens.AsString(item.CampoNatureza), valores);
  QuantidadePagina += quantidade;
  PesoPagina += peso;
}

void TMoldura::ImprimeItens(IConsulta& itens, const TLinhaItem& item, const std::function<void()>& apos_linha) {
  while (!itens.Eof()) {
    TestaBanda();
    ImprimeLinhaItem(itens, item);
    itens.Next();
    UltimaLinhaItem = Linha;
    AvancaLinha();
    // The query has already moved on, so the callback sees the next item's row, or the end of the
    // query.
    if (apos_linha) apos_linha();
  }
}

std::vector<std::string> PedacosAcima(std::string_view texto, int largura,
                                      std::initializer_list<int> limiares) {
  std::vector<std::string> r;
  const int total = Comprimento(texto);
  for (int limiar : limiares) {
    // At width 126 with limits 1, 126 and 253, a text of 130 characters gives two pieces, of 126
    // and 4.
    if (total <= limiar) break;
    r.push_back(Copia(texto, static_cast<int>(r.size()) * largura, largura));
  }
  return r;
}

std::string LinhaPreenchida(std::string& texto, int largura) {
  // At width 126, a text of 130 characters leaves 4; the next call adds 122 X and empties it. An
  // empty text gives a full line of X, which lets callers fill the band.
  texto = Completa(texto, largura, "X");
  std::string linha = rtl::Trim(Copia(texto, 0, largura));
  texto = Copia(texto, largura, Comprimento(texto));
  return linha;
}

std::string EditOuCampo(const IEdit& edit, const IConsulta& relatorio, std::string_view campo) {
  std::string texto = edit.Text();
  return rtl::Trim(texto).empty() ? relatorio.AsString(campo) : texto;
}

std::string HoraLacre(rtl::TDateTime hora) { return hora == 0 ? std::string() : rtl::TimeToStr(hora); }

void ImprimeSeparador(TMoldura& m, bool com_observacao, int coluna, int tamanho, print::TFontes fontes) {
  // With no observation to follow, a full band returns here, so no page is opened just for the
  // asterisks.
  if (!com_observacao && m.LinhasUsadas() >= m.Plano().LinhasPorPagina) return;
  m.TestaBanda();
  if (m.NaLinhaInicial()) return;
  m.ImpF(m.Linha, coluna, framework::ReplicaCaractere('*', tamanho), fontes);
  m.AvancaLinha();
}

void ImprimePedacos(TMoldura& m, TF_CertificadoInspecao& tela, const std::vector<std::string>& pedacos,
                    int coluna, print::TFontes fontes) {
  for (const std::string& pedaco : pedacos) {
    m.TestaBanda();
    m.ImpF(m.Linha, coluna, tela.RetiraQuebraLinha(rtl::Trim(pedaco)), fontes);
    m.AvancaLinha();
  }
}

}  // namespace orv::printing::fixed
