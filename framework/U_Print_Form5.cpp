#include "framework/U_Print_Form5.h"

#include "platform/ui/application.h"

namespace orv::framework {

using namespace orv::ui;

TF_Print_Form5::TF_Print_Form5(TComponent* owner) : TForm(owner) {
  SetName("F_Print_Form5");
  Caption = "Relatorio";
  BorderStyle = bsSingle;
  KeyPreview = true;
  Position = poScreenCenter;
  Panel_ToolBar = Create<TPanel>(this, "Panel_ToolBar", this);
  Panel_ToolBar->Align = alTop;
  Panel_ToolBar->Color = clWhite;
  auto button = [this](const char* name, const char* caption, const char* hint) {
    auto* b = Create<TSpeedButton>(this, name, Panel_ToolBar);
    b->Caption = caption;
    b->Hint = hint;
    b->ShowHint = hint[0] != '\0';
    return b;
  };
  B_Visualiza = button("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
  B_Imprime = button("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Exportar = button("B_Exportar", "E&xportar", "");
  B_Exportar->Hide();
  B_Envia = button("B_Envia", "&Envia", "");
  B_Envia->Hide();
  B_Sair = button("B_Sair", "&Sair", "Fechar a janela");
  PrintDialog1 = Create<TPrintDialog>(this, "PrintDialog1");

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
}

void TF_Print_Form5::FormCreate(TObject*) {
  Application().ProcessMessages();
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](TObject* s) { ChamaVisualizaUnico(s); };
  B_Imprime->OnClick = [this](TObject* s) { ChamaImprimeUnico(s); };
  BotaoClicado = false;
}

void TF_Print_Form5::Unico(const TNotifyEvent& handler, TObject* sender) {
  SetActiveControl(nullptr);  // the edit being typed in runs its exit first
  if (BotaoClicado) return;
  BotaoClicado = true;
  try {
    if (handler) handler(sender);
  } catch (...) {
    BotaoClicado = false;
    throw;
  }
  BotaoClicado = false;
}

// Enter moves to the next control.
void TF_Print_Form5::FormKeyPress(TObject*, char32_t& Key) {
  if (Key != U'\r') return;
  Key = 0;
  SelectNext(ActiveControl(), true, true);
}

}  // namespace orv::framework
