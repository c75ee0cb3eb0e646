#pragma once
// TF_LiberacaoPrecoDetalhe, "Detalhes da Liberação de Preço": the record form of a price
// release, the current row of the release list's MainTable (the list that owns the form). The
// list creates it, owned by itself, into F_LiberacaoPrecoDetalhe and opens it with NovoRegistro
// / AlteraRegistro / ExcluiRegistro; the save checks belong to the list.
//
// Leaving a field looks up what it names (representative, client, table, condition, product)
// and proposes the client's table and condition; the date, quantity and product exits take the
// previous price from the table (with its quantity steps); leaving the price warns at once
// when the discount lies outside the user's release ranges. A failed look-up shows its box and
// aborts silently, keeping the value in the release.
//
// An order item comes in through vLiberacaoTelaPedido: while it holds one record, showing the
// form fills a new release from it (every field, through the fields' exits) or, for an existing
// release, only the released price; then the fields the order fixes (representative, client,
// table, condition, product, quantity, date) and their searches are disabled.

#include <string>
#include <vector>

#include "platform/rtl/types.h"
#include "release/C_LiberacaoPrecoDetalhe.h"

namespace orv::release {

class TF_LiberacaoPreco;

// An order item handed over to the release form. CODIGO_CLIENTE and CODIGO_REPRESENTANTE
// carry entity codes (what a user types), not client and representative keys;
// SEQUENCIAL_TABELA_PRECO is not read (the table is found again by NUMERO_TABELA).
struct TLiberacaoTelaPedido {
  double CODIGO_CLIENTE = 0;
  double CODIGO_EMPRESA = 0;
  double CODIGO_REPRESENTANTE = 0;
  double SEQUENCIAL_TABELA_PRECO = 0;
  double NUMERO_TABELA = 0;
  double CODIGO_PRODUTO = 0;
  double PRECO_ANTERIOR = 0;
  double PRECO_LIBERADO = 0;
  rtl::TDateTime DATA = 0;
  double COMISSAO = 0;
  double ALTERA_COMISSAO = 0;
  double PRECO_CUSTO_ANTERIOR = 0;
  double PRECO_CUSTO_LIBERADO = 0;
  double ALTERA_PRECO_CUSTO = 0;
  double VENDA_LIBERADA = 0;
  double LIBERADO_PRECO_FORA_ALCADA = 0;
  double PESO_MINIMO_LIBERACAO = 0;
  double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
  std::string CODIGO_CONDICAO_PAGAMENTO;
  double SEQUENCIAL_ITEM_PEDIDO = 0;

  bool operator==(const TLiberacaoTelaPedido&) const = default;
};

class TF_LiberacaoPrecoDetalhe : public TCF_LiberacaoPrecoDetalhe {
 public:
  // owner: the release list whose MainTable the form edits.
  explicit TF_LiberacaoPrecoDetalhe(ui::TComponent* owner);
  ~TF_LiberacaoPrecoDetalhe() override;

  // Empty, except while the order-detail form drives a release: then one record, the item.
  std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
  // True from the show until the form closes; the check boxes act only then.
  bool Ativo = false;
  // ID_ENTIDADE of TORVA_VEN.ENTIDADE for :CODIGO_ENTIDADE.
  data::TQuery* Q_Entidade;

  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void DBEdit3Exit(ui::TObject* Sender);
  void DBEdit1Exit(ui::TObject* Sender);
  void DBEdit5Exit(ui::TObject* Sender);
  void DBEdit6Exit(ui::TObject* Sender);
  void DBEdit2Exit(ui::TObject* Sender);
  void DBEdit9Exit(ui::TObject* Sender);
  void DBEdit4Exit(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1Exit(ui::TObject* Sender);
  void DBEdit3KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit5KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit6KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit2KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SpeedButton2Click(ui::TObject* Sender);
  void SpeedButton8Click(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);
  void SpeedButton4Click(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void AdrockDBCheckBox1Click(ui::TObject* Sender);
  void cxDBCheckBox1Click(ui::TObject* Sender);

  // Fills the release from element 0 of vLiberacaoTelaPedido (see the file comment).
  void PreencheLiberacaoPedido();
  // When representative and client are chosen on a new release: the proposal of a table, then of
  // a condition.
  void SugereTabelaCondicao();
  // The client's default table, else the representative's only table; the table exit is not run.
  void SugereTabelaPreco();
  // The one condition client and table allow, else the first main one of the client's situation.
  void SugereCondicaoPagamento();
  // aplica false: the table takes no condition, which is cleared and closed to the user.
  void AtivaCondicaoPagamento(bool aplica);
  // varia: the table's price varies with the quantity sold.
  void DefineVariacaoUnidadeVendida(bool varia);

 private:
  TF_LiberacaoPreco& Lista() const;
  data::TQuery& Liberacao() const;
  data::TField& Campo(const char* nome) const;
  bool EmEdicao() const;
  // The date exit's table price: previous price, cost and (with venda) the forced sale.
  void BuscaPrecoAnterior(bool venda);
  // Looks up the entity's key by code through Q_Entidade; Null for none.
  rtl::Variant IdEntidade(double codigo);
  // The record's fields for a new release, in the hand-over's order, stopping at an abort.
  void PreencheNovaLiberacao(const TLiberacaoTelaPedido& r);
  // The field's value chosen in the search dialog, then its exit.
  void Pesquisa(ui::TWinControl& edit, const std::string& sql, int resultado, int coluna, int operador,
                const char* campo, void (TF_LiberacaoPrecoDetalhe::*saida)(ui::TObject*));
  void AtivaEdicaoComissao(ui::TDBCheckBox& marca, ui::TDBEdit& edit, const char* campo, bool foca);
  bool preenchendo_ = false;
};

// The record form of the release list (each library has its own); null while there is none.
extern TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe;

}  // namespace orv::release
