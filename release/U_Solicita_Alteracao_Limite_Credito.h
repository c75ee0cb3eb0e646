#pragma once
// TF_Solicita_Alteracao_Limite_Credito, "Solicitação de Limite de Crédito": the credit-limit
// change requests (TORVA_FIN.LIMITE_SOLICITACAO) of a period, for one client or every client.
// Order entry creates it owned by the application, calls DadosCliente of
// F_Solicita_Alteracao_Limite_Credito_Detalhe and releases it, touching no field of the list.
// Creation (in the constructor) creates that record form, owned by the list, sets the period
// edits to the workstation's date and the client filter to every client.
//
// The right to request credit: the company's credit-analysis control switched on
// (PARAMETROS.ATIVAR_CONTROLE_ANALI_CREDITO) and the user's SOLICITAR_CREDITO in
// PERMISSAO_ANALISE_CREDITO. Showing the list checks it and closes the list when it is
// missing; DadosCliente checks the same right before it opens a request.
//
// A caller gets its list from a TFabricaSolicitaLimiteCredito member (the real list unless a
// test puts a stand-in's maker in Cria).

#include <functional>
#include <memory>
#include <string>

#include "framework/C_EntryGrid5.h"
#include "framework/NumEdit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::release {

class TF_Solicita_Alteracao_Limite_Credito_Detalhe;

inline constexpr const char* kControleCreditoDesligado =
    "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
    "Crédito\" estiver marcado. Por favor, verifique!";
inline constexpr const char* kSemPermissaoCredito =
    "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros de "
    "Vendas, abas Crédito e Cobrança, Análise de Crédito.";

class TF_Solicita_Alteracao_Limite_Credito : public framework::TF_EntryGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito(ui::TComponent* owner);
  ~TF_Solicita_Alteracao_Limite_Credito() override;

  ui::TPanel* pnFiltro;
  ui::TLabel* lbPeriodo;
  ui::TDateEdit* edtDataInicial;
  ui::TLabel* lbA;
  ui::TDateEdit* edtDataFinal;
  ui::TLabel* lbCliente;
  framework::TNumEdit* edtCliente;
  ui::TSpeedButton* B_ClienteSolicitaLimite;
  ui::TLabel* lblCliente;
  ui::TcxGrid* gridManutencaoCredito;
  ui::TcxGridDBBandedTableView* gridManutencaoCreditoDBBandedTableView1;
  ui::TMenuItem* Localiza1;
  // The company's credit-analysis switch and the user's right to request (:CODIGO_EMPRESA, :USER).
  data::TQuery* Q_ValidaUsuario;

  // The list's record form: F_Solicita_Alteracao_Limite_Credito_Detalhe while the list owns it
  // (a test may have put another there), else the one the list created; null after it went.
  TF_Solicita_Alteracao_Limite_Credito_Detalhe* Detalhe() const;

  // Whether the current user may request credit in the session's company; when not, the error
  // box saying why has been shown.
  bool PermiteSolicitarCredito();

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void B_NovoClick(ui::TObject* Sender);
  void B_AlteraClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void B_PrintClick(ui::TObject* Sender);
  void B_ClienteSolicitaLimiteClick(ui::TObject* Sender);
  void edtClienteExit(ui::TObject* Sender);
  void edtClienteKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void MainTableAfterInsert(data::TDataSet& DataSet);
  void MainTableAfterOpen(data::TDataSet& DataSet);
  void gridManutencaoCreditoDBBandedTableView1CustomDrawCell(ui::TcxCustomGridTableView* Sender,
                                                             ui::TcxCanvas& ACanvas,
                                                             const ui::TcxGridTableDataCellViewInfo& AViewInfo,
                                                             bool& ADone);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  // The access check of the shown list: refused, it closes itself once its messages run.
  void ValidaPermissaoCredito();
  void Pesquisa();
  TF_Solicita_Alteracao_Limite_Credito_Detalhe* detalhe_ = nullptr;
  // Cleared when the list goes, so that a close it posted itself finds it gone.
  std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// The client search of the list and the record form: "Código", "Razão Social", "CNPJ" of
// TORVA_FIN.CLIENTE by legal name; the chosen code or Null.
rtl::Variant PesquisaClienteCredito();

// How a caller gets its request list, owned by owner.
struct TFabricaSolicitaLimiteCredito {
  std::function<TF_Solicita_Alteracao_Limite_Credito*(ui::TComponent* owner)> Cria =
      [](ui::TComponent* owner) { return ui::Create<TF_Solicita_Alteracao_Limite_Credito>(owner); };
  TF_Solicita_Alteracao_Limite_Credito* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

}  // namespace orv::release
