#pragma once
// The host's certificate screens as the print layouts see them: the contract between the host
// program, which builds, fills and owns the screens, and the library, whose exports print from
// them.
//
// The two sides are separate builds, each with its own copy of every platform layer, so
// nothing of one side's classes may be used by the other except through this header: every
// component is an abstract class reached only through virtual calls (the host implements them,
// the library calls them), the private values are plain data members, and texts cross as
// std::string of the one standard library both link. Failures of a host component cross as
// exceptions derived from std::exception; the library lets them reach its export.
//
// Export convention: a print export receives the address of the host's variable that holds the
// screen (TF_CertificadoInspecao** or TF_CertificadoInspecaoAvulsa**) and reads the screen
// through it at each use; it never keeps, frees or replaces the screen.
//
// Before calling an export the host has: stored the chosen order ids under key 0 of
// TORVA.CLAUSULA_IN; opened the screen's queries, each on the row that belongs to the print;
// set the edits, check boxes and private values; opened the print job on RDprint1 and RDprint2.
// The layouts print with ImpF, Imp and Novapagina only and may set the page geometry. After the
// export returns the host closes the jobs.
//
// The library defines the screens' non-virtual methods (VerificaDiversos, RetiraQuebraLinha);
// the host never calls them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/impressora.h"

namespace orv::printing {

// A query of the screen, walked and read as the layouts do. Field reads take a column name in
// any case and read the current row; after Next on the last row Eof is true and the fields
// keep showing the last row; on an empty query they read as Null. A column the query does not
// have throws (the host's "field not found" error).
class IConsulta {
 public:
  virtual ~IConsulta() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Active() const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual bool IsEmpty() const = 0;
  // The statement's lines. Replacing them closes the query.
  virtual std::vector<std::string> SQL() const = 0;
  virtual void SetSQL(const std::vector<std::string>& linhas) = 0;
  virtual bool IsNull(std::string_view campo) const = 0;
  // Null reads as "" and 0; a date as its day number.
  virtual std::string AsString(std::string_view campo) const = 0;
  virtual double AsFloat(std::string_view campo) const = 0;
  virtual double AsDateTime(std::string_view campo) const = 0;

 protected:
  IConsulta() = default;
  IConsulta(const IConsulta&) = default;
  IConsulta& operator=(const IConsulta&) = default;
};

// An edit (also a data memo or a read-only text): its text as typed.
class IEdit {
 public:
  virtual ~IEdit() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& texto) = 0;

 protected:
  IEdit() = default;
  IEdit(const IEdit&) = default;
  IEdit& operator=(const IEdit&) = default;
};

// A memo: Text is the lines joined by CR LF; the lines are those the control shows.
class IMemo : public IEdit {
 public:
  virtual int LinesCount() const = 0;
  virtual std::string Line(int indice) const = 0;  // 0-based; throws outside the lines
  virtual void DeleteLine(int indice) = 0;
};

// The numeric edit (TNumEdit): Value is the number its text holds.
class INumEdit : public IEdit {
 public:
  virtual double Value() const = 0;
};

// A date or time edit: its value as a day number (time as fraction); 0 when empty.
class IDataHora {
 public:
  virtual ~IDataHora() = default;
  virtual double Value() const = 0;

 protected:
  IDataHora() = default;
  IDataHora(const IDataHora&) = default;
  IDataHora& operator=(const IDataHora&) = default;
};

class ICheckBox {
 public:
  virtual ~ICheckBox() = default;
  virtual bool Checked() const = 0;

 protected:
  ICheckBox() = default;
  ICheckBox(const ICheckBox&) = default;
  ICheckBox& operator=(const ICheckBox&) = default;
};

class IRadioGroup {
 public:
  virtual ~IRadioGroup() = default;
  virtual int ItemIndex() const = 0;

 protected:
  IRadioGroup() = default;
  IRadioGroup(const IRadioGroup&) = default;
  IRadioGroup& operator=(const IRadioGroup&) = default;
};

// The multi-selection grid on Q_Pedidos.
class IGradeSelecao {
 public:
  virtual ~IGradeSelecao() = default;
  virtual int SelectedCount() const = 0;
  // Makes the i-th selected row (0-based) the current row of the grid's query.
  virtual void GotoSelected(int indice) = 0;

 protected:
  IGradeSelecao() = default;
  IGradeSelecao(const IGradeSelecao&) = default;
  IGradeSelecao& operator=(const IGradeSelecao&) = default;
};

// TF_CertificadoInspecao ("Certificado de Inspeção").
class TF_CertificadoInspecao {
 public:
  virtual ~TF_CertificadoInspecao() = default;
  TF_CertificadoInspecao(const TF_CertificadoInspecao&) = delete;
  TF_CertificadoInspecao& operator=(const TF_CertificadoInspecao&) = delete;

