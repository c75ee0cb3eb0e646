#pragma once
// The host's certificate screens, as the host program builds them for a print: the components,
// queries and private values of the contract (contract/TelaCertificado.h) on the host's own
// database session, with the form's defaults. A query runs on the host's session and keeps its
// rows, so the library reads them through the contract only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/session.h"
#include "platform/db/value.h"
#include "platform/print/rdprint.h"
#include "platform/ui/edits.h"
#include "contract/TelaCertificado.h"

namespace orv::erp {

class TConsultaHost : public printing::IConsulta {
 public:
  TConsultaHost(db::Session& session, std::string nome, std::vector<std::string> sql = {})
      : session_(session), nome_(std::move(nome)), sql_(std::move(sql)) {}
  db::Params Params;

  void Open() override;
  void Close() override;
  bool Active() const override { return ativa_; }
  void First() override;
  void Next() override;
  bool Eof() const override { return eof_; }
  bool IsEmpty() const override { return linhas_.empty(); }
  std::vector<std::string> SQL() const override { return sql_; }
  void SetSQL(const std::vector<std::string>& linhas) override;
  bool IsNull(std::string_view campo) const override { return Celula(campo).is_null(); }
  std::string AsString(std::string_view campo) const override { return Celula(campo).as_text(); }
  double AsFloat(std::string_view campo) const override { return Celula(campo).as_double(); }
  double AsDateTime(std::string_view campo) const override { return Celula(campo).as_date(); }

  int RecordCount() const { return static_cast<int>(linhas_.size()); }
  int RecNo() const { return posicao_; }  // 0-based
  void MoveTo(int linha);

 private:
  const db::Value& Celula(std::string_view campo) const;
  db::Session& session_;
  std::string nome_;
  std::vector<std::string> sql_;
  bool ativa_ = false;
  bool eof_ = true;
  int posicao_ = 0;
  std::vector<std::string> colunas_;
  std::vector<std::vector<db::Value>> linhas_;
  db::Value nulo_;
};

class TEditHost : public printing::IEdit {
 public:
  explicit TEditHost(std::string texto = "") : texto_(std::move(texto)) {}
  std::string Text() const override { return texto_; }
  void SetText(const std::string& texto) override { texto_ = texto; }

 private:
  std::string texto_;
};

// A word-wrapping memo (ui::WrapMemoText): its lines are those it shows, Largura characters
// wide (the form's memo shows 100 in its font). Text keeps the typed line breaks, as CR LF;
// deleting a line takes its characters out of the text with the line break that ends it (the
// last line, with the one before it).
class TMemoHost : public printing::IMemo {
 public:
  int Largura = 100;
  std::string Text() const override { return texto_; }
  void SetText(const std::string& texto) override;
  int LinesCount() const override { return static_cast<int>(ui::WrapMemoText(texto_, Largura).size()); }
  std::string Line(int indice) const override;
  void DeleteLine(int indice) override;

 private:
  std::string texto_;
};

class TNumEditHost : public printing::INumEdit {
 public:
  explicit TNumEditHost(std::string texto = "") : texto_(std::move(texto)) {}
  std::string Text() const override { return texto_; }
  void SetText(const std::string& texto) override { texto_ = texto; }
  double Value() const override;  // digits and one ',' or '.' decimal separator; 0 otherwise

 private:
  std::string texto_;
};

struct TDataHoraHost : printing::IDataHora {
  double Valor = 0;
  double Value() const override { return Valor; }
};
struct TCheckBoxHost : printing::ICheckBox {
  bool Marcado = false;
  bool Checked() const override { return Marcado; }
};
struct TRadioGroupHost : printing::IRadioGroup {
  int Indice = 1;
  int ItemIndex() const override { return Indice; }
};
class TGradeHost : public printing::IGradeSelecao {
 public:
  explicit TGradeHost(TConsultaHost& consulta) : consulta_(consulta) {}
  std::vector<int> Selecionadas;  // rows of the query, 0-based
  int SelectedCount() const override { return static_cast<int>(Selecionadas.size()); }
  void GotoSelected(int indice) override;

 private:
  TConsultaHost& consulta_;
};

// The value of a component or private value given by name ("edSerie", "Memo1",
// "CheckBox2", "QuantidadePedidos", ...), as typed on the command line: check boxes and
// Booleans "1"/"0", dates "YYYY-MM-DD", times "HH:MM[:SS]", memo lines separated by "\n";
// "Memo1.Largura" the memo's characters per line, "DBGrid2" the marked rows of Q_Pedidos
// (0-based, comma-separated; empty for none; all of them unless set); "RDprint1.TamanhoQteLinhas",
// ".TamanhoQteColunas", ".TamanhoQteLPP" (6 or 8) and ".FonteTamanhoPadrao" ("S17cpp") of either
// component the page the host sets up for its form.
// Throws std::invalid_argument for an unknown name or a value of the wrong form.
using TAtribuidor = std::function<void(const std::string& valor)>;

class TF_CertificadoInspecao : public printing::TF_CertificadoInspecao {
 public:
  // The screen of a print of the orders under key 0 (which the caller has written).
  explicit TF_CertificadoInspecao(db::Session& session);

