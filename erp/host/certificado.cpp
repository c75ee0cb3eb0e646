#include "erp/host/certificado.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/base/calendar.h"

namespace orv::erp {

namespace {

bool MesmoNome(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> r;
  if (texto.empty()) return r;
  std::string atual;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r' || texto[i] == '\n') {
      r.push_back(atual);
      atual.clear();
      if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else {
      atual += texto[i];
    }
  }
  if (!atual.empty()) r.push_back(atual);
  return r;
}

bool Booleano(const std::string& v) {
  if (v == "1") return true;
  if (v == "0") return false;
  throw std::invalid_argument("expected 1 or 0, not \"" + v + "\"");
}

int Inteiro(const std::string& v) {
  int n = 0;
  const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || erro != std::errc() || fim != v.data() + v.size())
    throw std::invalid_argument("expected a whole number, not \"" + v + "\"");
  return n;
}

// A number as a numeric edit holds it: an optional minus, digits, at most one decimal
// separator ('.' or ',') with digits; finite. Exponents, "nan" and "inf" are not numbers a
// user can type there.
double Numero(const std::string& v) {
  std::string s;
  bool digitos = false, separador = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c >= '0' && c <= '9') {
      digitos = true;
      s += c;
    } else if ((c == '.' || c == ',') && !separador) {
      separador = true;
      s += '.';
    } else if (c == '-' && i == 0) {
      s += c;
    } else {
      digitos = false;
      break;
    }
  }
  double n = 0;
  const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (!digitos || erro != std::errc() || fim != s.data() + s.size() || !std::isfinite(n))
    throw std::invalid_argument("expected a number (digits with at most one ',' or '.'), not \"" + v + "\"");
  return n;
}

// The digits of v from `de`, `n` of them, as a number; -1 when any is no digit.
int Digitos(const std::string& v, std::size_t de, std::size_t n) {
  int r = 0;
  for (std::size_t i = de; i < de + n; ++i) {
    if (i >= v.size() || v[i] < '0' || v[i] > '9') return -1;
    r = r * 10 + (v[i] - '0');
  }
  return r;
}

// "YYYY-MM-DD", a day of the calendar, as a day number (days since 1899-12-30).
double Data(const std::string& v) {
  const int a = Digitos(v, 0, 4), m = Digitos(v, 5, 2), d = Digitos(v, 8, 2);
  if (v.size() != 10 || v[4] != '-' || v[7] != '-' || a < 1 || m < 1 || d < 1 || d > base::DaysInMonth(a, m))
    throw std::invalid_argument("expected a date of the calendar as YYYY-MM-DD, not \"" + v + "\"");
  return static_cast<double>(base::DayNumber(a, m, d));
}

// "HH:MM[:SS]" as a fraction of a day.
double Hora(const std::string& v) {
  const int h = Digitos(v, 0, 2), m = Digitos(v, 3, 2), s = v.size() == 8 ? Digitos(v, 6, 2) : 0;
  if ((v.size() != 5 && v.size() != 8) || v[2] != ':' || (v.size() == 8 && v[5] != ':') || h < 0 || h > 23 ||
      m < 0 || m > 59 || s < 0 || s > 59)
    throw std::invalid_argument("expected a time HH:MM[:SS], not \"" + v + "\"");
  return (h * 3600 + m * 60 + s) / 86400.0;
}

std::string Multilinha(const std::string& v) {
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
      r += "\r\n";
      ++i;
    } else {
      r += v[i];
    }
  }
  return r;
}

const std::string kChaveZero = " IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 0)";

}  // namespace

void TConsultaHost::Open() {
  if (ativa_) return;
  std::string texto;
  for (const std::string& l : sql_) texto += l + "\n";
  auto cursor = session_.Query(texto, Params);
  colunas_.clear();
  linhas_.clear();
  for (const db::Column& c : cursor->columns()) colunas_.push_back(c.name);
  while (cursor->Next()) {
    std::vector<db::Value> linha;
    for (int i = 0; i < cursor->column_count(); ++i) linha.push_back(cursor->Get(i));
    linhas_.push_back(std::move(linha));
  }
  ativa_ = true;
  First();
}

void TConsultaHost::Close() {
  ativa_ = false;
  eof_ = true;
  linhas_.clear();
  colunas_.clear();
}

