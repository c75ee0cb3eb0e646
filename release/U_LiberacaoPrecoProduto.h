#pragma once
// TF_LiberacaoPrecoProduto, "Planilha de Liberação": price releases of many products at once for
// one company, client, representative, price table, payment condition and validity period. The
// release list creates it from its "Planilha de Liberação" button (owned by the list), shows it
// modally and releases it.
//
// The header is chosen in cascade (client, its representative, his first table for the
// company, the client's condition), then the grid lists the standard products (always) and
// every other product with a release for that choice. A row is written when it is posted
// (moving to another row, adding, loading, deleting, leaving): the row passes the condition
// check and the user's aggregated release ranges, then one committing block updates the
// releases covering the period or inserts one. Every row is written and deleted under the
// company the box shows; with "<Todas>" nothing is written. A row left at price 0 writes
// nothing.

#include <string>

#include "framework/C_Single_Form5.h"
#include "framework/NumEdit.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::release {

inline constexpr const char* kEmpresaNaoEscolhida = "Escolha uma empresa para gravar ou excluir liberações.";

class TF_LiberacaoPrecoProduto : public framework::TF_Single_Form5 {
 public:
  explicit TF_LiberacaoPrecoProduto(ui::TComponent* owner);
  ~TF_LiberacaoPrecoProduto() override;

  // ---- header
  ui::TPanel* pnCabecalho;
  ui::TLabel* lbEmpresa;
  ui::TDBLookupComboBox* dblEmpresa;
  ui::TLabel* lbCliente;
  framework::TNumEdit* NumEdit2;
  ui::TSpeedButton* SpeedButton8;
  ui::TLabel* Label5;
  ui::TLabel* lbRepresentante;
  framework::TNumEdit* NumEdit1;
  ui::TSpeedButton* SpeedButton2;
  ui::TLabel* Label2;
  ui::TLabel* lbTabela;
  ui::TEdit* NumEdit3;
  ui::TSpeedButton* SpeedButton3;
  ui::TLabel* Label6;
  ui::TLabel* lbCondicao;
  ui::TEdit* NumEdit4;
  ui::TSpeedButton* SpeedButton4;
  ui::TLabel* Label9;
  ui::TCheckBox* CheckBox1;
  ui::TLabel* lbData;
  ui::TDateEdit* AdrockDateTimeEdit1;
  ui::TLabel* lbA;
  ui::TDateEdit* AdrockDateTimeEdit2;
  ui::TSpeedButton* b_execute;

  // ---- grid
  ui::TcxGrid* cxGrid3;
  ui::TcxGridDBTableView* DTVProduto;
  ui::TcxGridDBColumn* DTVProdutoCODIGO_PRODUTO;
  ui::TcxGridDBColumn* DTVProdutoDESCRICAO_PRODUTO;
  ui::TcxGridDBColumn* DTVProdutoPESO_MINIMO;
  ui::TcxGridDBColumn* DTVProdutoPRECO_ANTERIOR;
  ui::TcxGridDBColumn* DTVProdutoPRECO_LIBERADO;
  ui::TcxGridDBColumn* DTVProdutoVENDA_LIBERADA;
  ui::TcxGridDBColumn* DTVProdutoALTERA_COMISSAO;
  ui::TcxGridDBColumn* DTVProdutoCOMISSAO;
  ui::TPanel* Panel1;
  ui::TPanel* pnBotoes;
  ui::TButton* B_Adiciona;
  ui::TButton* B_Exclui;
  ui::TButton* b_produtos;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Incluir1;
  ui::TMenuItem* Excluir1;
  ui::TMenuItem* ProdutosPadrao1;
  ui::TMenuItem* Execute1;

  // ---- data
  data::TQuery* QEmpresa;
  data::TDataSource* DS_Empresa;
  data::TQuery* Q_Parametros;
  data::TQuery* Q_PermissaoUsuario;
  data::TQuery* Q_Entidade;
  data::TQuery* Q_Produtos;
  data::TUpdateSQL* UPD_Produtos;
  data::TDataSource* DS_Produtos;
  data::TQuery* Q_Atualiza;

  // The selection (0: not chosen).
  double CodigoRepresentante() const { return v_codigo_representante; }
  double CodigoCliente() const { return v_codigo_cliente; }
  double SequencialTabelaPreco() const { return v_sequencial_tabela_preco; }
  double SequencialCondicaoPagamento() const { return v_sequencial_condicao_pagamento; }
  // The company the box shows: where rows are listed, written and deleted (0: "<Todas>").
  double EmpresaMostrada() const;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void dblEmpresaCloseUp(ui::TObject* Sender);
  void NumEdit2Exit(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void NumEdit3Exit(ui::TObject* Sender);
  void NumEdit4Exit(ui::TObject* Sender);
  void AdrockDateTimeEdit2Exit(ui::TObject* Sender);
  void EditKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SpeedButton8Click(ui::TObject* Sender);
  void SpeedButton2Click(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);
  void SpeedButton4Click(ui::TObject* Sender);
  void CheckBox1Click(ui::TObject* Sender);
  void b_executeClick(ui::TObject* Sender);
  void B_AdicionaClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void b_produtosClick(ui::TObject* Sender);
  void Q_ProdutosAfterOpen(data::TDataSet& DataSet);
  void Q_ProdutosAfterScroll(data::TDataSet& DataSet);
  void Q_ProdutosBeforePost(data::TDataSet& DataSet);
  void DTVProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DTVProdutoFocusedItemChanged(ui::TcxCustomGridTableView* Sender, ui::TcxGridDBColumn* APrevFocusedItem,
                                    ui::TcxGridDBColumn* AFocusedItem);
  void DTVProdutoPESO_MINIMOPropertiesValidate(ui::TObject* Sender, rtl::Variant& DisplayValue,
                                               std::string& ErrorText, bool& Error);
  // Fills the current row from its product code.
  void CarregaProduto();

 private:
  void MontaCabecalho();
  void MontaGrade();
  void PostaPendente();
  void AtualizaBotoes();
  void AtualizaPeso();
  void PesquisaProduto();
  bool LiberaPrecoAcordoQtde() const;
  // The entity's key for the edit's code, or Null.
  rtl::Variant IdEntidade(double codigo);
  // The statement's first column of the first row, or Null.
  rtl::Variant Primeiro(const std::string& sql, const char* parametro, double valor);
  void Pesquisa(ui::TCustomEdit& edit, const std::string& sql, int resultado, int coluna, int operador,
                void (TF_LiberacaoPrecoProduto::*saida)(ui::TObject*));

  double v_codigo_representante = 0;
  double v_codigo_cliente = 0;
  double v_sequencial_tabela_preco = 0;
  double v_sequencial_condicao_pagamento = 0;
  double v_codigo_empresa = 0;
  double v_variacao_unidade_vendida = 0;
};

// The sheet the release list has open (each library has its own); null otherwise.
extern TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto;

}  // namespace orv::release
