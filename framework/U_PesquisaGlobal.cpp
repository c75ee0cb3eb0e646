#include "framework/U_PesquisaGlobal.h"

#include <cctype>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::framework {

using namespace orv::ui;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace pesquisa {

namespace {

bool Letra(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

// Length of the keyword sequence at pos ("order by": the words with any blanks between them),
// or 0 when it does not stand there as whole words.
std::size_t Palavras(std::string_view sql, std::size_t pos, std::initializer_list<std::string_view> words) {
  if (pos > 0 && Letra(sql[pos - 1])) return 0;
  std::size_t at = pos;
  bool first = true;
  for (std::string_view w : words) {
    if (!first) {
      const std::size_t blanks = at;
      while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
      if (at == blanks) return 0;
    }
    first = false;
    if (sql.size() - at < w.size() || !rtl::SameText(sql.substr(at, w.size()), w)) return 0;
    at += w.size();
  }
  if (at < sql.size() && Letra(sql[at])) return 0;
  return at - pos;
}

std::size_t Procura(std::string_view sql, std::size_t from, std::initializer_list<std::string_view> words) {
  for (std::size_t i = from; i < sql.size(); ++i)
    if (Palavras(sql, i, words) > 0) return i;
  return std::string_view::npos;
}

}  // namespace

std::string OrdemAlternada(std::string_view sql, std::string_view field) {
  const std::size_t where = Procura(sql, 0, {"where"});
  const std::size_t order = Procura(sql, where == std::string_view::npos ? 0 : where, {"order", "by"});
  const std::string head = rtl::TrimRight(sql.substr(0, order));
  const std::string tail = order == std::string_view::npos ? std::string() : rtl::Trim(sql.substr(order));
  const std::string column = Identificador(field);
  const std::string asc = " order by " + column + " ASC /* ORDER ASC */";
  if (rtl::SameText(tail, rtl::Trim(asc))) return head + " order by " + column + " DESC /* ORDER DESC */";
  return head + asc;
}

}  // namespace pesquisa

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal");
  const auto barra = pesquisa::MontaDialogo(*this, "Pesquisa ");
  Panel_ToolBar = barra.barra;
  B_OK = barra.ok;
  B_Cancela = barra.cancela;

  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Word_Search = Create<TEdit>(this, "Word_Search", Panel1);
  Word_Search->TabStop = true;
  RadioGroup1 = Create<TRadioGroup>(this, "RadioGroup1", Panel1);
  for (const char* option : {"Conteúdo", "Iniciado por", "Terminado por"}) RadioGroup1->Items.Add(option);
  RadioGroup1->Columns = 3;
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->TabStop = true;

  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->TabStop = true;
  DBGrid1->ReadOnly = true;

  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  OK1 = pesquisa::ItemMenu(this, PopupMenu1, "OK1", "OK", ShortCut(VK_RETURN, {}));
  Cancela1 = pesquisa::ItemMenu(this, PopupMenu1, "Cancela1", "Cancela", ShortCut(VK_ESCAPE, {}));
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);

  Query = std::make_unique<data::TQuery>();
  Query->SetName("Query");
  Query->DatabaseName = "Data_Base";
  DataSource1 = std::make_unique<data::TDataSource>();
  DataSource1->SetName("DataSource1");
  DataSource1->AutoEdit = false;
  DataSource1->SetDataSet(Query.get());
  DBGrid1->SetDataSource(DataSource1.get());
  // A copy of the name: reopening the query rebuilds the grid's columns.
  DBGrid1->OnTitleClick = [this](TColumn* column) { DBGrid1TitleClick(std::string(column->FieldName)); };

  OnShow = [this](TObject* s) { FormShow(s); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  OK1->OnClick = [this](TObject* s) { B_OKClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  Cancela1->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  Word_Search->OnChange = [this](TObject*) {
    if (!abrindo_) Pesquisa();
  };
  RadioGroup1->OnClick = [this](TObject*) {
    if (!abrindo_) Pesquisa();
  };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
  DataSource1.reset();
  Query.reset();
}

rtl::Variant TF_PesquisaGlobal::Open() {
  results_.clear();
  Query->SetSession(Session);
  Panel1->SetVisible(WordSearch);
  struct Fecha {
    data::TQuery& q;
    ~Fecha() { q.Close(); }
  } fecha{*Query};
  if (WordSearch) {
    abrindo_ = true;
    Word_Search->Clear();
    abrindo_ = false;
    Pesquisa();
  } else if (!Query->Active()) {
    Query->Open();
  }

  ModalResult = mrNone;
  if (ShowModal() != mrOk || !Query->Active() || Query->IsEmpty()) return rtl::Variant::Null();
  for (int i = 0; i < Query->FieldCount(); ++i) results_.push_back(Query->Fields(i).Value());
  return GetResults(ResultField);
}

rtl::Variant TF_PesquisaGlobal::GetResults(int index) const {
  if (index < 1 || index > static_cast<int>(results_.size())) return rtl::Variant::Null();
  return results_[static_cast<std::size_t>(index - 1)];
}

void TF_PesquisaGlobal::Pesquisa() {
  const std::string texto = rtl::AnsiUpperCase(rtl::Trim(Word_Search->Text()));
  std::string padrao;
  switch (RadioGroup1->ItemIndex()) {
    case 1: padrao = texto + "%"; break;
    case 2: padrao = "%" + texto; break;
    default: padrao = "%" + texto + "%"; break;
  }
  pesquisa::CursorEspera cursor;
  Query->Close();
  Query->ParamByName(pesquisa::kParametroWordSearch).SetAsString(padrao);
  Query->Open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(const std::string& field_name) {
  pesquisa::CursorEspera cursor;
  const rtl::TStringList anterior = Query->SQL();
  try {
    Query->Close();
    Query->SQL().SetText(pesquisa::OrdemAlternada(anterior.Text(), field_name));
    Query->Open();
  } catch (const rtl::EDatabaseError&) {
    MessageDlg("Erro no filtro!", mtError, {mbOK});
    Query->Close();
    Query->SQL() = anterior;
    Query->Open();
  }
}

void TF_PesquisaGlobal::FormShow(TObject*) {
  if (WordSearch) SetActiveControl(Word_Search);
  else SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal::B_OKClick(TObject*) { ModalResult = mrOk; }

void TF_PesquisaGlobal::B_CancelaClick(TObject*) { ModalResult = mrCancel; }

}  // namespace orv::framework
