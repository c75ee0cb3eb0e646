#include "framework/U_Preview.h"

namespace orv::framework {

using namespace orv::ui;
using report::ZoomSetting;

TF_Preview::TF_Preview(TComponent* owner) : TForm(owner) {
  SetName("F_Preview");
  Caption = "Visualização";
  WindowState = wsMaximized;
  Position = poScreenCenter;
  Panel_ToolBar = Create<TPanel>(this, "Panel_ToolBar", this);
  Panel_ToolBar->Align = alTop;
  auto button = [this](TWinControl* parent, const char* name, const char* caption, const char* hint) {
    auto* b = Create<TSpeedButton>(this, name, parent);
    b->Caption = caption;
    b->Hint = hint;
    b->ShowHint = true;
    return b;
  };
  B_Sair = button(Panel_ToolBar, "B_Sair", "&Sair", "Fechar a janela");
  B_Imprime = button(Panel_ToolBar, "B_Imprime", "&Imprime", "Imprimir o relatório");
  Panel_Paginacao = Create<TPanel>(this, "Panel_Paginacao", Panel_ToolBar);
  Panel_Paginacao->Caption = "Paginação";
  SpeedButton3 = button(Panel_Paginacao, "SpeedButton3", "", "Primeira página");
  SpeedButton4 = button(Panel_Paginacao, "SpeedButton4", "", "Página anterior");
  SpeedButton5 = button(Panel_Paginacao, "SpeedButton5", "", "Próxima página");
  SpeedButton6 = button(Panel_Paginacao, "SpeedButton6", "", "Última página");
  NumEdit1 = Create<TNumEdit>(this, "NumEdit1", Panel_Paginacao);
  NumEdit1->SetAlignment(taCenter);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetValue(1);
  NumEdit1->Hint = "Ir para a página ...";
  NumEdit1->ShowHint = true;
  Panel_Zoom = Create<TPanel>(this, "Panel_Zoom", Panel_ToolBar);
  Panel_Zoom->Caption = "Zoom";
  AdrockComboBox1 = Create<TComboBox>(this, "AdrockComboBox1", Panel_Zoom);
  AdrockComboBox1->Style = csDropDownList;
  for (const char* item : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%",
                           "100%", "150%"})
    AdrockComboBox1->Items.Add(item);
  Panel_Status = Create<TPanel>(this, "Panel_Status", this);
  Panel_Status->Align = alBottom;
  L_Status = Create<TLabel>(this, "L_Status", Panel_Status);
  ppViewer1 = Create<report::TViewer>(this, "ppViewer1", this);
  ppViewer1->Align = alClient;
  ppViewer1->DeadSpace = 30;
  ppViewer1->SetZoomSetting(ZoomSetting::PageWidth);

  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  auto item = [this](const char* name, const char* caption, const char* shortcut) {
    auto* i = Create<TMenuItem>(this, name);
    i->Caption = caption;
    i->ShortCut = TextToShortCut(shortcut);
    PopupMenu1->Items()->Add(i);
    return i;
  };
  Imprime1 = item("Imprime1", "Imprime", "Ctrl+P");
  item("N1", "-", "");
  Irparapgina1 = item("Irparapgina1", "Ir para página ...", "Ctrl+G");
  Zoom1 = item("Zoom1", "Zoom", "Ctrl+Z");
  item("N2", "-", "");
  Sair1 = item("Sair1", "Sair", "Esc");
  SetPopupMenu(PopupMenu1);
  SetActiveControl(NumEdit1);

  OnShow = [this](TObject* s) { FormShow(s); };
  NumEdit1->OnEnter = [this](TObject* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
  ppViewer1->OnStatusChange = [this](TObject* s) { ppViewer1StatusChange(s); };
  ppViewer1->OnPageChange = [this](TObject* s) { ppViewer1PageChange(s); };
  AdrockComboBox1->OnChange = [this](TObject* s) { AdrockComboBox1Change(s); };
  SpeedButton3->OnClick = [this](TObject*) { ppViewer1->FirstPage(); };
  SpeedButton4->OnClick = [this](TObject*) { ppViewer1->PriorPage(); };
  SpeedButton5->OnClick = [this](TObject*) { ppViewer1->NextPage(); };
  SpeedButton6->OnClick = [this](TObject*) { ppViewer1->LastPage(); };
  B_Imprime->OnClick = [this](TObject*) { ppViewer1->Print(); };
  B_Sair->OnClick = [this](TObject*) { Close(); };
  Imprime1->OnClick = [this](TObject*) { B_Imprime->Click(); };
  Irparapgina1->OnClick = [this](TObject*) { NumEdit1->SetFocus(); };
  Zoom1->OnClick = [this](TObject*) { AdrockComboBox1->SetFocus(); };
  Sair1->OnClick = [this](TObject*) { B_Sair->Click(); };
}

void TF_Preview::Execute(report::TReport& report) {
  ppViewer1->SetReport(&report);
  ShowModal();
}

void TF_Preview::Execute(report::PrintJob job, report::PrintSink* printer) {
  ppViewer1->SetJob(std::move(job), printer);
  ShowModal();
}

void TF_Preview::FormShow(TObject*) {
  Executed = false;
  AdrockComboBox1->SetItemIndex(0);
}

void TF_Preview::NumEdit1Enter(TObject*) {
  if (Executed) return;
  ppViewer1->Generate();
  Executed = true;
}

void TF_Preview::NumEdit1Exit(TObject*) { ppViewer1->GotoPage(static_cast<int>(NumEdit1->Value())); }

void TF_Preview::NumEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  report::TViewer& v = *ppViewer1;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_RETURN:
      NumEdit1Exit(Sender);
      break;
    case VK_PRIOR:
      if (v.AtTop()) {
        if (v.AbsolutePageNo() > 1) {
          v.PriorPage();
          v.ScrollToBottom();
        }
      } else {
        v.ScrollBy(-10);
      }
      break;
    case VK_NEXT:
      if (v.AtBottom()) {
        v.NextPage();  // on the last page it stays, shown from the top again
        v.ScrollToTop();
      } else {
        v.ScrollBy(10);
      }
      break;
    case VK_HOME:
      ctrl ? v.FirstPage() : v.ScrollToTop();
      break;
    case VK_END:
      ctrl ? v.LastPage() : v.ScrollToBottom();
      break;
    case VK_UP:
      v.ScrollBy(-1);
      break;
    case VK_DOWN:
      v.ScrollBy(1);
      break;
    default:
      break;
  }
}

void TF_Preview::ppViewer1StatusChange(TObject*) { L_Status->Caption = ppViewer1->StatusText(); }

void TF_Preview::ppViewer1PageChange(TObject*) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }

void TF_Preview::AdrockComboBox1Change(TObject*) {
  const std::string& choice = AdrockComboBox1->Text();
  if (choice == "Largura da Página") {
    ppViewer1->SetZoomSetting(ZoomSetting::PageWidth);
  } else if (choice == "Página Inteira") {
    ppViewer1->SetZoomSetting(ZoomSetting::WholePage);
  } else if (choice == "Tamanho Normal") {
    ppViewer1->SetZoomPercentage(100);
  } else if (!choice.empty()) {
    ppViewer1->SetZoomPercentage(std::stoi(choice));
  }
  NumEdit1->SetFocus();
}

}  // namespace orv::framework
