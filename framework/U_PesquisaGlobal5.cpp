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

Condicao Predicado(std::string_view operador, std::string_view valor) {
  const std::string v = rtl::Trim(valor);
  const std::string bind = ":" + std::string(kParametro);
  if (operador == "Contendo") return {"LIKE " + bind, "%" + v + "%"};
  if (operador == "Iniciado") return {"LIKE " + bind, v + "%"};
  if (operador == "Finalizado") return {"LIKE " + bind, "%" + v};
  return {std::string(operador) + " " + bind, v};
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
  Condicao predicado = Predicado(operador, valor);
  return {expressao + " " + predicado.texto, std::move(predicado.valor)};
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

Caixa ControlesPesquisa::CaixaEscolhida() const {
  if (RadioMaiuscula->Checked()) return Caixa::Maiuscula;
  if (RadioMinuscula->Checked()) return Caixa::Minuscula;
  return Caixa::Identico;
}

void ControlesPesquisa::Word_SearchChange(TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void ControlesPesquisa::MontaControles(TForm& form, const std::string& caption) {
  static const char* const kOperadores[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
  const BarraDialogo barra = MontaDialogo(form, caption);
  Panel_ToolBar = barra.barra;
  B_OK = barra.ok;
  B_Cancela = barra.cancela;
  B_Localiza = Create<TSpeedButton>(&form, "B_Localiza", Panel_ToolBar);
  B_Localiza->Caption = "&Localizar";
  B_Localiza->Hint = "Localiza um registro";
  B_Localiza->SetEnabled(false);
  B_Tabela = Create<TSpeedButton>(&form, "B_Tabela", Panel_ToolBar);
  B_Tabela->Caption = "&Tabela";
  B_Tabela->SetVisible(false);

  Panel1 = Create<TPanel>(&form, "Panel1", &form);
  Panel1->Align = alTop;
  Word_Search = Create<TEdit>(&form, "Word_Search", Panel1);
  Word_Search->TabStop = true;
  ComboBox1 = Create<TComboBox>(&form, "ComboBox1", Panel1);
  ComboBox1->Style = csDropDownList;
  ComboBox1->TabStop = true;
  ComboBox2 = Create<TComboBox>(&form, "ComboBox2", Panel1);
  ComboBox2->Style = csDropDownList;
  ComboBox2->TabStop = true;
  for (const char* op : kOperadores) ComboBox2->Items.Add(op);
  RadioMaiuscula = Create<TRadioButton>(&form, "RadioMaiuscula", Panel1);
  RadioMaiuscula->Caption = "&Maiúsculas";
  RadioMinuscula = Create<TRadioButton>(&form, "RadioMinuscula", Panel1);
  RadioMinuscula->Caption = "Mi&núsculas";
  RadioIdentico = Create<TRadioButton>(&form, "RadioIdentico", Panel1);
  RadioIdentico->Caption = "&Idêntico";
  RadioMaiuscula->SetChecked(true);

  PopupMenu1 = Create<TPopupMenu>(&form, "PopupMenu1");
  Pesquisar1 = ItemMenu(&form, PopupMenu1, "Pesquisar1", "&Localizar", ShortCut(VK_F3, {}));
  ItemMenu(&form, PopupMenu1, "N1", "-", {});
  OK1 = ItemMenu(&form, PopupMenu1, "OK1", "OK", ShortCut(VK_RETURN, {}));
  Cancela1 = ItemMenu(&form, PopupMenu1, "Cancela1", "Cancela", ShortCut(VK_ESCAPE, {}));
  form.SetPopupMenu(PopupMenu1);
  PopupMenu2 = Create<TPopupMenu>(&form, "PopupMenu2");
  Localizar1 = ItemMenu(&form, PopupMenu2, "Localizar1", "Localizar", ShortCut(VK_RETURN, {}));
  Word_Search->SetPopupMenu(PopupMenu2);
}

void ControlesPesquisa::LigaAcoes(TForm& form, TWinControl& grid, TNotifyEvent localiza, TNotifyEvent ok,
                                  TNotifyEvent cancela) {
  grid.SetPopupMenu(PopupMenu1);
  B_OK->OnClick = ok;
  OK1->OnClick = ok;
  B_Cancela->OnClick = cancela;
  Cancela1->OnClick = cancela;
  B_Localiza->OnClick = localiza;
  Pesquisar1->OnClick = localiza;
  Localizar1->OnClick = [&form, &grid, localiza](TObject* s) {
    localiza(s);
    if (form.Visible() && form.ModalResult == mrNone && grid.CanFocus()) grid.SetFocus();
  };
  Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
}

CursorEspera::CursorEspera() : saved_(Screen().Cursor) { Screen().Cursor = crSQLWait; }
CursorEspera::~CursorEspera() { Screen().Cursor = saved_; }

}  // namespace pesquisa

namespace {

bool EhRowId(std::string_view name) { return rtl::SameText(name, "ROWID"); }

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal5");
  MontaControles(*this, "Pesquisa ");

  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->TabStop = true;
  DBGrid1->ReadOnly = true;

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

  OnShow = [this](TObject* s) { FormShow(s); };
  LigaAcoes(
      *this, *DBGrid1, [this](TObject* s) { B_LocalizaClick(s); }, [this](TObject* s) { B_OKClick(s); },
      [this](TObject* s) { B_CancelaClick(s); });
  DBGrid1->OnDblClick = [this](TObject* s) { B_OKClick(s); };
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

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, const TVinculos& Binds, int ResultField,
                                      int DefaultField, int DefaultOperator, pgStyle Style,
                                      const std::string& OrderField) {
  vinculos_ = Binds;
  struct Esquece {
    TVinculos& v;
    ~Esquece() { v.clear(); }
  } esquece{vinculos_};
  return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

rtl::Variant TF_PesquisaGlobal5::Executa(const std::string& SQL, int ResultField, int DefaultField,
                                         int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  Query->Close();
  Query->SetSession(Session);
  PreparaQuery();
  pesquisa::Envolve(Query->SQL(), SQL, OrderField);
  for (const auto& [nome, valor] : vinculos_) Query->ParamByName(nome).SetValue(valor);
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

void TF_PesquisaGlobal5::B_LocalizaClick(TObject*) {
  if (style_ != pgWordSearch || ComboBox1->ItemIndex() < 0 || ComboBox2->ItemIndex() < 0) return;
  pesquisa::CursorEspera cursor;
  const pesquisa::Caixa caixa = CaixaEscolhida();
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
