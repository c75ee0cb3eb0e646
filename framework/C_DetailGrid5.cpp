#include "framework/C_DetailGrid5.h"

#include "framework/C_Single_Form5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "platform/data/transaction.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"

namespace orv::framework {

using namespace orv::ui;

namespace {

bool EmEdicao(const data::TQuery* q) {
  return q != nullptr && (q->State() == data::dsInsert || q->State() == data::dsEdit);
}

// Buttons of every kind: what a user clicks to act.
bool EBotao(const TComponent* c) { return c->Is<TSpeedButton>() || c->Is<TButton>() || c->Is<TToolButton>(); }

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(TComponent* owner) : TF_Global_Form5(owner) {
  KeyPreview = true;
  B_Novo = BotaoBarra(this, "B_Novo", ToolBar1, "&Novo", "Gravar e inserir um registro");
  B_Grava = BotaoBarra(this, "B_Grava", ToolBar1, "&Grava", "Gravar e fechar a tela");
  ToolButton1 = Create<TToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = tbsDivider;
  ToolButton1->SetEnabled(false);
  B_Sair = BotaoBarra(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");
  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  Novo1 = ItemMenu(this, PopupMenu1, "Novo1", "&Novo", "Ins");
  Grava1 = ItemMenu(this, PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
  N1 = ItemMenu(this, PopupMenu1, "N1", "-", "");
  Sair1 = ItemMenu(this, PopupMenu1, "Sair1", "&Sair", "Esc");
  SetPopupMenu(PopupMenu1);
  PopupMenu2 = Create<TPopupMenu>(this, "PopupMenu2");
  Adiciona1 = ItemMenu(this, PopupMenu2, "Adiciona1", "&Adiciona", "Ins");
  Modifica1 = ItemMenu(this, PopupMenu2, "Modifica1", "&Modifica", "Enter");
  Exclui1 = ItemMenu(this, PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Del");
  siLang_F_DetailGrid5 = CriaTraducao(this, "siLang_F_DetailGrid5");
  siLang_F_DetailGrid5->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
  siLang_F_DetailGrid5->AddString(
      "IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

data::TDatabase& TF_DetailGrid5::Banco() {
  if (MainTable == nullptr || MainTable->Database() == nullptr)
    throw rtl::EDatabaseError("TF_DetailGrid5: MainTable has no database");
  return *MainTable->Database();
}

void TF_DetailGrid5::LeDireitos() {
  const TDireitos d = framework::LeDireitos(MainTable->Session());
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void TF_DetailGrid5::ExigeDireito(bool withheld, const char* message) {
  if (!withheld) return;
  Application().MessageBox(message, "Atenção", MB_OK | MB_ICONWARNING);
  rtl::Abort();
}

void TF_DetailGrid5::DesfazSomenteLeitura() {
  if (SavedObjectsCount == 0) return;
  OnShow = SavedObjects[0].OnShow;
  for (int i = 1; i < SavedObjectsCount; ++i) {
    const TSavedObject& s = SavedObjects[static_cast<size_t>(i)];
    if (s.SavedObject == nullptr) continue;
    if (auto* item = dynamic_cast<TMenuItem*>(s.SavedObject)) {
      item->Enabled = s.Enabled;
    } else if (auto* grid = dynamic_cast<TCustomGrid*>(s.SavedObject)) {
      if (s.ReadOnly) {
        grid->Options.Exclude(goEditing);
      } else {
        grid->Options.Include(goEditing);
      }
    } else if (auto* control = dynamic_cast<TControl*>(s.SavedObject)) {
      control->SetEnabled(s.Enabled);
    }
  }
}

void TF_DetailGrid5::NovoRegistro(data::TQuery& MTable) {
  MainTable = &MTable;
  LeDireitos();
  ExigeDireito(NO_Insert, "Usuário sem permissão para incluir registros!");
  DesfazSomenteLeitura();
  SavedObjectsCount = 0;
  SaveObjectsNow = false;
  B_Novo->SetEnabled(true);
  Novo1->Enabled = true;
  Novo();
  ShowModal();
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::AlteraRegistro(data::TQuery& MTable) {
  MainTable = &MTable;
  LeDireitos();
  // A read-only mode still in force is undone first: entering it again would save the
  // disabled states as the ones to give back.
  DesfazSomenteLeitura();
  SavedObjectsCount = 0;
  SaveObjectsNow = NO_Update;
  // "&Novo" saves and inserts the next record: only for users who may insert.
  B_Novo->SetEnabled(!NO_Insert);
  Novo1->Enabled = !NO_Insert;
  Altera();
  ShowModal();
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::ExcluiRegistro(data::TQuery& MTable, bool Pergunta, int& Retorno) {
  if (!Pergunta && Retorno != mrYes) return;
  MainTable = &MTable;
  LeDireitos();
  ExigeDireito(NO_Delete, "Usuário sem permissão para excluir registros!");
  if (Pergunta) Retorno = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault("IDS_0"), mtConfirmation, {mbYes, mbNo});
  if (Retorno != mrYes) return;
  // The record form ends whatever transaction is open, its caller's work included. Its lock is
  // taken at the first write: the record's checks, which may ask the user, hold nothing.
  data::Transaction transacao(Banco(), data::Joined::EndedWithSave, data::Lock::AtFirstWrite);
  try {
    MainTable->Delete();
    MainTable->ApplyUpdates();
    if (OnCommit) OnCommit(true);
    transacao.Commit();
  } catch (...) {
    transacao.Rollback();
    Cancela();
    throw;
  }
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::Grava() {
  // The lock is taken at the first write: the checks of the record's post, which may ask the
  // user, hold nothing.
  data::Transaction transacao(Banco(), data::Joined::EndedWithSave, data::Lock::AtFirstWrite);
  try {
    MainTable->Post();
    MainTable->ApplyUpdates();
    if (OnCommit) OnCommit(false);
    transacao.Commit();
  } catch (...) {
    transacao.Rollback();
    Altera();
    throw;
  }
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }
void TF_DetailGrid5::Altera() { MainTable->Edit(); }
void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::ExecutaOnExit() {
  TWinControl* v = ActiveControl();
  if (v == nullptr) return;
  TNotifyEvent handler;
  const bool edit = v->Is<TCustomEdit>();
  if (edit) handler = std::exchange(v->OnExit, TNotifyEvent{});
  struct Restore {
    TF_DetailGrid5* form;
    TWinControl* v;
    bool edit;
    TNotifyEvent& handler;
    ~Restore() {
      if (edit) v->OnExit = handler;
      if (v->CanFocus() && form->Visible()) form->SetActiveControl(v);
    }
  } restore{this, v, edit, handler};
  SetActiveControl(nullptr);
  if (edit && handler) handler(v);
}

void TF_DetailGrid5::FormCreate(TObject*) {
  OnCommit = [](bool) {};
  OnCancel = [] {};
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
  if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(TObject*) {
  if (!SaveObjectsNow) return;
  SavedObjects[0] = TSavedObject{};
  SavedObjects[0].OnShow = std::exchange(OnShow, TNotifyEvent{});
  SavedObjectsCount = 1;
  auto save = [this](TComponent* c, bool enabled, bool read_only) {
    if (SavedObjectsCount >= static_cast<int>(SavedObjects.size())) return;
    TSavedObject& s = SavedObjects[static_cast<size_t>(SavedObjectsCount++)];
    s = TSavedObject{};
    s.SavedObject = c;
    s.SavedClass = c->ClassName();
    s.Enabled = enabled;
    s.ReadOnly = read_only;
  };
  for (TComponent* c : ComponentList()) {
    if (c == B_Sair || c == Sair1) continue;
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
      save(c, item->Enabled, false);
      item->Enabled = false;
    } else if (auto* grid = dynamic_cast<TCustomGrid*>(c)) {
      save(c, grid->Enabled(), !grid->Options.Contains(goEditing));
      grid->Options.Exclude(goEditing);
    } else if (EBotao(c)) {
      auto* control = static_cast<TControl*>(c);
      save(c, control->Enabled(), false);
      control->SetEnabled(false);
    }
  }
  SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
  if (MainTable == nullptr || NO_Update) return;
  if (EmEdicao(MainTable)) ExecutaOnExit();
  if (!MainTable->CachedUpdates() || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable))) return;
  switch (MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault("IDS_1"), mtConfirmation, mbYesNoCancel)) {
    case mrYes:
      Grava();  // a failure refuses the close and goes to the exception handling
      break;
    case mrNo:
      Cancela();
      break;
    default:
      Action = caNone;
      break;
  }
}

void TF_DetailGrid5::FormKeyPress(TObject*, char32_t& Key) { RegraEnter(*this, Key, true); }

void TF_DetailGrid5::B_NovoClick(TObject*) {
  ExigeDireito(NO_Insert, "Usuário sem permissão para incluir registros!");
  ExecutaOnExit();
  Grava();
  Novo();
  if (OnShow) OnShow(B_Novo);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(TObject*) { Close(); }
void TF_DetailGrid5::Novo1Click(TObject*) { B_Novo->Click(); }
void TF_DetailGrid5::Grava1Click(TObject*) { B_Grava->Click(); }
void TF_DetailGrid5::Sair1Click(TObject*) { B_Sair->Click(); }

}  // namespace orv::framework
