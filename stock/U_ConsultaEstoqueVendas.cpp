/*
 * Drives the stock screen from opening to closing, with one search path shared by the first show,
 * the user, the basis switch and the automatic refresh, which all arrive through B_Localiza. A
 * search writes the warehouse codes to key 1, opens the product query with the screen's filters,
 * then opens the order query that follows the focused product. The chosen basis and the company's
 * sales parameters decide which bands, panels and buttons are visible. Q_ParametroVenda must be
 * open before the layout or the segment filter is worked out, since both read it.
 */
#include "stock/U_ConsultaEstoqueVendas.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "stock/ConsultaEstoque.h"

// Life cycle, search, basis switch, day-production switch, automatic refresh and the
// stock-update job.

namespace orv::stock {

TF_ConsultaEstoqueVendas* F_ConsultaEstoqueVendas = nullptr;

using namespace orv::ui;

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";

}  // namespace

TF_ConsultaEstoqueVendas::TF_ConsultaEstoqueVendas(TComponent* owner) : TF_Consult_Form5(owner) {
  SetName("F_ConsultaEstoqueVendas");
  Caption = "Consulta de Estoque";
  WindowState = wsMaximized;
  Width = 1024;
  Height = 768;
  ClientWidth = 1016;
  ClientHeight = 741;
  // The show steps' failures reach whoever opened the screen (the export's host).
  RaiseShowFailures = true;
  // The builders run before the handler assignments because those dereference the components
  // created here; the header declares them as plain pointers with no initial value.
  MontaDados();
  MontaTela();
  MontaGrades();
  MontaRelatorio();

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  // The button and the menu item share one handler. Code that wants a search calls
  // B_Localiza->Click(), so the base form's part of the search runs as well.
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  Localizar1->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  Memo1->OnChange = [this](TObject* s) { Memo1Change(s); };
  Memo1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Memo1KeyDown(s, k, sh); };
  b_Almoxarifado->OnClick = [this](TObject* s) { b_AlmoxarifadoClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
  cxDataEntrega->OnExit = [this](TObject* s) { cxDataEntregaExit(s); };
  RG_BaseEstoque->OnClick = [this](TObject* s) { RG_BaseEstoqueClick(s); };
  ckbProducao_Disponivel->OnClick = [this](TObject* s) { ckbProducao_DisponivelClick(s); };
  B_LigaTimer->OnClick = [this](TObject* s) { B_LigaTimerClick(s); };
  TimerAtualiacaoAuto->SetOnTimer([this](TObject* s) { TimerAtualiacaoAutoTimer(s); });
  b_AtualizarEstoque->OnClick = [this](TObject* s) { b_AtualizarEstoqueClick(s); };
  DBTVConsulta->OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { DBTVConsultaKeyUp(s, k, sh); };
  DBTVConsulta->Styles.OnGetContentStyle = [this](TcxCustomGridTableView* v, int r, TcxGridDBColumn* c,
                                                  const TcxStyle*& st) { DBTVConsultaStylesGetContentStyle(v, r, c, st); };
  DBTVConsulta->OnCanFocusRecord = [this](TcxCustomGridTableView* v, int r, bool& a) {
    DBTVConsultaCanFocusRecord(v, r, a);
  };
  DBTVConsultaDetalhe->OnCanFocusRecord = [this](TcxCustomGridTableView* v, int r, bool& a) {
    DBTVConsultaDetalheCanFocusRecord(v, r, a);
  };
  B_DetalhePedido->OnClick = [this](TObject* s) { B_DetalhePedidoClick(s); };
  DetalhesPedido1->OnClick = [this](TObject* s) { B_DetalhePedidoClick(s); };
  DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTE->Properties.OnStartClick = [this](TObject* s) {
    DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTEPropertiesStartClick(s);
  };
  B_Imprimir->OnClick = [this](TObject* s) { B_ImprimirClick(s); };
  Imprimir1->OnClick = [this](TObject* s) { B_ImprimirClick(s); };

  // Creation steps (a failure reaches whoever creates the screen).
  l_DescVenda->Caption = "< Todas >";
  // Selects the first row of the campaign list, so the combo has a key before the first search
  // reads it.
  QR_CampanhaFIFO->Close();
  QR_CampanhaFIFO->Open();
  DBLkCB_Campanha->SetKeyValue(QR_CampanhaFIFO->FieldByName("ID_CAMPANHA_FIFO").Value());
}

