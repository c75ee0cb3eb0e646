#include "framework/U_Print_Form5.h"

#include "framework/C_Single_Form5.h"
#include "platform/ui/application.h"

namespace orv::framework {

using namespace orv::ui;

TF_Print_Form5::TF_Print_Form5(TComponent* owner) : TF_Global_Form5(owner) {
  SetName("F_Print_Form5");
  Caption = "Relatorio";
  KeyPreview = true;
  B_Visualiza = BotaoBarra(this, "B_Visualiza", ToolBar1, "&Visualiza", "Exibir o relatório em vídeo");
  B_Imprime = BotaoBarra(this, "B_Imprime", ToolBar1, "&Imprime", "Imprimir o relatório");
  B_Exportar = BotaoBarra(this, "B_Exportar", ToolBar1, "E&xportar", "");
  B_Exportar->Hide();
  B_Envia = BotaoBarra(this, "B_Envia", ToolBar1, "&Envia", "");
  B_Envia->Hide();
  B_Sair = BotaoBarra(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");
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

void TF_Print_Form5::FormKeyPress(TObject*, char32_t& Key) { RegraEnter(*this, Key, true); }

}  // namespace orv::framework