  void Atribui(const std::string& componente, const std::string& valor);
  // What the screen shows of "Memo1" (its text, line breaks as "\n"), "Diversos" or
  // "DiversosVerificado" ("1"/"0"), the first-row values and running totals the lot-marking
  // layouts write back, the footer totals, or "ColunaInicial". Throws std::invalid_argument for
  // any other name.
  std::string Mostra(const std::string& componente) const;
  // Opens the queries, positioned on their first rows, and sets the values the host sets per
  // print: the order count, the reference consignee and destination from the first report
  // row, and the footer totals (QuantidadePagina, PesoPagina: TotalQuantidadeRodape and
  // TotalPesoRodape of the lot-marking layouts) as the sums of the chosen orders' report rows.
  void Prepara();

  printing::IConsulta& Q_RelatorioFrig() override { return q_relatorio_; }
  printing::IConsulta& Q_Empresa() override { return q_empresa_; }
  printing::IConsulta& Q_Pedidos() override { return q_pedidos_; }
  printing::IGradeSelecao& DBGrid2() override { return grade_; }
  printing::IConsulta& Q_Verifica_Imprime_Dados() override { return q_parametros_; }
  printing::IConsulta& Q_SIF() override { return q_sif_; }
  print::IImpressoraTexto& RDprint1() override { return rdprint1; }
  print::IImpressoraTexto& RDprint2() override { return rdprint2; }
  printing::IRadioGroup& AdrockRadioGroup1() override { return radio_; }
  printing::IEdit& edit_notas() override { return e_["edit_notas"]; }
  printing::IEdit& edSerie() override { return e_["edSerie"]; }
  printing::IEdit& edGrau1() override { return e_["edGrau1"]; }
  printing::IEdit& edGrau2() override { return e_["edGrau2"]; }
  printing::INumEdit& edVias() override { return vias_; }
  printing::IEdit& edit_consignatario() override { return e_["edit_consignatario"]; }
  printing::IEdit& edit_destino() override { return e_["edit_destino"]; }
  printing::IEdit& edit_embarcador() override { return e_["edit_embarcador"]; }
  printing::IEdit& edit_remetente() override { return e_["edit_remetente"]; }
  printing::IDataHora& edit_data_emissao() override { return data_emissao_; }
  printing::IDataHora& AdrockDateTimeEdit3() override { return hora_lacre_; }
  printing::ICheckBox& CheckBox1() override { return check1_; }
  printing::ICheckBox& CheckBox2() override { return check2_; }
  printing::IEdit& edtPontoEmbarque() override { return e_["edtPontoEmbarque"]; }
  printing::IEdit& edtMarca() override { return e_["edtMarca"]; }
  printing::IEdit& edtEstabelecimentoOrigem() override { return e_["edtEstabelecimentoOrigem"]; }
  printing::IEdit& edtRemetente() override { return e_["edtRemetente"]; }
  printing::IEdit& edtEmbarcador() override { return e_["edtEmbarcador"]; }
  printing::IEdit& EdtSIF() override { return e_["EdtSIF"]; }
  printing::IMemo& Memo1() override { return memo_; }
  printing::IEdit& edObsGeral() override { return e_["edObsGeral"]; }
  printing::IEdit& DBMemo1() override;

  print::TRDprint rdprint1{"RDprint1"};  // 44 x 136, 6 lpi, 17 cpi, Epson
  print::TRDprint rdprint2{"RDprint2"};  // 50 x 92, 6 lpi, 10 cpi, HP

 private:
  TConsultaHost q_relatorio_, q_empresa_, q_pedidos_, q_parametros_, q_sif_;
  TGradeHost grade_{q_pedidos_};
  TRadioGroupHost radio_;
  std::map<std::string, TEditHost> e_;
  TNumEditHost vias_{"3"};
  TDataHoraHost data_emissao_, hora_lacre_;
  TCheckBoxHost check1_, check2_;
  TMemoHost memo_;
  TEditHost observacao_pedido_;
  std::map<std::string, TAtribuidor> atribuidores_;
};

class TF_CertificadoInspecaoAvulsa : public printing::TF_CertificadoInspecaoAvulsa {
 public:
  explicit TF_CertificadoInspecaoAvulsa(db::Session& session);

  // Components by name, or the manual edits by their names Edit1 .. Edit14.
  void Atribui(const std::string& componente, const std::string& valor);
  void Prepara();

  printing::IConsulta& Q_Certificado_Avulsa() override { return q_itens_; }
  printing::IConsulta& Q_Empresa() override { return q_empresa_; }
  print::IImpressoraTexto& RDprint1() override { return rdprint1; }
  printing::IMemo& Memo1() override { return memo_; }
  printing::IEdit& EditRotulado(std::string_view rotulo) override;
  printing::IEdit& Edit3() override { return e_["Edit3"]; }
  printing::IEdit& Edit5() override { return e_["Edit5"]; }
  printing::IEdit& Edit7() override { return e_["Edit7"]; }
  printing::IEdit& Edit10() override { return e_["Edit10"]; }
  printing::IEdit& Edit11() override { return e_["Edit11"]; }
  printing::IEdit& Edit12() override { return e_["Edit12"]; }
  printing::IEdit& Edit14() override { return e_["Edit14"]; }

  print::TRDprint rdprint1{"RDprint1"};  // 44 x 136, 6 lpi, 17 cpi, Epson

 private:
  TConsultaHost q_itens_, q_empresa_;
  TMemoHost memo_;
  std::map<std::string, TEditHost> e_;
};

}  // namespace orv::erp
