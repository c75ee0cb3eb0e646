#pragma once
// TF_Solicita_Alteracao_Limite_Credito_Detalhe, "Detalhes Solicitação de Limite de Crédito": the
// record form of a credit-limit request, the current row of the request list's MainTable (the
// list that owns the form), with the client's credit situation (limits, debt, pending orders,
// balance; the network column when the client has a head office). A new request is born
// pending ('P'); only its value and reason change afterwards, and an approved one ('A') is
// read only.
//
// Order entry reaches it through DadosCliente (virtual, so a stand-in list may put a stand-in
// record form in its place).

#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::release {

class TF_Solicita_Alteracao_Limite_Credito;

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public framework::TF_DetailGrid5 {
 public:
  // owner: the request list whose MainTable the form edits.
  explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(ui::TComponent* owner);
  ~TF_Solicita_Alteracao_Limite_Credito_Detalhe() override;

  // Opens a new request of client ACodigoCliente with origin AOrigem ("PD" from order entry)
  // in the request list's MainTable and shows the form modally; returns when it closes, the
  // request saved or not. A user without the right to request credit (the list's check) gets
  // its box and no request. Errors of the dataset operations propagate.
  virtual void DadosCliente(double ACodigoCliente, const std::string& AOrigem);

  // ---- the client
  ui::TGroupBox* GBX_Cliente;
  ui::TLabel* LBL_Codigo;
  ui::TDBEdit* DBE_Codigo;
  ui::TSpeedButton* B_ProcuraCliente;
  ui::TLabel* LBL_CNPJ;
  ui::TDBText* DBT_CNPJ;
  ui::TLabel* LBL_RazaoSocial;
  ui::TDBText* DBT_RazaoSocial;
  ui::TLabel* LBL_NomeFantasia;
  ui::TDBText* DBT_NomeFantasia;
  // ---- the request
  ui::TGroupBox* GBX_Solicitacao;
  ui::TLabel* LBL_LimiteSolicitado;
  ui::TDBEdit* DBE_LimiteSolicitado;
  ui::TLabel* LBL_Motivo;
  ui::TDBMemo* DBM_Motivo;
  // ---- "Situação do Cliente": the Cliente column (C) and the Rede column (R)
  ui::TGroupBox* GBX_SituacaoCliente;
  ui::TLabel* LBL_ColunaCliente;
  ui::TLabel* LBL_ColunaRede;
  ui::TLabel* LBL_LimitePedido;
  ui::TDBText* dbLimitePedidoC;
  ui::TDBText* dbLimitePedidoR;
  ui::TLabel* LBL_LimiteCredito;
  ui::TDBText* dbLimiteCreditoC;
  ui::TDBText* dbLimiteCreditoR;
  ui::TLabel* LBL_Tolerancia;
  ui::TDBText* dbTolLimiteCreditoC;
  ui::TDBText* dbTolLimiteCreditoR;
  ui::TLabel* LBL_Debito;
  ui::TDBText* dbDebitoC;
  ui::TDBText* dbDebitoR;
  ui::TLabel* LBL_PedidosPendentes;
  ui::TDBText* dbPedPendenteC;
  ui::TDBText* dbPedPendenteR;
  ui::TLabel* LBL_Saldo;
  ui::TDBText* dbSaldoC;
  ui::TDBText* dbSaldoR;
  ui::TDBText* DBT_DescricaoSituacao;
  // ---- "Esta Solicitação"
  ui::TGroupBox* GBX_EstaSolicitacao;
  ui::TLabel* LBL_Situacao;
  ui::TDBText* DBT_Situacao;
  ui::TLabel* LBL_SolicitadoPor;
  ui::TDBText* DBT_Usuario;
  ui::TDBText* DBT_DataSituacao;
  ui::TLabel* LBL_AprovadoPor;
  ui::TDBText* DBT_UsuarioAprovacao;
  ui::TLabel* LBL_Origem;
  ui::TDBText* DBT_Origem;

  // The client's credit picture (:CODIGO_CLIENTE; :SEQUENCIAL_CATEGORIA_PEDIDO stays Null).
  data::TQuery* Q_Situacao_Cliente;
  data::TDataSource* DS_Situacao_Cliente;

  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void DBE_CodigoExit(ui::TObject* Sender);
  void B_ProcuraClienteClick(ui::TObject* Sender);

 private:
  TF_Solicita_Alteracao_Limite_Credito& Lista() const;
  data::TQuery& Solicitacao() const;
  void ConfiguraTipoPessoa(const std::string& tipo_pessoa);
  void ConfiguraDocumento(const std::string& documento, const std::string& nome, const std::string& mascara);
  void ExibeColunaRede();
  void ConfiguraMascaraValorSolicitado();
};

// The record form the last request list created (each library has its own); null while none.
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;

}  // namespace orv::release
