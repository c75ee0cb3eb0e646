#include "framework/C_PesquisaGlobal5Report.h"

#include <algorithm>

#include "platform/base/utf8.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orv::framework {

using namespace orv::ui;

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Columns 1 to 9 of the view show data; 10 is the active flag.
constexpr int kUltimaColunaDados = 9;
// Best fit: a character's width and the cell's margins.
constexpr int kLarguraCaractere = 7;
constexpr int kMargemCelula = 12;

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal5Report");
  MontaControles(*this, "Pesquisa ");

  pnlAtivo = Create<TPanel>(this, "pnlAtivo", this);
  pnlAtivo->Align = alTop;
  chkAtivos = Create<TCheckBox>(this, "chkAtivos", pnlAtivo);
  chkAtivos->Caption = "Ativos";
  chkAtivos->SetChecked(true);
  chkInativos = Create<TCheckBox>(this, "chkInativos", pnlAtivo);
  chkInativos->Caption = "Inativos";

  pnlMultiplasSelecao = Create<TPanel>(this, "pnlMultiplasSelecao", this);
  pnlMultiplasSelecao->Align = alTop;
  const auto botao = [this](const char* name, const char* hint) {
    auto* b = Create<TSpeedButton>(this, name, pnlMultiplasSelecao);
    b->Hint = hint;
    b->ShowHint = true;
    return b;
  };
  b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos");
  b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos");
  b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção");

  cxGrid1 = Create<TcxGrid>(this, "cxGrid1", this);
  cxGrid1->Align = alClient;
  cxGrid1->TabStop = true;
  cxGrid1DBTableView1 = cxGrid1->CreateView<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1->AddLevel(cxGrid1DBTableView1, "cxGrid1Level1");
  TcxGridDBTableView& view = *cxGrid1DBTableView1;
  view.OptionsView.GroupByBox = false;
  grdColunSelecionado = view.CreateColumn("grdColunSelecionado");
  grdColunSelecionado->Properties.Kind = ekCheckBox;
  grdColunSelecionado->Properties.ValueChecked = rtl::Variant(std::string("1"));
  grdColunSelecionado->Properties.ValueUnchecked = rtl::Variant(std::string("0"));
  grdColunSelecionado->Properties.ImmediatePost = true;
  grdColunSelecionado->Properties.Alignment = taCenter;
  grdColunSelecionado->HeaderAlignmentHorz = taCenter;
  for (int i = 2; i <= kUltimaColunaDados + 1; ++i)
    view.CreateColumn("cxGrid1DBTableView1Column" + std::to_string(i))->Options.Editing = false;
  grdAtivo = view.CreateColumn("grdAtivo");
  grdAtivo->Visible = false;
  grdAtivo->Options.Editing = false;

  // The ticks stay in the cache: the update object has no statements and is never applied.
  Query = std::make_unique<data::TQuery>();
  Query->SetName("Query");
  Query->DatabaseName = "Data_Base";
  Query->SetCachedUpdates(true);
  UpdateSQL1 = std::make_unique<data::TUpdateSQL>();
  UpdateSQL1->SetName("UpdateSQL1");
  Query->SetUpdateObject(UpdateSQL1.get());
  DataSource1 = std::make_unique<data::TDataSource>();
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(Query.get());
  view.DataController().SetDataSource(DataSource1.get());

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& can_close) { FormCloseQuery(s, can_close); };
  LigaAcoes(
      *this, *cxGrid1, [this](TObject* s) { B_LocalizaClick(s); }, [this](TObject* s) { B_OKClick(s); },
      [this](TObject* s) { B_CancelaClick(s); });
  chkAtivos->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  chkInativos->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  b_SelecionarTodos->OnClick = [this](TObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](TObject* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](TObject* s) { b_InverterSelecaoClick(s); };
  view.OnDblClick = [this](TObject* s) { cxGrid1DBTableView1DblClick(s); };
  view.OnCustomDrawCell = [this](TcxCustomGridTableView* s, TcxCanvas& c, const TcxGridTableDataCellViewInfo& i,
                                 bool& done) { cxGrid1DBTableView1CustomDrawCell(s, c, i, done); };
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
  // The view went with the form's components; its data source goes before the query.
  DataSource1.reset();
  Query.reset();
  UpdateSQL1.reset();
}

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::FormCreate(TObject*) { LimpaParametros(); }