void TConsultaHost::First() {
  posicao_ = 0;
  eof_ = linhas_.empty();
}

void TConsultaHost::Next() {
  if (posicao_ + 1 < static_cast<int>(linhas_.size())) ++posicao_;
  else eof_ = true;
}

void TConsultaHost::MoveTo(int linha) {
  if (linha < 0 || linha >= static_cast<int>(linhas_.size())) throw std::out_of_range(nome_ + ": no such row");
  posicao_ = linha;
  eof_ = false;
}

void TConsultaHost::SetSQL(const std::vector<std::string>& linhas) {
  Close();
  sql_ = linhas;
}

const db::Value& TConsultaHost::Celula(std::string_view campo) const {
  if (!ativa_) throw std::runtime_error(nome_ + ": Cannot perform this operation on a closed dataset");
  for (std::size_t i = 0; i < colunas_.size(); ++i) {
    if (!MesmoNome(colunas_[i], campo)) continue;
    if (linhas_.empty()) return nulo_;
    return linhas_[static_cast<std::size_t>(posicao_)][i];
  }
  throw std::runtime_error(nome_ + ": Field '" + std::string(campo) + "' not found");
}

void TMemoHost::SetText(const std::string& texto) {
  const std::vector<std::string> linhas = Linhas(texto);
  texto_.clear();
  for (std::size_t i = 0; i < linhas.size(); ++i) texto_ += (i ? "\r\n" : "") + linhas[i];
}

std::string TMemoHost::Line(int indice) const {
  const auto linhas = ui::WrapMemoText(texto_, Largura);
  if (indice < 0 || indice >= static_cast<int>(linhas.size())) throw std::out_of_range("Memo1: list index out of bounds");
  const ui::TWrappedLine& l = linhas[static_cast<std::size_t>(indice)];
  return texto_.substr(l.Start, l.Size);
}

void TMemoHost::DeleteLine(int indice) {
  const auto linhas = ui::WrapMemoText(texto_, Largura);
  const int n = static_cast<int>(linhas.size());
  if (indice < 0 || indice >= n) throw std::out_of_range("Memo1: list index out of bounds");
  const std::size_t de = linhas[static_cast<std::size_t>(indice)].Start;
  const std::size_t ate = indice + 1 < n ? linhas[static_cast<std::size_t>(indice) + 1].Start : texto_.size();
  texto_.erase(de, ate - de);
  // The last line goes with the break before it.
  if (indice == n - 1 && texto_.size() >= 2 && texto_.compare(texto_.size() - 2, 2, "\r\n") == 0)
    texto_.resize(texto_.size() - 2);
}

double TNumEditHost::Value() const {
  std::string s;
  for (char c : texto_) s += c == ',' ? '.' : c;
  char* fim = nullptr;
  const double v = std::strtod(s.c_str(), &fim);
  return (fim == s.c_str() || *fim != '\0') ? 0 : v;
}

void TGradeHost::GotoSelected(int indice) {
  if (indice < 0 || indice >= SelectedCount()) throw std::out_of_range("DBGrid2: list index out of bounds");
  consulta_.MoveTo(Selecionadas[static_cast<std::size_t>(indice)]);
}

