#include "framework/C_EntryGrid5.h"

#include "framework/C_Single_Form5.h"
#include "framework/U_FiltroGlobal2.h"
#include "framework/U_Listagem5.h"
#include "framework/U_DataModule_Library.h"
#include "platform/ui/application.h"

namespace orv::framework {

using namespace orv::ui;

namespace {

// TF_FiltroGlobal2 as the list's criteria dialog: owned by the list form, on the list's session,
// freed when the filter ends.
class FiltroGlobal2 : public TFiltroCriterios {
 public:
  explicit FiltroGlobal2(TF_EntryGrid5& lista) : dialog_(Create<TF_FiltroGlobal2>(&lista, "F_FiltroGlobal2")) {
    data::TDBSession* session = lista.MainTable->Session();
    dialog_->Session = session;
    dialog_->Q_Criterio->SetSession(session);
  }
  ~FiltroGlobal2() override { dialog_->Free(); }
  FiltroGlobal2(const FiltroGlobal2&) = delete;
  FiltroGlobal2& operator=(const FiltroGlobal2&) = delete;

  data::TDataSet& Q_Criterio() override { return *dialog_->Q_Criterio; }
  void Filtro(data::TQuery& MTable) override { dialog_->Filtro(MTable); }
  bool OK() const override { return dialog_->OK; }