TF_ConsultaEstoqueVendas::~TF_ConsultaEstoqueVendas() {
  // Clears the global only while it still points here; destroying an older screen must not drop
  // the pointer to a newer one.
  if (F_ConsultaEstoqueVendas == this) F_ConsultaEstoqueVendas = nullptr;
}

// ---- life cycle --------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::FormShow(TObject* Sender) {
  TF_Consult_Form5::FormShow(Sender);
  Exibe();
}

void TF_ConsultaEstoqueVendas::Exibe() {
  // Both queries are closed and reopened because closing hides the screen and it can be shown
  // again; each show must read the current basis and parameters.
  Q_Funcionario->Close();
  Q_Funcionario->Open();
  Q_ParametroVenda->Close();
  Q_ParametroVenda->ParamByName("CODIGO_EMPRESA").SetValue(framework::EmpresaAtual());
  Q_ParametroVenda->Open();
  // The list carries a "Nenhuma" row besides the campaigns, so two rows mean at least one real
  // campaign to choose from.
  Pnl_Campanha->SetVisible(QR_CampanhaFIFO->RecordCount() >= 2);
  const std::string segmentar = Segmentacao();
  const bool regiao = !segmentar.empty() && (segmentar[0] == 'R' || segmentar[0] == 'S');
  Pnl_Regiao->SetVisible(regiao);
  if (regiao) Lbl_Regiao->Caption = segmentar == "R" ? "Região Venda" : "Setor Venda";

  // The user's basis; choosing the quota basis runs its switch (and a search) first.
  const bool cota = Q_Funcionario->FieldByName("BASE_ESTOQUE_COMERCIAL").AsString() == "C";
  RG_BaseEstoque->SetItemIndex(cota ? 1 : 0);
  // Also covers the physical basis, where setting the index may run no click. False leaves
  // Pn_Filtro as it was.
  AplicaLayoutBase(false);

  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(SqlAlmoxarifadoPadrao());
    q->ParamByName("codigo_empresa").SetValue(framework::EmpresaAtual());
    q->Open();
    const rtl::Variant padrao = q->IsEmpty() ? rtl::Variant::Null() : q->FieldByName("almoxarifado_padrao").Value();
    // A company without a default warehouse gets all the warehouses the second statement returns,
    // one code per line because PreencheClausulaAlmoxarifados reads the memo by lines: codes 3 and
    // 7 become "3\r\n7".
    if (!padrao.IsNull() && !padrao.IsEmpty()) {
      Memo1->SetText(q->FieldByName("almoxarifado_padrao").AsString());
    } else {
      q->Close();
      q->SQL().SetText(SqlAlmoxarifadosEmpresa());
      q->ParamByName("codigo_empresa").SetValue(framework::EmpresaAtual());
      q->Open();
      std::string linhas;
      for (q->First(); !q->Eof(); q->Next())
        linhas += (linhas.empty() ? "" : "\r\n") + q->FieldByName("codigo_almoxarifado").AsString();
      Memo1->SetText(linhas);
    }
  }
  // DateOf drops the time, so a server clock of 14:35 gives midnight thirty days on. The date has
  // to be set before the click below, which passes it to both queries.
  cxDataEntrega->SetDate(rtl::DateOf(framework::DataServidor()) + 30);
  B_Localiza->Click();
  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(SqlConfiguracaoEstoque());
    q->Open();
    const bool automatico = !q->IsEmpty() && q->FieldByName("estoque_automatico").AsInteger() == 1;
    const bool on_line = !q->IsEmpty() && q->FieldByName("estoque_on_line").AsInteger() == 1;
    // Runs after the search and needs both the automatic setting and the physical basis. The
    // on-line setting below overrides it and hides the job's labels too.
    b_AtualizarEstoque->SetVisible(automatico && RG_BaseEstoque->ItemIndex() == 0);
    if (on_line) {
      b_AtualizarEstoque->Hide();
      lbl_ultimaAtualizacaoJob->Hide();
      Label1->Hide();
    }
  }
  // Keeps 365 units of height for everything outside the product grid: a client height of 741
  // leaves it 376.
  grdFamiliaGrupo->Height = ClientHeight - 365;
  ConfiguraBandaCampanha();
}

