/*
 * Builds a dialog in code, shows one order read-only beside a choice of destination company, and
 * has a database procedure carry out the move. The order is not passed in: the order list's
 * current row is read when the dialog is shown and again on confirmation, so that row must stay
 * the same in between. Showing the form fills the texts first and then opens the company query,
 * which needs the order's own company as its parameter. Confirming runs the move and its commit as
 * one block, and only then records success and closes.
 */
#include "orders/U_DigitacaoPedidoMover.h"

#include <string>

#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedido.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::orders {

// The constructor does not set this pointer; it stays null unless the code that creates the form
// assigns it.
TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover = nullptr;

using namespace orv::ui;

namespace {

// A number column as users read it: 5001, 12.5.
std::string Numero(const data::TField& f) { return f.IsNull() ? std::string() : rtl::FloatToStr(f.AsFloat()); }

}  // namespace

// The cast gives null when the owner is not an order list; that is accepted here because Lista()
// picks the fallback at each use.
TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(TComponent* owner)
    : TF_Single_Form5(owner), lista_(dynamic_cast<TF_DigitacaoPedido*>(owner)) {
  SetName("F_DigitacaoPedidoMover");
  Caption = "Mover Pedido";
  ToolButton1 = Create<TToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = tbsSeparator;
  B_Confirmar = framework::BotaoBarra(this, "B_Confirmar", ToolBar1, "&Confirmar", "");
  B_Confirmar->OnClick = [this](TObject* s) { B_ConfirmarClick(s); };
  OnShow = [this](TObject* s) { FormShow(s); };

  gbPedidoOrigem = Create<TGroupBox>(this, "gbPedidoOrigem", this);
  gbPedidoOrigem->Caption = "Pedido Origem";
  auto texto = [&](const char* rotulo, const char* nome, const char* legenda) {
    Create<TLabel>(this, rotulo, gbPedidoOrigem)->Caption = legenda;
    auto* e = Create<TEdit>(this, nome, gbPedidoOrigem);
    e->ReadOnly = true;
    return e;
  };
  txtEmpresa = texto("lbEmpresa", "txtEmpresa", "Empresa");
  txtPedido = texto("lbPedido", "txtPedido", "Pedido");
  txtAgente = texto("lbAgente", "txtAgente", "Agente");
  txtCliente = texto("lbCliente", "txtCliente", "Cliente");
  txtCategoria = texto("lbCategoria", "txtCategoria", "Categoria");
  txtTotalPedido = texto("lbTotalPedido", "txtTotalPedido", "Total Pedido");

  Q_Empresa = framework::CriaConsulta(this, "Q_Empresa");
  // TO_CHAR with '09' pads to two digits after a blank kept for the sign, so company 5 reads "(
  // 05) " and then its name. ORDER BY 2 sorts on that text, and the padding keeps 5 ahead of 12.
  Q_Empresa->SQL().SetText(
      "SELECT /*PRG# 0263*/ E.CODIGO_EMPRESA,\n"
      "       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL\n"
      "  FROM TORVA_FIS.EMPRESA E\n"
      " WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS EP)\n"
      "   AND E.CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM\n"
      " ORDER BY 2");
  Q_Empresa->ParamByName("CODIGO_EMPRESA_ORIGEM").DataType = data::ftFloat;
  DsQ_Empresa = Create<data::TDataSource>(this, "DsQ_Empresa");
  DsQ_Empresa->SetDataSet(Q_Empresa);
  lbEmpresaDestino = Create<TLabel>(this, "lbEmpresaDestino", this);
  lbEmpresaDestino->Caption = "Empresa Destino";
  ComboEmpresa = Create<TDBLookupComboBox>(this, "ComboEmpresa", this);
  ComboEmpresa->KeyField = "CODIGO_EMPRESA";
  ComboEmpresa->ListField = "RAZAO_SOCIAL";
  ComboEmpresa->SetListSource(DsQ_Empresa);
}

// The global is cleared only if it points to this instance, so destroying one form leaves a
// pointer to another intact.
TF_DigitacaoPedidoMover::~TF_DigitacaoPedidoMover() {
  if (F_DigitacaoPedidoMover == this) F_DigitacaoPedidoMover = nullptr;
}