TF_CertificadoInspecao::TF_CertificadoInspecao(db::Session& session)
    : q_relatorio_(session, "Q_RelatorioFrig",
                   {"SELECT I.*,",
                    "       (SELECT SUM(T.QUANTIDADE) FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM T",
                    "         WHERE T.SEQUENCIAL_PEDIDO" + kChaveZero + ") QUANTIDADE_TOTAL,",
                    "       (SELECT SUM(T.PESO) FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM T",
                    "         WHERE T.SEQUENCIAL_PEDIDO" + kChaveZero + ") PESO_TOTAL",
                    "  FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM I",
                    " WHERE I.SEQUENCIAL_PEDIDO" + kChaveZero, " ORDER BY I.SEQUENCIAL_PEDIDO, I.LINHA"}),
      q_empresa_(session, "Q_Empresa",
                 {"SELECT E.RAZAO_SOCIAL NOME_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE",
                  "  FROM TORVA_FIS.EMPRESA E",
                  " WHERE E.CODIGO_EMPRESA = (SELECT MIN(I.CODIGO_EMPRESA) FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM I",
                  "                            WHERE I.SEQUENCIAL_PEDIDO" + kChaveZero + ")"}),
      q_pedidos_(session, "Q_Pedidos",
                 {"SELECT I.SEQUENCIAL_PEDIDO, MAX(I.OBSERVACAO_CERTIFICADO) OBSERVACAO_CERTIFICADO",
                  "  FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM I", " WHERE I.SEQUENCIAL_PEDIDO" + kChaveZero,
                  " GROUP BY I.SEQUENCIAL_PEDIDO ORDER BY I.SEQUENCIAL_PEDIDO"}),
      q_parametros_(session, "Q_Verifica_Imprime_Dados",
                    {"SELECT P.IMPRIME_DADOS_CERTIFICADO, P.SOMA_FRETE_NOTA", "  FROM TORVA_VEN.PARAMETROS P",
                     " WHERE P.CODIGO_EMPRESA = (SELECT MIN(I.CODIGO_EMPRESA) FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM I",
                     "                            WHERE I.SEQUENCIAL_PEDIDO" + kChaveZero + ")"}),
      q_sif_(session, "Q_SIF",
             {"SELECT DISTINCT I.SIF FROM TORVA_VEN.CERTIFICADO_INSPECAO_ITEM I",
              " WHERE I.SEQUENCIAL_PEDIDO" + kChaveZero + " AND I.SIF IS NOT NULL ORDER BY I.SIF"}) {
  for (const char* nome : {"edit_notas", "edit_consignatario", "edit_destino", "edit_embarcador", "edit_remetente",
                           "edtPontoEmbarque", "edtMarca", "edtEstabelecimentoOrigem", "edtRemetente", "edtEmbarcador",
                           "EdtSIF", "edObsGeral"})
    e_[nome];
  e_["edSerie"].SetText("0");
  e_["edGrau1"].SetText("0");
  e_["edGrau2"].SetText("GRAUS");
  rdprint1.SetTamanhoQteLinhas(44);
  rdprint1.SetTamanhoQteColunas(136);
  rdprint1.SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  rdprint1.Modo = print::TModoImpressora::Epson;
  rdprint2.SetTamanhoQteLinhas(50);
  rdprint2.SetTamanhoQteColunas(92);
  rdprint2.SetFonteTamanhoPadrao(print::TFonteTamanho::S10cpp);
  rdprint2.Modo = print::TModoImpressora::HP;

  for (auto& [nome, edit] : e_) atribuidores_[nome] = [&e = edit](const std::string& v) { e.SetText(v); };
  atribuidores_["Memo1"] = [this](const std::string& v) { memo_.SetText(Multilinha(v)); };
  // The copies: what the screen's numeric edit can hold, kept as typed.
  atribuidores_["edVias"] = [this](const std::string& v) {
    Numero(v);
    vias_.SetText(v);
  };
  atribuidores_["AdrockRadioGroup1"] = [this](const std::string& v) { radio_.Indice = Inteiro(v); };
  atribuidores_["CheckBox1"] = [this](const std::string& v) { check1_.Marcado = Booleano(v); };
  atribuidores_["CheckBox2"] = [this](const std::string& v) { check2_.Marcado = Booleano(v); };
  atribuidores_["edit_data_emissao"] = [this](const std::string& v) { data_emissao_.Valor = Data(v); };
  atribuidores_["AdrockDateTimeEdit3"] = [this](const std::string& v) { hora_lacre_.Valor = Hora(v); };
  atribuidores_["Diversos"] = [this](const std::string& v) { Diversos = Booleano(v); };
  atribuidores_["DiversosVerificado"] = [this](const std::string& v) { DiversosVerificado = Booleano(v); };
  atribuidores_["ConsignatarioInicial"] = [this](const std::string& v) { ConsignatarioInicial = v; };
  atribuidores_["DestinoInicial"] = [this](const std::string& v) { DestinoInicial = v; };
  atribuidores_["QuantidadePedidos"] = [this](const std::string& v) { QuantidadePedidos = Inteiro(v); };
  atribuidores_["NumeroDocumento"] = [this](const std::string& v) { NumeroDocumento = Inteiro(v); };
  atribuidores_["ColunaInicial"] = [this](const std::string& v) { ColunaInicial = Inteiro(v); };
  atribuidores_["LayoutAlternativo"] = [this](const std::string& v) { LayoutAlternativo = Inteiro(v); };
  atribuidores_["Memo1.Largura"] = [this](const std::string& v) { memo_.Largura = Inteiro(v); };
  // The rows of Q_Pedidos marked in the grid, 0-based and comma-separated; empty for none.
  atribuidores_["DBGrid2"] = [this](const std::string& v) {
    grade_.Selecionadas.clear();
    for (std::size_t i = 0; i < v.size();) {
      const std::size_t virgula = std::min(v.find(',', i), v.size());
      grade_.Selecionadas.push_back(Inteiro(v.substr(i, virgula - i)));
      i = virgula + 1;
    }
  };
  atribuidores_["QuantidadePagina"] = [this](const std::string& v) { QuantidadePagina = Numero(v); };
  atribuidores_["PesoPagina"] = [this](const std::string& v) { PesoPagina = Numero(v); };
  // The print components' page as the host sets it up for the form in use.
  for (print::TRDprint* c : {&rdprint1, &rdprint2}) {
    const std::string n = c->Nome() + ".";
    atribuidores_[n + "TamanhoQteLinhas"] = [c](const std::string& v) { c->SetTamanhoQteLinhas(Inteiro(v)); };
    atribuidores_[n + "TamanhoQteColunas"] = [c](const std::string& v) { c->SetTamanhoQteColunas(Inteiro(v)); };
    atribuidores_[n + "TamanhoQteLPP"] = [c](const std::string& v) {
      if (v != "6" && v != "8") throw std::invalid_argument("lines per inch are 6 or 8, not \"" + v + "\"");
      c->SetTamanhoQteLPP(v == "8" ? print::TLPP::Oito : print::TLPP::Seis);
    };
    atribuidores_[n + "FonteTamanhoPadrao"] = [c](const std::string& v) {
      static const std::pair<const char*, print::TFonteTamanho> kTamanhos[] = {
          {"S05cpp", print::TFonteTamanho::S05cpp}, {"S10cpp", print::TFonteTamanho::S10cpp},
          {"S12cpp", print::TFonteTamanho::S12cpp}, {"S15cpp", print::TFonteTamanho::S15cpp},
          {"S17cpp", print::TFonteTamanho::S17cpp}, {"S20cpp", print::TFonteTamanho::S20cpp}};
      for (const auto& [nome, tamanho] : kTamanhos)
        if (v == nome) return c->SetFonteTamanhoPadrao(tamanho);
      throw std::invalid_argument("no pitch \"" + v + "\"");
    };
  }
  // The lot-marking layouts' names of the footer totals.
  atribuidores_["TotalQuantidadeRodape"] = atribuidores_["QuantidadePagina"];
  atribuidores_["TotalPesoRodape"] = atribuidores_["PesoPagina"];
}