void TF_ConsultaEstoqueVendas::FormClose(TObject*, TCloseAction& Action) {
  // With Q_Consulta closed, a timer tick on the hidden screen returns at once, and the next show
  // finds no old grid state to capture. caHide keeps the object alive for that show.
  Q_Consulta->Close();
  Q_ConsultaDetalhe->Close();
  Action = caHide;
}

void TF_ConsultaEstoqueVendas::FormDestroy(TObject* Sender) {
  // The captured states are released before the base form's own destruction step.
  LayoutConsulta.reset();
  LayoutDetalhe.reset();
  TF_Consult_Form5::FormDestroy(Sender);
}

std::string TF_ConsultaEstoqueVendas::Segmentacao() const {
  // Callers may ask before the parameters are read or for a company without a row; both get an
  // empty text, which means no region or sector filter.
  if (!Q_ParametroVenda->Active() || Q_ParametroVenda->IsEmpty()) return {};
  return framework::TiraEspacos(Q_ParametroVenda->FieldByName("COTA_ESTOQUE_SEGMENTAR").AsString());
}

// Only index 1 is the quota basis; anything else, including no selection, counts as physical, the
// same test AplicaLayoutBase makes.
std::string TF_ConsultaEstoqueVendas::BaseEstoque() const { return RG_BaseEstoque->ItemIndex() == 1 ? "C" : "F"; }

// ---- search ------------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::B_LocalizaClick(TObject* Sender) {
  // If either call raises, the timer line below is not reached, so only a search that succeeded
  // restarts the refresh.
  TF_Consult_Form5::B_LocalizaClick(Sender);
  Localiza();
  // A search of the user's own (or of the show and the basis switch) after the automatic
  // refresh stopped on a failure starts it again.
  if (!timer_em_curso_ && B_LigaTimer->On() && !TimerAtualiacaoAuto->Enabled()) TimerAtualiacaoAuto->SetEnabled(true);
}

void TF_ConsultaEstoqueVendas::Localiza() {
  // Must come before the queries open, since their statements take the warehouses from key 1.
  PreencheClausulaAlmoxarifados();
  const std::string base = BaseEstoque();
  const rtl::TDateTime entrega = cxDataEntrega->Date();
  auto data_entrega = [&](data::TQuery& q) {
    data::TParam& p = q.ParamByName("data_entrega");
    // The type is set before the value so that a cleared parameter is still a date null; a date of
    // 0 stands for an empty field.
    p.DataType = data::ftDate;
    if (entrega == 0) p.Clear();
    else p.SetAsDateTime(entrega);
  };
  const rtl::Variant campanha = DBLkCB_Campanha->KeyValue();
  // No campaign chosen is passed as 0, the id of "Nenhuma".
  const double id_campanha = campanha.IsNull() || campanha.IsEmpty() ? 0 : campanha.AsDouble();
  {
    // Unlinks the order query so that closing and reopening the products does not make it follow
    // each change. Religa links it again when the block ends, also when the product query fails to
    // open.
    Q_ConsultaDetalhe->SetDataSource(nullptr);
    struct Religa {
      TF_ConsultaEstoqueVendas& tela;
      ~Religa() { tela.Q_ConsultaDetalhe->SetDataSource(tela.DS_Consulta); }
    } religa{*this};
    // A search that failed midway leaves its captures behind, as the resets at the end were
    // skipped; they are dropped here. New ones are taken before the queries close, and only from
    // queries with rows, so the first search restores nothing.
    LayoutConsulta.reset();
    LayoutDetalhe.reset();
    if (Q_Consulta->Active() && !Q_Consulta->IsEmpty()) LayoutConsulta = std::make_unique<TcxGridStatus>(*DBTVConsulta);
    if (Q_ConsultaDetalhe->Active() && !Q_ConsultaDetalhe->IsEmpty())
      LayoutDetalhe = std::make_unique<TcxGridStatus>(*DBTVConsultaDetalhe);
    // Closed now, so that linking it again to the product query does not read it once more.
    Q_ConsultaDetalhe->Close();
    Q_Consulta->Close();
    data_entrega(*Q_Consulta);
    Q_Consulta->ParamByName("base_estoque_comercial").SetAsString(base);
    Q_Consulta->ParamByName("id_campanha_fifo").SetAsFloat(id_campanha);
    // Both filters start at 0, meaning all, and at most one is replaced: segment "S" with 12 in
    // NumEdit1 sends sector 12 and region 0.
    Q_Consulta->ParamByName("sequencial_regiao_venda").SetAsFloat(0);
    Q_Consulta->ParamByName("sequencial_setor_venda").SetAsFloat(0);
    const std::string segmentar = Segmentacao();
    if (segmentar == "R") Q_Consulta->ParamByName("sequencial_regiao_venda").SetAsFloat(NumEdit1->Value());
    if (segmentar == "S") Q_Consulta->ParamByName("sequencial_setor_venda").SetAsFloat(NumEdit1->Value());
    Q_Consulta->Open();
  }
  Q_ConsultaDetalhe->Close();
  // The link is back by now and supplies the product's code and id from the focused row, so only
  // the remaining four parameters are set by hand.
  data_entrega(*Q_ConsultaDetalhe);
  Q_ConsultaDetalhe->ParamByName("sequencial_pedido").SetAsFloat(0);
  Q_ConsultaDetalhe->ParamByName("base_estoque_comercial").SetAsString(base);
  Q_ConsultaDetalhe->ParamByName("id_campanha_fifo").SetAsFloat(id_campanha);
  Q_ConsultaDetalhe->Open();
  // Restoring waits until both queries are open, because rows are found again by key value in the
  // new data.
  if (LayoutConsulta) LayoutConsulta->Restore(*DBTVConsulta);
  if (LayoutDetalhe) LayoutDetalhe->Restore(*DBTVConsultaDetalhe);
  LayoutConsulta.reset();
  LayoutDetalhe.reset();
  DBTVConsulta->ViewData().Expand(true);
}

