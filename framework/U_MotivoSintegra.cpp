#include "framework/U_MotivoSintegra.h"

#include "platform/ui/dialogs.h"

namespace orv::framework {

using namespace orv::ui;

TF_MotivoSintegra::TF_MotivoSintegra(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_MotivoSintegra");
  Caption = "Motivo para Liberação do Pedido";
  B_Sair->Caption = "&Ok";
  B_Sair->Hint = "Ok e Fechar a tela";
  SpeedButton1 = BotaoBarra(this, "SpeedButton1", ToolBar1, "&Cancelar", "Cancelar");
  Memo1 = Create<TMemo>(this, "Memo1", this);
  Memo1->Align = alClient;

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TF_MotivoSintegra::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  ok = false;
}

void TF_MotivoSintegra::FormClose(TObject*, TCloseAction& Action) {
  if (ok && Memo1->Text().empty()) {
    MessageDlg("Informe um Motivo!", mtWarning, {mbOK});
    ok = false;
    Action = caNone;
  }
}

void TF_MotivoSintegra::B_SairClick(TObject*) {
  ok = true;
  Close();
}

void TF_MotivoSintegra::SpeedButton1Click(TObject*) { Close(); }

}  // namespace orv::framework