// With the fallback, F_DigitacaoPedido must already be set, since it is dereferenced unchecked.
TF_DigitacaoPedido& TF_DigitacaoPedidoMover::Lista() const {
  return lista_ != nullptr ? *lista_ : *F_DigitacaoPedido;
}

void TF_DigitacaoPedidoMover::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Each position derives from the previous button, so the order matters: widths of 8 and 70 put
  // B_Confirmar at 8 and B_Sair at 78.
  ToolButton1->Left = 0;
  B_Confirmar->Left = ToolButton1->Left + ToolButton1->Width;
  B_Sair->Left = B_Confirmar->Left + B_Confirmar->Width;
  CarregaPedidoOrigem();
  // Closing first makes the query run again with the current order's company, even if the form is
  // shown a second time.
  Q_Empresa->Close();
  Q_Empresa->ParamByName("CODIGO_EMPRESA_ORIGEM").SetAsFloat(
      Lista().MainTable->FieldByName("CODIGO_EMPRESA").AsFloat());
  Q_Empresa->Open();
  // Preselects the first company in label order, or nothing when the query returns no rows.
  ComboEmpresa->SetKeyValue(Q_Empresa->IsEmpty() ? rtl::Variant::Null()
                                                 : Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
}

void TF_DigitacaoPedidoMover::CarregaPedidoOrigem() {
  data::TQuery& pedido = *Lista().MainTable;
  // This is the list's own Q_Empresa, which supplies the origin company; the member of the same
  // name here excludes that company.
  data::TQuery& empresa = *Lista().Q_Empresa;
  auto campo = [&](const char* nome) -> const data::TField& { return pedido.FieldByName(nome); };
  txtEmpresa->SetText(Numero(empresa.FieldByName("CODIGO_EMPRESA")) + " - " +
                      empresa.FieldByName("RAZAO_SOCIAL").AsString());
  txtPedido->SetText(campo("NUMERO_PEDIDO").AsString());
  txtAgente->SetText(Numero(campo("CODIGO_ENTIDADE_REPRESENTANTE")) + " - " +
                     campo("NOME_FANTASIA_REPRESENTANTE").AsString());
  txtCliente->SetText(Numero(campo("CODIGO_ENTIDADE_CLIENTE")) + " - " + campo("NOME_FANTASIA_CLIENTE").AsString());
  txtCategoria->SetText(Numero(campo("SEQUENCIAL_CATEGORIA_PEDIDO")) + " - " +
                        campo("DESCRICAO_CATEGORIA").AsString());
  txtTotalPedido->SetText(Numero(campo("VALOR_TOTAL_GRID")));
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(TObject*) {
  data::TQuery& pedido = *Lista().MainTable;
  const rtl::Variant escolhida = ComboEmpresa->KeyValue();
  const double destino = escolhida.IsNull() || escolhida.IsEmpty() ? 0 : escolhida.AsDouble();
  if (MessageDlg("O Pedido " + pedido.FieldByName("NUMERO_PEDIDO").AsString() + " será cancelado na Empresa " +
                     Numero(pedido.FieldByName("CODIGO_EMPRESA")) + " e será movido para a Empresa " +
                     rtl::FloatToStr(destino) + ". Confirma a operação?",
                 mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  // COMMIT follows the call inside the same block, so an error raised by the procedure skips it.
  auto q = framework::DataModule_Library->NovaQuery();
  for (const char* linha :
       {" BEGIN ", "   TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, :CODIGO_EMPRESA_DESTINO); ",
        "   COMMIT;  ", " END;       "})
    q->SQL().Add(linha);
  // The procedure gets SEQUENCIAL_PEDIDO, not the NUMERO_PEDIDO shown to the user.
  q->ParamByName("SEQUENCIAL_PEDIDO_ORIGEM").SetAsFloat(pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  q->ParamByName("CODIGO_EMPRESA_DESTINO").SetAsFloat(destino);
  q->ExecSQL();
  // Set only after ExecSQL returns, so an exception there leaves it false and the form open.
  Movido = true;
  Close();
}

}  // namespace orv::orders