void TF_ConsultaEstoqueVendas::PreencheClausulaAlmoxarifados() {
  framework::ApagaClausulaIn(1);
  if (framework::TiraEspacos(Memo1->Text()).empty()) {
    framework::GravaClausulaIn(1, rtl::Variant(0));
    return;
  }
  for (int i = 0; i < Memo1->Lines.Count(); ++i) {
    const std::string linha = framework::TiraEspacos(Memo1->Lines[i]);
    if (linha.empty()) continue;
    const double codigo = rtl::StrToFloat(linha);  // not a number: the search fails with it
    // Finds codes written earlier in this same loop, so a repeated code is stored once.
    if (!framework::BuscaCampo("torva.clausula_in", "numero", "numero", "chave = 1", rtl::Variant(codigo)).IsNull())
      continue;
    if (framework::BuscaCampo("torva_mat.almoxarifado", "codigo_almoxarifado", "codigo_almoxarifado", "",
                              rtl::Variant(codigo))
            .IsNull())
      continue;
    framework::GravaClausulaIn(1, rtl::Variant(codigo));
  }
}

// ---- basis and layout --------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::AplicaLayoutBase(bool filtro) {
  TcxGridDBBandedTableView& tv = *DBTVConsulta;
  const bool fisico = RG_BaseEstoque->ItemIndex() != 1;
  // Bands 1, 2, 4 and 6 belong to the physical basis and 7 to 10 to the quota basis. Band 3 is
  // hidden here for the quota basis but not turned on for the physical one.
  for (int b : {1, 2, 4}) tv.Bands(b).Visible = fisico;
  if (!fisico) tv.Bands(3).Visible = false;
  tv.Bands(5).Visible = false;
  tv.Bands(6).Visible = fisico;
  for (int b : {7, 8, 9, 10}) tv.Bands(b).Visible = !fisico;
  // In the physical basis this band follows the automatic-cut parameter; an unopened or empty
  // parameter query counts as off.
  if (fisico)
    DBTVConsultaDetalhe->Bands(3).Visible =
        Q_ParametroVenda->Active() && !Q_ParametroVenda->IsEmpty() &&
        Q_ParametroVenda->FieldByName("CORTE_AUTOMATICO_PEDIDO").AsInteger() == 1;
  // Printing is offered for the physical basis alone, as the report's statement reads physical
  // balances.
  B_Imprimir->SetVisible(fisico);
  ToolButton3->SetVisible(fisico);
  Imprimir1->Visible = fisico;
  PnlDataEntrega->SetVisible(fisico);
  DBTVConsultaDetalheUSUARIO_DIGITACAO->Visible = !fisico;
  // The filter panel would be empty without the campaign or region panel, so it needs one of them
  // as well as the quota basis.
  if (filtro) Pn_Filtro->SetVisible(!fisico && (Pnl_Campanha->Visible() || Pnl_Regiao->Visible()));
}