void TF_CertificadoInspecao::Atribui(const std::string& componente, const std::string& valor) {
  auto it = atribuidores_.find(componente);
  if (it == atribuidores_.end()) throw std::invalid_argument("the certificate screen has no " + componente);
  it->second(valor);
}

std::string TF_CertificadoInspecao::Mostra(const std::string& componente) const {
  if (componente == "Diversos") return Diversos ? "1" : "0";
  if (componente == "DiversosVerificado") return DiversosVerificado ? "1" : "0";
  auto numero = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  if (componente == "ConsignatarioPrimeiraLinha") return ConsignatarioPrimeiraLinha;
  if (componente == "DestinoPrimeiraLinha") return DestinoPrimeiraLinha;
  if (componente == "QuantidadeAcumulada") return numero(QuantidadeAcumulada);
  if (componente == "PesoAcumulado") return numero(PesoAcumulado);
  if (componente == "ColunaInicial") return std::to_string(ColunaInicial);
  if (componente == "QuantidadePagina" || componente == "TotalQuantidadeRodape") return numero(QuantidadePagina);
  if (componente == "PesoPagina" || componente == "TotalPesoRodape") return numero(PesoPagina);
  if (componente != "Memo1") throw std::invalid_argument("the certificate screen shows no " + componente);
  const std::vector<std::string> linhas = Linhas(memo_.Text());
  std::string r;
  for (std::size_t i = 0; i < linhas.size(); ++i) r += (i ? "\\n" : "") + linhas[i];
  return r;
}

