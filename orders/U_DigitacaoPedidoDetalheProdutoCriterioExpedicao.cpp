/*
 * Edits one shipping criterion directly in the item form's criteria dataset, so the dialog keeps
 * no copy of the row. The constructor binds its edits to that dataset, which means an order-item
 * form must exist before the dialog is built. Showing the dialog settles whether the date panel is
 * visible, and the save handler reads that visibility to choose between the date checks and the
 * batch check. A failed check aborts before the base save is reached.
 */
#include "orders/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/rtl/datetime.h"

// The shipping-criterion dialog: today's dates for a new criterion, the date panel by the item
// form's choice, and the checks of dates or batch number before the record form's save.

namespace orv::orders {

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao* F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;

using namespace orv::ui;
using namespace produto;

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(TComponent* owner)
    : TF_DetailGrid5(owner) {
  Caption = "Detalhes Critério Expedição";
  data::TDataSource* criterio = Item().DS_CriterioExpedicao;
  auto liga = [&](auto* c, const char* campo) {
    c->SetDataSource(criterio);
    c->SetDataField(campo);
    return c;
  };
  pnlDatas = Create<TPanel>(this, "pnlDatas", this);
  pnlDatas->Align = alTop;
  pnlDatas->Height = 30;
  Create<TLabel>(this, "Label1", pnlDatas)->Caption = "Data Inicial";
  AdrockDBDateTimeEdit1 = liga(Create<TDBDateEdit>(this, "AdrockDBDateTimeEdit1", pnlDatas), "DATA_INICIAL");
  Create<TLabel>(this, "Label2", pnlDatas)->Caption = "Data Final";
  AdrockDBDateTimeEdit2 = liga(Create<TDBDateEdit>(this, "AdrockDBDateTimeEdit2", pnlDatas), "DATA_FINAL");
  Create<TLabel>(this, "Label3", this)->Caption = "Número do Lote";
  DBEdit1 = liga(Create<TDBEdit>(this, "DBEdit1", this), "NUMERO_LOTE");
  Create<TLabel>(this, "Label4", this)->Caption = "Quantidade";
  DBEdit4 = liga(Create<TDBEdit>(this, "DBEdit4", this), "QUANTIDADE");
  OnShow = [this](TObject* s) { FormShow(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
}

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() {
  // Cleared only while it still points here, so destroying one dialog never drops the pointer to
  // another.
  if (F_DigitacaoPedidoDetalheProdutoCriterioExpedicao == this) F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;
}

// The owner comes first and the global is the fallback; with neither, the exception also stops the
// constructor, which calls this before binding.
TF_DigitacaoPedidoDetalheProduto& TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::Item() const {
  if (auto* item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto*>(Owner())) return *item;
  if (F_DigitacaoPedidoDetalheProduto != nullptr) return *F_DigitacaoPedidoDetalheProduto;
  throw rtl::Exception("TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao: there is no order-item form");
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Only a row being inserted gets the dates; a changed criterion keeps its stored ones.
  if (MainTable != nullptr && MainTable->State() == data::dsInsert) {
    const rtl::Variant hoje = rtl::Variant::FromDateTime(rtl::Date());
    MainTable->FieldByName("DATA_INICIAL").SetValue(hoje);
    MainTable->FieldByName("DATA_FINAL").SetValue(hoje);
  }
  pnlDatas->SetVisible(Item().RBDataProducao->Checked() || Item().RbDataValidade->Checked());
  DBEdit1->Show();
  DBEdit4->Show();
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(TObject* Sender) {
  // Abort throws, so focus has to move before it, and the checks after a refused one do not run.
  auto recusa = [](const char* texto, TWinControl* campo) {
    MessageDlg(texto, mtInformation, {mbOK});
    Foca(campo);
    rtl::Abort();
  };
  if (pnlDatas->Visible()) {
    const rtl::TDateTime inicial = AdrockDBDateTimeEdit1->Date();
    const rtl::TDateTime final = AdrockDBDateTimeEdit2->Date();
    if (inicial == 0) recusa("Data Inicial Deve Ser Preenchida.", AdrockDBDateTimeEdit1);
    if (final == 0) recusa("Data Final Deve Ser Preenchida.", AdrockDBDateTimeEdit2);
    // Equal dates pass: a new criterion left at today and today is a one-day range. The blank
    // checks come first because a zero final date would otherwise be reported as a wrong order.
    if (final < inicial) recusa("Data Inicial Deve Ser Menor Que a Data Final", AdrockDBDateTimeEdit1);
  } else if (framework::TiraEspacos(DBEdit1->Text()).empty()) {
    recusa("Número do Lote dev ser Preenchido.", DBEdit1);
  }
  TF_DetailGrid5::B_GravaClick(Sender);
}

}  // namespace orv::orders