pesquisa::Condicao TF_PesquisaGlobal5Report::Predicado(std::string_view operador, std::string_view valor) {
  return pesquisa::Predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::MontaConsulta() {
  rtl::TStringList lines;
  lines.Add("SELECT T.*  FROM (");
  lines.Add(parametrosPesquisa.Sql);
  lines.Add(") T ");
  lines.Add(std::string(pesquisa::kMarcaWhere));
  lines.Add(std::string(pesquisa::kMarcaOrderBy));
  Query->SQL() = lines;
}

std::unique_ptr<rtl::TStringList> TF_PesquisaGlobal5Report::Open() {
  TParametrosPesquisa& p = parametrosPesquisa;
  TcxGridDBTableView& view = *cxGrid1DBTableView1;
  struct Fecha {
    data::TQuery& q;
    ~Fecha() { q.Close(); }
  } fecha{*Query};
  try {
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->SetVisible(multipla);
    grdColunSelecionado->Visible = multipla;

    if (p.nomeCampoAtivo.empty() && rtl::AnsiUpperCase(p.Sql).find("ATIVO") != std::string::npos)
      p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->SetVisible(!p.nomeCampoAtivo.empty());
    grdAtivo->DataBinding.FieldName = p.nomeCampoAtivo;

    Query->Close();
    Query->SetSession(Session);
    MontaConsulta();
    Query->Open();

    B_Localiza->SetVisible(true);
    B_Localiza->SetEnabled(true);
    Panel1->SetVisible(true);
    Pesquisar1->Enabled = true;
    ComboBox1->Items.Clear();
    for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items.Add(Query->Fields(i).FieldName);

    // By position: in multiple-selection mode the flag lands in column 0.
    int posicao_ativo = -1;
    int posicao_sel = -1;
    for (int i = 0; i < Query->FieldCount(); ++i) {
      const std::string& nome = Query->Fields(i).FieldName;
      const int coluna = multipla ? i : i + 1;
      if (coluna <= kUltimaColunaDados) {
        view.Columns(coluna).DataBinding.FieldName = nome;
        view.Columns(coluna).Caption = Query->Fields(i).DisplayLabel();
      }
      const std::string maiusculo = rtl::AnsiUpperCase(nome);
      if (!p.nomeCampoAtivo.empty() && maiusculo == p.nomeCampoAtivo) posicao_ativo = i;
      if (multipla && maiusculo == "SEL") posicao_sel = i;
    }
    if (posicao_ativo >= 0) ComboBox1->Items.Delete(posicao_ativo);

    const int n = ComboBox1->Items.Count() + (multipla ? 0 : 1);
    for (int c = 1; c <= kUltimaColunaDados; ++c) view.Columns(c).Visible = c < n;
    if (multipla) grdColunSelecionado->Caption.clear();
    if (ComboBox1->Items.Count() > 3) {
      view.OptionsView.ColumnAutoWidth = false;
      AjustaLarguras();
    } else {
      view.OptionsView.ColumnAutoWidth = true;
    }
    if (posicao_sel >= 0) ComboBox1->Items.Delete(posicao_sel - (posicao_ativo >= 0 && posicao_ativo < posicao_sel));

    ComboBox1->SetItemIndex(p.DefaultField.AsInteger() - 1);
    ComboBox2->SetItemIndex(p.DefaultOperator.AsInteger() - 1);
    foco_pesquisa_ = true;

    std::unique_ptr<rtl::TStringList> lista;
    ModalResult = mrNone;
    if (ShowModal() == mrOk) lista = Escolhidos();
    LimpaParametros();
    return lista;
  } catch (const FrontEndError&) {
    LimpaParametros();
    throw;
  } catch (const std::exception& e) {
    // A failure is no cancel: the parameters are reset and the error shows.
    LimpaParametros();
    Query->Close();
    Application().HandleException(this, e);
    return nullptr;
  }
}

std::unique_ptr<rtl::TStringList> TF_PesquisaGlobal5Report::Escolhidos() {
  auto lista = std::make_unique<rtl::TStringList>();
  if (Query->State() == data::dsEdit || Query->State() == data::dsInsert) Query->Post();
  const TParametrosPesquisa& p = parametrosPesquisa;
  if (!p.utilizaMultiplasSelecao) {
    if (!Query->IsEmpty()) lista->Add(Query->Fields(p.ResultField.AsInteger() - 1).AsString());
    return lista;
  }
  // The flag is column 0, so ResultField counts from it.
  const data::TField& resultado = Query->Fields(p.ResultField.AsInteger());
  if (Query->RecordCount() == 1) {
    lista->Add(resultado.AsString());
    return lista;
  }
  const TcxGridDBTableView& view = *cxGrid1DBTableView1;
  const TcxGridDataController& dados = view.DataController();
  const std::string sel = Query->Fields(0).FieldName;
  for (int i = 0; i < view.RowCount(); ++i) {
    const int registro = view.Rows(i).RecordIndex;
    if (rtl::VarToStr(dados.Values(registro, sel)) == "1")
      lista->Add(rtl::VarToStr(dados.Values(registro, resultado.FieldName)));
  }
  return lista;
}

void TF_PesquisaGlobal5Report::AjustaLarguras() {
  const TcxGridDBTableView& view = *cxGrid1DBTableView1;
  const TcxGridDataController& dados = view.DataController();
  for (TcxGridDBColumn* c : view.VisibleColumns()) {
    int largura = base::utf8::Length(c->Caption.empty() ? c->DataBinding.FieldName : c->Caption);
    for (int r = 0; r < dados.RecordCount(); ++r)
      largura = std::max(largura, base::utf8::Length(view.CellText(r, *c)));
    c->Width = largura * kLarguraCaractere + kMargemCelula;
  }
}

void TF_PesquisaGlobal5Report::FormShow(TObject*) {
  if (foco_pesquisa_) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else {
    SetActiveControl(cxGrid1);
  }
  chkInativos->SetChecked(false);
  chkAtivos->SetChecked(true);
  B_LocalizaClick(this);
  // A single row found pressed OK: the run ends before it begins.
  if (ModalResult == mrOk) Hide();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(TObject*, bool&) {
  if (ModalResult != mrOk) LimpaParametros();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(TObject*) {
  const bool filtro_ativo = pnlAtivo->Visible();
  const bool ativos = chkAtivos->Checked();
  const bool inativos = chkInativos->Checked();
  if (filtro_ativo && !ativos && !inativos) {
    MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", mtInformation, {mbOK});
    return;
  }
  if (ComboBox1->ItemIndex() < 0 || ComboBox2->ItemIndex() < 0) return;
  pesquisa::CursorEspera cursor;
  const auto condicao =
      pesquisa::MontaCondicao(ComboBox1->Text(), CaixaEscolhida(),
                              ComboBox2->Text(), Word_Search->Text());
  Query->Close();
  MontaConsulta();
  pesquisa::AplicaCondicao(Query->SQL(), condicao.texto);
  if (filtro_ativo) {
    const std::string& campo = parametrosPesquisa.nomeCampoAtivo;
    Query->SQL().Add(ativos && inativos ? std::string() : " AND " + campo + (ativos ? " = 1 " : " = 0 "));
  }
  Query->ParamByName(pesquisa::kParametro).SetAsString(condicao.valor);
  Query->Open();
  if (Query->RecordCount() == 1) {
    B_OKClick(this);
  } else if (!Query->IsEmpty()) {
    Query->First();
  }
}

void TF_PesquisaGlobal5Report::B_OKClick(TObject*) { ModalResult = mrOk; }

void TF_PesquisaGlobal5Report::B_CancelaClick(TObject*) { ModalResult = mrCancel; }

void TF_PesquisaGlobal5Report::Marca(Marcacao marcacao) {
  if (!Query->Active() || Query->IsEmpty()) return;
  TcxGridDBTableView& view = *cxGrid1DBTableView1;
  data::TField& sel = Query->Fields(0);
  const int atual = view.FocusedRecordIndex();
  for (int i = 0; i < view.RowCount(); ++i) {
    view.SetFocusedRecordIndex(view.Rows(i).RecordIndex);
    const bool marcado = rtl::VarToStr(sel.Value()) == "1";
    const bool marca = marcacao == Marcacao::Todos || (marcacao == Marcacao::Inverte && !marcado);
    Query->Edit();
    sel.SetAsVariant(rtl::Variant(marca ? 1 : 0));
    Query->Post();
  }
  view.SetFocusedRecordIndex(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(TObject*) { Marca(Marcacao::Todos); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(TObject*) { Marca(Marcacao::Nenhum); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(TObject*) { Marca(Marcacao::Inverte); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(TObject*) {
  if (!Query->Active() || Query->IsEmpty()) return;
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    Query->Edit();
    Query->Fields(0).SetAsVariant(rtl::Variant(1));
    Query->Post();
  }
  B_OKClick(this);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas& ACanvas,
                                                                 const TcxGridTableDataCellViewInfo& AViewInfo,
                                                                 bool&) {
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = clWhite;
    ACanvas.Brush.Color = RGB(10, 36, 106);
  } else if (pnlAtivo->Visible() && Sender->DataController().DisplayTexts(AViewInfo.RecordIndex, *grdAtivo) != "1") {
    ACanvas.Font.Color = clRed;
  } else {
    ACanvas.Font.Color = clBlack;
  }
}

}  // namespace orv::framework