 private:
  TF_FiltroGlobal2* dialog_;
};

// The listing of the first grid set: a data-aware grid, a table view or a banded view.
void ImprimeListagem5(TF_EntryGrid5& lista, const std::string& titulo) {
  TF_Listagem5 F_Listagem5;
  if (lista.Grid != nullptr) {
    if (auto* grid = dynamic_cast<TDBGrid*>(lista.Grid)) F_Listagem5.CriaRelatorio(*grid);
  } else if (lista.cxGridTV != nullptr) {
    if (auto* view = dynamic_cast<TcxGridDBTableView*>(lista.cxGridTV)) F_Listagem5.CriaRelatorio(*view);
  } else if (auto* banded = dynamic_cast<TcxGridDBBandedTableView*>(lista.cxGridBandTV)) {
    F_Listagem5.CriaRelatorio(*banded);
  }
  F_Listagem5.QRLabel1->Caption = titulo;
  F_Listagem5.Preview();
}

}  // namespace

TF_EntryGrid5::TF_EntryGrid5(TComponent* owner) : TF_Global_Form5(owner) {
  MainTable = Create<data::TQuery>(this, "MainTable");
  MainTable->DatabaseName = "Data_Base";
  MainTable->SetCachedUpdates(true);
  UPD_MainTable = Create<data::TUpdateSQL>(this, "UPD_MainTable");
  MainTable->SetUpdateObject(UPD_MainTable);
  MainTable->AfterOpen = [this](data::TDataSet& d) { MainTableAfterOpen(d); };
  MainTable->AfterPost = [this](data::TDataSet& d) { MainTableAfterPost(d); };
  MainTable->AfterDelete = [this](data::TDataSet& d) { MainTableAfterDelete(d); };
  DS_MainTable = Create<data::TDataSource>(this, "DS_MainTable");
  DS_MainTable->SetDataSet(MainTable);

  Q_Criterio_Filtro2 = Create<data::TQuery>(this, "Q_Criterio_Filtro2");
  Q_Criterio_Filtro2->DatabaseName = "Data_base";
  Q_Criterio_Filtro2->SetCachedUpdates(true);
  for (const char* line : {"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,",
                           "           rpad(' ',15) operador,", "           rpad(' ',40) valor1,",
                           "           rpad(' ',40) valor2", "    from dual", "where 1 = 0"})
    Q_Criterio_Filtro2->SQL().Add(line);
  Upd_Criterio = Create<data::TUpdateSQL>(this, "Upd_Criterio");
  Upd_Criterio->ModifySQL.Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL.Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL.Add("/* inserido para permitir excluir */");
  Q_Criterio_Filtro2->SetUpdateObject(Upd_Criterio);

  B_Novo = BotaoBarra(this, "B_Novo", ToolBar1, "&Novo", "Cria um novo registro");
  B_Altera = BotaoBarra(this, "B_Altera", ToolBar1, "&Altera", "Altera o registro corrente");
  B_Exclui = BotaoBarra(this, "B_Exclui", ToolBar1, "&Exclui", "Exclui o registro corrente");
  ToolButton1 = Create<TToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = tbsDivider;
  B_Localiza = BotaoBarra(this, "B_Localiza", ToolBar1, "&Localiza", "Localiza um registro");
  B_Pesquisa_Principal = BotaoBarra(this, "B_Pesquisa_Principal", ToolBar1, "&Pesquisa", "");
  B_Pesquisa_Principal->Hide();
  B_Filtro = BotaoBarra(this, "B_Filtro", ToolBar1, "&Filtro", "Filtra os dados");
  B_Print = BotaoBarra(this, "B_Print", ToolBar1, "&Imprime", "Imprime relatório de conferência");
  ToolButton2 = Create<TToolButton>(this, "ToolButton2", ToolBar1);
  ToolButton2->Style = tbsDivider;
  B_Sair = BotaoBarra(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");

  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  Novo1 = ItemMenu(this, PopupMenu1, "Novo1", "&Novo", "Ins");
  Altera1 = ItemMenu(this, PopupMenu1, "Altera1", "&Altera", "Alt+Enter");
  Exclui1 = ItemMenu(this, PopupMenu1, "Exclui1", "&Exclui", "Ctrl+Del");
  N1 = ItemMenu(this, PopupMenu1, "N1", "-", "");
  Filtro1 = ItemMenu(this, PopupMenu1, "Filtro1", "&Filtro", "Ctrl+F");
  Imprime1 = ItemMenu(this, PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P");
  N2 = ItemMenu(this, PopupMenu1, "N2", "-", "");
  Sair1 = ItemMenu(this, PopupMenu1, "Sair1", "&Sair", "Alt+F4");
  SetPopupMenu(PopupMenu1);
  siLang_F_EntryGrid5 = CriaTraducao(this, "siLang_F_EntryGrid5");
  siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado", "Report"});

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](TObject* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  const std::pair<TMenuItem*, TSpeedButton*> pairs[] = {{Novo1, B_Novo},     {Altera1, B_Altera}, {Exclui1, B_Exclui},
                                                        {Filtro1, B_Filtro}, {Imprime1, B_Print}, {Sair1, B_Sair}};
  for (auto [item, button] : pairs) item->OnClick = [button](TObject*) { button->Click(); };
  CriaFiltro = [](TF_EntryGrid5& lista) -> std::unique_ptr<TFiltroCriterios> {
    return std::make_unique<FiltroGlobal2>(lista);
  };
  ImprimeListagem = ImprimeListagem5;
}

void TF_EntryGrid5::SetSession(data::TDBSession* session) {
  MainTable->SetSession(session);
  Q_Criterio_Filtro2->SetSession(session);
}

void TF_EntryGrid5::FormShow(TObject*) {
  Q_Criterio_Filtro2->Open();
  Application().ProcessMessages();
  const TDireitos d = LeDireitos(MainTable->Session());
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  MainTable->Open();
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }
void TF_EntryGrid5::FormDestroy(TObject*) { MainTable->Close(); }
void TF_EntryGrid5::FormKeyPress(TObject*, char32_t& Key) { RegraEnter(*this, Key, false); }

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  B_Novo->SetEnabled(!NO_Insert);
  const bool current = MainTable->Active() && !MainTable->IsEmpty();
  if (B_Altera->Visible()) B_Altera->SetEnabled(current);
  if (B_Print->Visible()) B_Print->SetEnabled(current);
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(current && !NO_Delete);
  Novo1->Enabled = B_Novo->Enabled();
  Altera1->Enabled = B_Altera->Enabled();
  Exclui1->Enabled = B_Exclui->Enabled();
  Imprime1->Enabled = B_Print->Enabled();
}

void TF_EntryGrid5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }
void TF_EntryGrid5::B_SairClick(TObject*) { Close(); }

void TF_EntryGrid5::CopiaCriterios(data::TDataSet& target, data::TDataSet& source) {
  target.Close();
  target.Open();
  for (source.First(); !source.Eof(); source.Next()) {
    target.Append();
    for (int i = 0; i < source.FieldCount() && i < target.FieldCount(); ++i)
      target.Fields(i).SetValue(source.Fields(i).Value());
    target.Post();
  }
}

void TF_EntryGrid5::B_FiltroClick(TObject*) {
  if (!CriaFiltro) return;
  std::unique_ptr<TFiltroCriterios> dialog = CriaFiltro(*this);
  F_FiltroGlobal2 = dialog.get();
  struct Release {
    TFiltroCriterios*& reference;
    ~Release() { reference = nullptr; }
  } release{F_FiltroGlobal2};
  CopiaCriterios(dialog->Q_Criterio(), *Q_Criterio_Filtro2);
  dialog->Filtro(*MainTable);
  if (dialog->OK()) CopiaCriterios(*Q_Criterio_Filtro2, dialog->Q_Criterio());
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
  if (Grid == nullptr && cxGridTV == nullptr && cxGridBandTV == nullptr) return;
  if (ImprimeListagem) ImprimeListagem(*this, siLang_F_EntryGrid5->GetTextOrDefault("IDS_0") + Caption);
}

void TF_EntryGrid5::CliqueTitulo(data::TQuery& Q, const std::string& field_name) {
  TScreen& screen = Screen();
  const TCursor saved = screen.Cursor;
  screen.Cursor = crSQLWait;
  struct RestoreCursor {
    TScreen& screen;
    TCursor cursor;
    ~RestoreCursor() { screen.Cursor = cursor; }
  } restore{screen, saved};

  rtl::TStringList sql = Q.SQL();
  const bool has_where = sql.Text().find("/* Clausula WHERE */") != std::string::npos;
  int order = -1;
  for (int i = 0; i < sql.Count(); ++i)
    if (sql[i].find("/* Clausula ORDER BY */") != std::string::npos) order = i;
  if (order > 0)
    while (sql.Count() > order) sql.Delete(sql.Count() - 1);
  if (!has_where) sql.Add("/* Clausula WHERE */");
  sql.Add("/* Clausula ORDER BY */");
  std::string quoted;
  for (char c : field_name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  sql.Add("ORDER BY \"" + quoted + "\"");
  Q.Close();
  Q.SQL() = sql;
  Q.Open();
}

}  // namespace orv::framework