void TF_ConsultaEstoqueVendas::RG_BaseEstoqueClick(TObject*) {
  // The layout changes first, then the choice is stored, then the search runs with the new basis.
  // If storing fails, the exception skips the search and the grid keeps its old rows.
  AplicaLayoutBase(true);
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(SqlGravaBaseEstoque());
  q->ParamByName("base_estoque_comercial").SetAsString(BaseEstoque());
  q->ExecSQL();
  B_Localiza->Click();
}

void TF_ConsultaEstoqueVendas::ckbProducao_DisponivelClick(TObject*) {
  TcxGridDBBandedTableView& tv = *DBTVConsulta;
  // Bands 5 and 6 are alternatives in the physical basis, one shown for each state of the check
  // box; the quota basis shows neither. No new search is needed, as only visibility changes.
  if (RG_BaseEstoque->ItemIndex() == 1) {
    tv.Bands(5).Visible = tv.Bands(6).Visible = false;
    return;
  }
  tv.Bands(5).Visible = ckbProducao_Disponivel->Checked();
  tv.Bands(6).Visible = !ckbProducao_Disponivel->Checked();
}

void TF_ConsultaEstoqueVendas::ConfiguraBandaCampanha() {
  TcxGridDBBandedTableView& tv = *DBTVConsulta;
  // Hides by caption first, so the band stays hidden when the campaign query below returns no row.
  for (int b = 0; b < tv.BandCount(); ++b)
    if (tv.Bands(b).Caption == "Campanha Venda") tv.Bands(b).Visible = false;
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(SqlExisteCampanha());
  q->Open();
  if (!q->IsEmpty()) tv.Bands(8).Visible = true;
}

// ---- automatic refresh -------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::B_LigaTimerClick(TObject*) {
  // The switch holds the user's wish and the timer the actual state. A failed refresh turns off
  // the timer alone, and B_LocalizaClick uses that difference to start it again.
  const bool liga = B_LigaTimer->On();
  TimerAtualiacaoAuto->SetEnabled(liga);
  lblAtualizacaoAutomatica->Caption = liga ? "Ativada de 1 em 1 minuto" : "Desativada";
  lblAtualizacaoAutomatica->Font.Color = liga ? clGreen : clRed;
}

void TF_ConsultaEstoqueVendas::TimerAtualiacaoAutoTimer(TObject*) {
  // Skips a tick that arrives while a refresh is still running, for example from a message loop
  // opened during the search, and does nothing until a search has returned rows.
  if (timer_em_curso_ || !Q_Consulta->Active() || Q_Consulta->IsEmpty()) return;
  timer_em_curso_ = true;
  try {
    B_Localiza->Click();
  } catch (...) {
    // A failing search is not run again every 45 s: the refresh waits for the user's search.
    TimerAtualiacaoAuto->SetEnabled(false);
    // The flag must be cleared on this path too, or later ticks would all return at the guard. The
    // rethrow lets the failure be reported.
    timer_em_curso_ = false;
    throw;
  }
  timer_em_curso_ = false;
}

// ---- stock-update job --------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::b_AtualizarEstoqueClick(TObject*) {
  if (MessageDlg("Deseja executar o processo de atualização do estoque?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  bool ok = true;
  try {
    Q_AtualizaEstoque->ExecSQL();
  } catch (const std::exception&) {
    // A missing job and a failing run are failures too (the block raises them).
    ok = false;
  }
  if (ok) Application().MessageBox("Procedimento de atualização do Estoque concluído.", kAdvertencia, MB_ICONINFORMATION);
  else Application().MessageBox("Ocorreu algum erro na atualização do Estoque.", kAdvertencia, MB_ICONERROR);
  // Read again after success and failure alike, since a failed run may still have changed the
  // job's record. The grids keep their rows until the next search.
  lbl_ultimaAtualizacaoJob->Caption = UltimaAtualizacaoEstoque(*this);
}

std::string UltimaAtualizacaoEstoque(TF_ConsultaEstoqueVendas&) {
  try {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(SqlUltimaAtualizacao());
    q->Open();
    // A missing job and a job with no last date both give an empty text.
    if (q->IsEmpty() || q->FieldByName("last_date").IsNull()) return {};
    // In this format nn is the minutes; mm is the month.
    return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", q->FieldByName("last_date").AsDateTime());
  } catch (const std::exception&) {
    // A failed reading leaves the label blank instead of interrupting the screen with an error.
    return {};
  }
}

}  // namespace orv::stock