void TF_CertificadoInspecao::Prepara() {
  for (TConsultaHost* q : {&q_relatorio_, &q_empresa_, &q_pedidos_, &q_parametros_, &q_sif_}) q->Open();
  for (int i = 0; i < q_pedidos_.RecordCount(); ++i) grade_.Selecionadas.push_back(i);
  // The host's count and references: the orders listed, the first report row's parties; the
  // footer totals of the chosen orders' rows.
  QuantidadePedidos = q_pedidos_.RecordCount();
  ConsignatarioInicial = q_relatorio_.AsString("CONSIGNATARIO");
  DestinoInicial = q_relatorio_.AsString("DESTINO");
  QuantidadePagina = q_relatorio_.AsFloat("QUANTIDADE_TOTAL");
  PesoPagina = q_relatorio_.AsFloat("PESO_TOTAL");
}

printing::IEdit& TF_CertificadoInspecao::DBMemo1() {
  observacao_pedido_.SetText(q_pedidos_.Active() ? q_pedidos_.AsString("OBSERVACAO_CERTIFICADO") : "");
  return observacao_pedido_;
}

namespace {

// The manual screen's edits: name, label, form default.
struct TEditAvulsa {
  const char* nome;
  const char* rotulo;
  const char* padrao;
};
constexpr TEditAvulsa kEditsAvulsa[] = {
    {"Edit1", "Nota Fiscal Nº ", ""},
    {"Edit2", "Série", ""},
    {"Edit3", "Meio de Transporte:", "PLACA: "},
    {"Edit4", "Remetente:", ""},
    {"Edit5", "Hora de Lacração do veículo:", "00:00:00"},
    {"Edit6", "Consignatário:", ""},
    {"Edit7", "Quantidade de via(s):", "03"},
    {"Edit8", "Embarcador:", ""},
    {"Edit9", "Destino:", ""},
    {"Edit10", "Graus", "0"},
    {"Edit11", "", "GRAUS"},
    {"Edit12", "Ponto de Embarque:", ""},
    {"Edit13", "Nº dop Lacre:", ""},
    {"Edit14", "Estabelecimento de Origem:", "S.I.F. "},
};

}  // namespace

TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(db::Session& session)
    : q_itens_(session, "Q_Certificado_Avulsa",
               {"SELECT DESCRICAO, PESO, VOLUME, NATUREZA", "  FROM TORVA_VEN.TEMP_CERTIFICADO_AVULSA",
                " ORDER BY SEQUENCIA"}),
      q_empresa_(session, "Q_Empresa",
                 {"SELECT E.CIDADE || ' - ' || E.UF DESCRICAO_CIDADE", "  FROM TORVA_FIS.EMPRESA E",
                  " WHERE E.CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA"}) {
  for (const TEditAvulsa& e : kEditsAvulsa) e_[e.nome].SetText(e.padrao);
  rdprint1.SetTamanhoQteLinhas(44);
  rdprint1.SetTamanhoQteColunas(136);
  rdprint1.SetFonteTamanhoPadrao(print::TFonteTamanho::S17cpp);
  rdprint1.Modo = print::TModoImpressora::Epson;
}

void TF_CertificadoInspecaoAvulsa::Atribui(const std::string& componente, const std::string& valor) {
  if (componente == "Memo1") {
    memo_.SetText(Multilinha(valor));
    return;
  }
  auto it = e_.find(componente);
  if (it == e_.end()) throw std::invalid_argument("the manual certificate screen has no " + componente);
  it->second.SetText(valor);
}

void TF_CertificadoInspecaoAvulsa::Prepara() {
  q_itens_.Open();
  q_empresa_.Open();
}

printing::IEdit& TF_CertificadoInspecaoAvulsa::EditRotulado(std::string_view rotulo) {
  for (const TEditAvulsa& e : kEditsAvulsa)
    if (*e.rotulo != '\0' && rotulo == e.rotulo) return e_[e.nome];
  throw std::runtime_error("the manual certificate screen has no edit labelled \"" + std::string(rotulo) + "\"");
}

}  // namespace orv::erp
