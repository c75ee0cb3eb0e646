#include "framework/U_PesquisaGlobal5.h"

#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace orv::framework {

using namespace orv::ui;

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace pesquisa {

std::string Identificador(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

int UltimaLinha(const rtl::TStringList& sql, std::string_view text) {
  for (int i = sql.Count() - 1; i >= 0; --i)
    if (sql[i].find(text) != std::string::npos) return i;
  return -1;
}

void Envolve(rtl::TStringList& sql, std::string_view statement, std::string_view order_field) {
  rtl::TStringList lines;
  lines.Add("SELECT * FROM (");
  lines.Add(std::string(statement));
  lines.Add(")");
  lines.Add(std::string(kMarcaWhere));
  lines.Add(std::string(kMarcaOrderBy));
  const std::string order = rtl::Trim(order_field);
  if (!order.empty()) lines.Add("ORDER BY " + Identificador(order));
  sql = lines;
}

void AplicaCondicao(rtl::TStringList& sql, std::string_view condition) {
  const int w = UltimaLinha(sql, kMarcaWhere);
  const int o = UltimaLinha(sql, kMarcaOrderBy);
  if (w < 0 || o <= w) return;
  rtl::TStringList lines = sql;
  for (int i = w; i < o; ++i) lines.Delete(w);
  lines.Insert(w, std::string(kMarcaWhere));
  lines.Insert(w + 1, "WHERE " + std::string(condition));
  sql = lines;
}

void AplicaOrdem(rtl::TStringList& sql, std::string_view field) {
  rtl::TStringList lines = sql;
  const int o = UltimaLinha(lines, kMarcaOrderBy);
  if (o >= 0)
    while (lines.Count() > o) lines.Delete(o);
  lines.Add(std::string(kMarcaOrderBy));
  lines.Add("ORDER BY " + Identificador(field));
  sql = lines;
}

Condicao MontaCondicao(std::string_view column, Caixa caixa, std::string_view operador, std::string_view texto) {
  std::string expressao = Identificador(column);
  std::string valor(texto);
  switch (caixa) {
    case Caixa::Maiuscula:
      expressao = "Upper(" + expressao + ")";
      valor = rtl::AnsiUpperCase(valor);
      break;
    case Caixa::Minuscula:
      expressao = "Lower(" + expressao + ")";
      valor = rtl::AnsiLowerCase(valor);
      break;
    case Caixa::Identico:
      break;
  }
  valor = rtl::Trim(valor);
  const std::string bind = ":" + std::string(kParametro);
  if (operador == "Contendo") return {expressao + " LIKE " + bind, "%" + valor + "%"};
  if (operador == "Iniciado") return {expressao + " LIKE " + bind, valor + "%"};
  if (operador == "Finalizado") return {expressao + " LIKE " + bind, "%" + valor};
  return {expressao + " " + std::string(operador) + " " + bind, valor};
}

BarraDialogo MontaDialogo(TForm& form, const std::string& caption) {
  form.Caption = caption;
  form.BorderStyle = bsSingle;
  form.Position = poScreenCenter;
  BarraDialogo b{};
  b.barra = Create<TPanel>(&form, "Panel_ToolBar", &form);
  b.barra->Align = alTop;
  b.barra->Color = clWhite;
  b.ok = Create<TSpeedButton>(&form, "B_OK", b.barra);
  b.ok->Caption = "&OK";
  b.cancela = Create<TSpeedButton>(&form, "B_Cancela", b.barra);
  b.cancela->Caption = "&Cancela";
  return b;
}

TMenuItem* ItemMenu(TComponent* owner, TPopupMenu* menu, const char* name, const char* caption, TShortCut shortcut) {
  auto* item = Create<TMenuItem>(owner, name);
  item->Caption = caption;
  item->ShortCut = shortcut;
  menu->Items()->Add(item);
  return item;
}

CursorEspera::CursorEspera() : saved_(Screen().Cursor) { Screen().Cursor = crSQLWait; }
CursorEspera::~CursorEspera() { Screen().Cursor = saved_; }

}  // namespace pesquisa

namespace {

const char* const kOperadores5[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>", nullptr};

bool EhRowId(std::string_view name) { return rtl::SameText(name, "ROWID"); }

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal5");
  const auto barra = pesquisa::MontaDialogo(*this, "Pesquisa ");
  Panel_ToolBar = barra.barra;
  B_OK = barra.ok;
  B_Cancela = barra.cancela;
  B_Localiza = Create<TSpeedButton>(this, "B_Localiza", Panel_ToolBar);
  B_Localiza->Caption = "&Localizar";
  B_Localiza->Hint = "Localiza um registro";
  B_Localiza->SetEnabled(false);
  B_Tabela = Create<TSpeedButton>(this, "B_Tabela", Panel_ToolBar);
  B_Tabela->Caption = "&Tabela";
  B_Tabela->SetVisible(false);

  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Word_Search = Create<TEdit>(this, "Word_Search", Panel1);
  Word_Search->TabStop = true;
  ComboBox1 = Create<TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->Style = csDropDownList;
  ComboBox1->TabStop = true;
  ComboBox2 = Create<TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->Style = csDropDownList;
  ComboBox2->TabStop = true;
  RadioMaiuscula = Create<TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->Caption = "&Maiúsculas";
  RadioMinuscula = Create<TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->Caption = "Mi&núsculas";
  RadioIdentico = Create<TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->Caption = "&Idêntico";
  RadioMaiuscula->SetChecked(true);

  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->TabStop = true;
  DBGrid1->ReadOnly = true;

  // The form's menu, so that Enter, Esc and F3 act from every control but the search text,
  // whose own menu takes Enter first.
  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = pesquisa::ItemMenu(this, PopupMenu1, "Pesquisar1", "&Localizar", ShortCut(VK_F3, {}));
  pesquisa::ItemMenu(this, PopupMenu1, "N1", "-", {});
  OK1 = pesquisa::ItemMenu(this, PopupMenu1, "OK1", "OK", ShortCut(VK_RETURN, {}));
  Cancela1 = pesquisa::ItemMenu(this, PopupMenu1, "Cancela1", "Cancela", ShortCut(VK_ESCAPE, {}));
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = Create<TPopupMenu>(this, "PopupMenu2");
  Localizar1 = pesquisa::ItemMenu(this, PopupMenu2, "Localizar1", "Localizar", ShortCut(VK_RETURN, {}));
  Word_Search->SetPopupMenu(PopupMenu2);

  Query = std::make_unique<data::TQuery>();
  Query->SetName("Query");
  Query->DatabaseName = "Data_Base";
  Query->AfterOpen = [this](data::TDataSet&) { QueryAfterOpen(); };
  DataSource1 = std::make_unique<data::TDataSource>();
  DataSource1->SetName("DataSource1");
  DataSource1->AutoEdit = false;
  DataSource1->SetDataSet(Query.get());
  DBGrid1->SetDataSource(DataSource1.get());
  // A copy of the name: reopening the query rebuilds the grid's columns.
  DBGrid1->OnTitleClick = [this](TColumn* column) { DBGrid1TitleClick(std::string(column->FieldName)); };

  for (const char* const* op = kOperadores5; *op; ++op) ComboBox2->Items.Add(*op);

  OnShow = [this](TObject* s) { FormShow(s); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  OK1->OnClick = [this](TObject* s) { B_OKClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  Cancela1->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  Pesquisar1->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  Localizar1->OnClick = [this](TObject* s) {
    B_LocalizaClick(s);
    if (Visible() && ModalResult == mrNone && DBGrid1->CanFocus()) DBGrid1->SetFocus();
  };
  Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
  // The data source goes before the query it watches.
  DataSource1.reset();
  Query.reset();
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
  if (!OcultaRowId()) return;
  bool oculta = false;
  for (int i = 0; i < Query->FieldCount(); ++i)
    if (EhRowId(Query->Fields(i).FieldName)) {
      Query->Fields(i).Visible = false;
      oculta = true;
    }
  // A field's visibility is no data event: the grid, already filled on opening, reads it again.
  if (oculta) DBGrid1->SetDataSource(DataSource1.get());
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const std::string& OrderField) {
  return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

rtl::Variant TF_PesquisaGlobal5::Executa(const std::string& SQL, int ResultField, int DefaultField,
                                         int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  Query->Close();
  Query->SetSession(Session);
  PreparaQuery();
  pesquisa::Envolve(Query->SQL(), SQL, OrderField);
  Query->Open();
  struct Fecha {
    data::TQuery& q;
    ~Fecha() { q.Close(); }
  } fecha{*Query};

  style_ = Style;
  const bool palavra = Style == pgWordSearch;
  B_Localiza->SetVisible(palavra);
  Panel1->SetVisible(palavra);
  Pesquisar1->Enabled = palavra;
  if (palavra) {
    ComboBox1->Items.Clear();
    for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items.Add(Query->Fields(i).FieldName);
    ComboBox1->SetItemIndex(DefaultField - 1);
    if (OcultaRowId()) {
      for (int i = ComboBox1->Items.Count() - 1; i >= 0; --i) {
        if (!EhRowId(ComboBox1->Items[i])) continue;
        // Removing an entry must keep the chosen column, not the position.
        const std::string chosen = ComboBox1->Text();
        ComboBox1->Items.Delete(i);
        ComboBox1->SetItemIndex(ComboBox1->Items.IndexOf(chosen));
      }
    }
    ComboBox2->SetItemIndex(DefaultOperator - 1);
    B_Localiza->SetEnabled(!Word_Search->Text().empty());
  }

  ModalResult = mrNone;
  if (ShowModal() != mrOk) return rtl::Variant::Null();
  const int column = ResultField - 1;
  if (Query->IsEmpty() || column < 0 || column >= Query->FieldCount()) return rtl::Variant::Null();
  return Query->Fields(column).Value();
}

void TF_PesquisaGlobal5::FormShow(TObject*) {
  if (style_ == pgWordSearch) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else {
    SetActiveControl(DBGrid1);
  }
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TF_PesquisaGlobal5::B_LocalizaClick(TObject*) {
  if (style_ != pgWordSearch || ComboBox1->ItemIndex() < 0 || ComboBox2->ItemIndex() < 0) return;
  pesquisa::CursorEspera cursor;
  const pesquisa::Caixa caixa = RadioMaiuscula->Checked()   ? pesquisa::Caixa::Maiuscula
                                : RadioMinuscula->Checked() ? pesquisa::Caixa::Minuscula
                                                            : pesquisa::Caixa::Identico;
  const auto condicao =
      pesquisa::MontaCondicao(ComboBox1->Text(), caixa, ComboBox2->Items[ComboBox2->ItemIndex()], Word_Search->Text());
  Query->Close();
  pesquisa::AplicaCondicao(Query->SQL(), condicao.texto);
  Query->ParamByName(pesquisa::kParametro).SetAsString(condicao.valor);
  Query->Open();
  if (EscolheUnico() && Query->RecordCount() == 1) {
    ModalResult = mrOk;
  } else if (!Query->IsEmpty()) {
    Query->First();
  }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const std::string& field_name) {
  pesquisa::CursorEspera cursor;
  Query->Close();
  pesquisa::AplicaOrdem(Query->SQL(), field_name);
  Query->Open();
}

void TF_PesquisaGlobal5::B_OKClick(TObject*) { ModalResult = mrOk; }

void TF_PesquisaGlobal5::B_CancelaClick(TObject*) { ModalResult = mrCancel; }

}  // namespace orv::framework
