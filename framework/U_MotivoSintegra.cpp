#include "framework/U_MotivoSintegra.h"

#include "platform/ui/dialogs.h"

namespace orv::framework {

using namespace orv::ui;

TF_MotivoSintegra::TF_MotivoSintegra(TComponent* owner) : TForm(owner) {
  SetName("F_MotivoSintegra");
  Caption = "Motivo para Liberação do Pedido";
  KeyPreview = true;
  Panel_ToolBar = Create<TPanel>(this, "Panel_ToolBar", this);
  Panel_ToolBar->Align = alTop;
  Panel_ToolBar->Color = clWhite;
  B_Sair = Create<TSpeedButton>(this, "B_Sair", Panel_ToolBar);
  B_Sair->Caption = "&Ok";
  B_Sair->Hint = "Ok e Fechar a tela";
  SpeedButton1 = Create<TSpeedButton>(this, "SpeedButton1", Panel_ToolBar);
  SpeedButton1->Caption = "&Cancelar";
  SpeedButton1->Hint = "Cancelar";
  Memo1 = Create<TMemo>(this, "Memo1", this);
  Memo1->Align = alClient;

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TF_MotivoSintegra::FormShow(TObject*) { ok = false; }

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
