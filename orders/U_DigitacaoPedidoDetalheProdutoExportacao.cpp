/*
 * Links a purchase invoice to an order item by writing into the current row of the item form's
 * export dataset. The invoice key can be typed or picked from the search, and both ways end in the
 * same exit handler, which looks the invoice up and copies its number, date, series and supplier
 * into the row. The search offers only invoices with a balance left, worked out in SQL from what
 * other documents already took. The save button keeps the base form's behaviour, as no handler is
 * set for it here.
 */
#include "orders/U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "framework/U_PesquisaGlobal5.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/ui/keys.h"

// The indirect-export dialog: the search of the purchase invoices that can still back the
// item and the invoice's lookup that fills the row's display columns.

namespace orv::orders {

TF_DigitacaoPedidoDetalheProdutoExportacao* F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;

using namespace orv::ui;
using namespace produto;

namespace {

// What is left of an entry item (IE of invoice T) to export: its quantity less what issued
// service invoices exported from it and what items of orders not cancelled hold of it.
const char* const kSaldo =
    "IE.QUANTIDADE"
    " - NVL((SELECT SUM(INE.QUANTIDADE) FROM TORVA_MAT.ITEM_NOTA_EXPORTACAO INE, TORVA_MAT.ITEM_NOTA_SERVICO INS,"
    " TORVA_MAT.NOTA_SAIDA NS WHERE INE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
    " AND INE.CODIGO_MATERIAL = IE.CODIGO_MATERIAL AND INS.ID_ITEM_NOTA_SERVICO = INE.ID_ITEM_NOTA_SERVICO"
    " AND NS.SEQUENCIAL_NOTA_SAIDA = INS.SEQUENCIAL_NOTA_SAIDA AND NS.SITUACAO = 'I'), 0)"
    " - NVL((SELECT SUM(X.QUANTIDADE_EXPORTADA) FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO X, TORVA_VEN.ITEM_PEDIDO IP,"
    " TORVA_VEN.PEDIDO PE WHERE X.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
    " AND X.CODIGO_MATERIAL = IE.CODIGO_MATERIAL AND IP.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO"
    " AND PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND PE.SITUACAO <> 'C'), 0)";

// The purchase invoices (fiscal operation 1501 or 2501) of the product's material with a
// balance, not yet linked to the item; product code and item travel as binds.
std::string NotasExportacao() {
  // With 1000 bought, 300 on issued service invoices and 200 held by orders not cancelled, the
  // balance is 500 and the invoice is listed; at zero or below it is left out. NVL matters because
  // SUM over no rows gives null, which would make the whole balance null and hide an untouched
  // invoice. The outer SELECT exists because a WHERE cannot use a column alias of its own level.
  // The balance text refers to T and IE, so those aliases must stay in this FROM. TRUNC lets an
  // operation such as 1501.02 count as 1501.
  return std::string(
             "SELECT /*PRG# 271*/ N.* FROM (SELECT T.SEQUENCIAL_NOTA_ENTRADA \"Código\", T.DATA_ENTRADA \"Data Entrada\","
             " T.ESPECIE \"Espécie\", T.SERIE \"Série\", T.NOTA_ENTRADA \"Documento\","
             " F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL \"Fornecedor\", IE.QUANTIDADE \"Quantidade Compra\","
             " IE.UNIDADE_MEDIDA \"Unidade Medida\", ") +
         kSaldo +
         " \"Saldo\""
         " FROM TORVA_MAT.NOTA_ENTRADA T, TORVA_NFE.NOTA_FISCAL NF, TORVA_FIN.FORNECEDOR F, TORVA_MAT.ITEM_ENTRADA IE,"
         " TORVA_VEN.PRODUTO P"
         " WHERE NF.SEQUENCIAL_NOTA = T.SEQUENCIAL_NOTA_ENTRADA AND NF.TIPO_DOCUMENTO = 0"
         " AND F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR AND IE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
         " AND TRUNC(IE.CODIGO_OPERACAO_FISCAL) IN (1501, 2501)"
         " AND IE.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"
         " AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO X"
         " WHERE X.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
         " AND X.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)) N WHERE N.\"Saldo\" > 0";
}

}  // namespace

TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(TComponent* owner)
    : TF_DetailGrid5(owner) {
  Caption = "Detalhe Itens Exportação";
  // Item() must already resolve here, so the dialog needs an item form as owner or in the global;
  // otherwise construction ends with its exception.
  data::TDataSource* exportacao = Item().DS_ItemPedidoExportacao;
  auto liga = [&](auto* c, const char* campo) {
    c->SetDataSource(exportacao);
    c->SetDataField(campo);
    return c;
  };
  Create<TLabel>(this, "Label1", this)->Caption = "Chave Nota de Entrada";
  DBEditnota = liga(Create<TDBEdit>(this, "DBEditnota", this), "SEQUENCIAL_NOTA_ENTRADA");
  btnNE = Create<TSpeedButton>(this, "btnNE", this);
  btnNE->Caption = "...";
  Create<TLabel>(this, "Label2", this)->Caption = "Nota de Entrada";
  DBTextNota = liga(Create<TDBText>(this, "DBTextNota", this), "NOTA_ENTRADA");
  Create<TLabel>(this, "Label3", this)->Caption = "Série";
  DBTextSerie = liga(Create<TDBText>(this, "DBTextSerie", this), "SERIE");
  Create<TLabel>(this, "Label4", this)->Caption = "Data de Entrada";
  DBTextDataEntrada = liga(Create<TDBText>(this, "DBTextDataEntrada", this), "DATA_ENTRADA");
  Create<TLabel>(this, "Label5", this)->Caption = "Fornecedor";
  DBTextFornecedor = liga(Create<TDBText>(this, "DBTextFornecedor", this), "FORNECEDOR");
  Create<TLabel>(this, "Label6", this)->Caption = "Número R.E.";
  DBEditRE = liga(Create<TDBEdit>(this, "DBEditRE", this), "NUMERO_RE");
  Create<TLabel>(this, "Label7", this)->Caption = "Quantidade Exportada";
  // This is the column the search's balance sums over the orders, so a quantity saved here lowers
  // what other items are offered from the same invoice.
  DBEditqtd = liga(Create<TDBEdit>(this, "DBEditqtd", this), "QUANTIDADE_EXPORTADA");
  btnNE->OnClick = [this](TObject* s) { btnNEClick(s); };
  DBEditnota->OnExit = [this](TObject* s) { DBEditnotaExit(s); };
  DBEditnota->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEditnotaKeyDown(s, k, sh); };
}