  // Report rows, one per product line of the chosen orders' invoices.
  virtual IConsulta& Q_RelatorioFrig() = 0;
  virtual IConsulta& Q_Empresa() = 0;  // CIDADE, NOME_EMPRESA
  virtual IConsulta& Q_Pedidos() = 0;  // SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO
  virtual IGradeSelecao& DBGrid2() = 0;
  virtual IConsulta& Q_Verifica_Imprime_Dados() = 0;  // IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA
  virtual IConsulta& Q_SIF() = 0;                     // SIF
  virtual print::IImpressoraTexto& RDprint1() = 0;
  virtual print::IImpressoraTexto& RDprint2() = 0;
  // 0 "Guia de Trânsito", 1 "Certificado Sanitário", 2 "Certificado Adicional".
  virtual IRadioGroup& AdrockRadioGroup1() = 0;
  virtual IEdit& edit_notas() = 0;
  virtual IEdit& edSerie() = 0;
  virtual IEdit& edGrau1() = 0;
  virtual IEdit& edGrau2() = 0;
  virtual INumEdit& edVias() = 0;
  virtual IEdit& edit_consignatario() = 0;
  virtual IEdit& edit_destino() = 0;
  virtual IEdit& edit_embarcador() = 0;
  virtual IEdit& edit_remetente() = 0;
  virtual IDataHora& edit_data_emissao() = 0;
  virtual IDataHora& AdrockDateTimeEdit3() = 0;  // seal time
  virtual ICheckBox& CheckBox1() = 0;            // "Imprime Data de Validade"
  virtual ICheckBox& CheckBox2() = 0;            // "Com Desdobramento de Transferência"
  virtual IEdit& edtPontoEmbarque() = 0;
  virtual IEdit& edtMarca() = 0;
  virtual IEdit& edtEstabelecimentoOrigem() = 0;
  virtual IEdit& edtRemetente() = 0;
  virtual IEdit& edtEmbarcador() = 0;
  virtual IEdit& EdtSIF() = 0;
  virtual IMemo& Memo1() = 0;  // "Observações Corpo"
  virtual IEdit& edObsGeral() = 0;
  virtual IEdit& DBMemo1() = 0;  // OBSERVACAO_CERTIFICADO of Q_Pedidos' current row

  // Private values: one member per slot. The lot-marking layouts' names for the same slots
  // are given after each; where a name means another slot there (ConsignatarioInicial), the
  // member here is the slot this comment names.
  bool Diversos = false;                    // ImprimeDiversos
  bool DiversosVerificado = false;
  std::string ConsignatarioInicial;         // reference consignee; ConsignatarioCertificado
  std::string DestinoInicial;               // reference destination; DestinoCertificado
  std::string ConsignatarioAtual;
  std::string DestinoAtual;
  std::string ConsignatarioPrimeiraLinha;   // first-row consignee; ConsignatarioInicial there
  std::string DestinoPrimeiraLinha;         // first-row destination; DestinoInicial there
  double QuantidadeAcumulada = 0;           // TotalQuantidade
  double PesoAcumulado = 0;                 // TotalPeso
  double QuantidadePagina = 0;              // TotalQuantidadeRodape
  double PesoPagina = 0;                    // TotalPesoRodape
  int ColunaInicial = 0;                    // DeslocamentoColuna
  int NumeroDocumento = 0;
  int QuantidadePedidos = 0;
  int LayoutAlternativo = 0;                // FormularioEstendido; not 0 = the alternative plan

  // Decides once per print whether consignee and destination print as "DIVERSOS" and keeps
  // the report row's consignee and destination. Called after each report row.
  void VerificaDiversos();
  // The text with every CR and every LF replaced by one blank.
  std::string RetiraQuebraLinha(std::string_view texto) const;

  // The footer blocks of the lot-marking guides and of the Sorvim certificate: each prints one
  // footer on the current page of RDprint1 at its form's lines and at ColunaInicial plus its
  // columns, from the report query's current row; none starts a page. ColunaInicial is back at
  // its entry value when one returns, also when it fails.
  void ImprimeRodapeGuiaBelquin();
  void ImprimeRodapeGuiaSorvim();
  void ImprimeRodapeGuiaSimplificado();
  void ImprimeRodapeGuiaVaruk();
  void ImprimeRodapeCertificadoSorvim();

 protected:
  TF_CertificadoInspecao() = default;
};

// TF_CertificadoInspecaoAvulsa ("Certificado Inspeção Avulsa"): every value typed by the user.
class TF_CertificadoInspecaoAvulsa {
 public:
  virtual ~TF_CertificadoInspecaoAvulsa() = default;
  TF_CertificadoInspecaoAvulsa(const TF_CertificadoInspecaoAvulsa&) = delete;
  TF_CertificadoInspecaoAvulsa& operator=(const TF_CertificadoInspecaoAvulsa&) = delete;

  virtual IConsulta& Q_Certificado_Avulsa() = 0;  // DESCRICAO, PESO, VOLUME, NATUREZA
  virtual IConsulta& Q_Empresa() = 0;             // DESCRICAO_CIDADE
  virtual print::IImpressoraTexto& RDprint1() = 0;
  virtual IMemo& Memo1() = 0;  // "Observação"
  // The edit whose label reads rotulo exactly ("Nota Fiscal Nº ", "Série", "Remetente:", ...);
  // throws std::runtime_error when there is none. For "Graus" the value edit (Edit10).
  virtual IEdit& EditRotulado(std::string_view rotulo) = 0;
  virtual IEdit& Edit3() = 0;   // "Meio de Transporte:"
  virtual IEdit& Edit5() = 0;   // "Hora de Lacração do veículo:"
  virtual IEdit& Edit7() = 0;   // "Quantidade de via(s):"
  virtual IEdit& Edit10() = 0;  // "Graus", value
  virtual IEdit& Edit11() = 0;  // "Graus", unit
  virtual IEdit& Edit12() = 0;  // "Ponto de Embarque:"
  virtual IEdit& Edit14() = 0;  // "Estabelecimento de Origem:"

  std::string RetiraQuebraLinha(std::string_view texto) const;

 protected:
  TF_CertificadoInspecaoAvulsa() = default;
};

}  // namespace orv::printing