TF_DigitacaoPedidoDetalheProdutoExportacao::~TF_DigitacaoPedidoDetalheProdutoExportacao() {
  // The check keeps a dialog that is no longer the current one from clearing its successor's
  // pointer.
  if (F_DigitacaoPedidoDetalheProdutoExportacao == this) F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
}

TF_DigitacaoPedidoDetalheProduto& TF_DigitacaoPedidoDetalheProdutoExportacao::Item() const {
  if (auto* item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto*>(Owner())) return *item;
  if (F_DigitacaoPedidoDetalheProduto != nullptr) return *F_DigitacaoPedidoDetalheProduto;
  throw rtl::Exception("TF_DigitacaoPedidoDetalheProdutoExportacao: there is no order-item form");
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick(TObject*) {
  if (DBEditnota->CanFocus()) Foca(DBEditnota);
  TF_DigitacaoPedidoDetalheProduto& item = Item();
  const std::string codigo = framework::TiraEspacos(item.Codigo_Produto->Text());
  // The product code comes from the edit's text, not from the item row. A blank one is bound as
  // null, which equals no product in SQL, so the search lists nothing instead of every invoice.
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      NotasExportacao(),
      {{"CODIGO_PRODUTO", codigo.empty() ? rtl::Variant::Null() : rtl::Variant(codigo)},
       {"SEQUENCIAL_ITEM_PEDIDO", item.CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value()}},
      1, 2, kIniciado, framework::pgSingle, "");
  // A null result means nothing was chosen, and the row keeps the invoice it had.
  if (escolhido.IsNull()) return;
  MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(escolhido);
  // Setting the field from code is not leaving the edit, so the exit handler is called by hand;
  // without it the display columns would still show the previous invoice.
  DBEditnotaExit(DBEditnota);
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit(TObject*) {
  // Leaving the edit while the row is only being browsed must not write to it, so the lookup runs
  // only in insert or edit.
  if (MainTable == nullptr || !EmEdicao(*MainTable)) return;
  const rtl::Variant nota = MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
  if (nota.IsNull()) return;
  // EXISTS instead of a join keeps the result at one row even when several items of the invoice
  // carry operation 1501 or 2501. The supplier is joined with the same code-and-name format as the
  // search.
  auto q = Consulta({"SELECT /*PRG# 271*/ T.NOTA_ENTRADA, T.DATA_ENTRADA, T.SERIE,",
                     "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR",
                     "  FROM TORVA_MAT.NOTA_ENTRADA T, TORVA_FIN.FORNECEDOR F",
                     " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                     "   AND F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
                     "   AND EXISTS (SELECT 1 FROM TORVA_MAT.ITEM_ENTRADA IE",
                     "                WHERE IE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA",
                     "                  AND TRUNC(IE.CODIGO_OPERACAO_FISCAL) IN (1501, 2501))"});
  q->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota);
  q->Open();
  // The refusal ends the action here, before the copy, so an unknown key leaves the four display
  // columns as they were.
  if (q->IsEmpty())
    Recusa("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!",
           mtWarning);
  // Each name is used both as a result column and as a field of the row, so a new display column
  // needs the same name in the SELECT and in the export dataset.
  for (const char* campo : {"NOTA_ENTRADA", "DATA_ENTRADA", "SERIE", "FORNECEDOR"})
    MainTable->FieldByName(campo).SetValue(q->FieldByName(campo).Value());
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaKeyDown(TObject*, Word& Key, TShiftState) {
  // F3 goes through the button's click, so the keyboard and the mouse share one search path.
  if (Key == VK_F3) btnNE->Click();
}

}  // namespace orv::orders
