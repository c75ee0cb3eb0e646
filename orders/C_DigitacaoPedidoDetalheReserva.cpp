#include "orders/C_DigitacaoPedidoDetalheReserva.h"

#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/ui/keys.h"

// The reservation dialogs' shared frame: the selection grid with its tick column, the search
// by number, ticking all or none.

namespace orv::orders {

using namespace orv::ui;
using namespace produto;

const char* const kCaixasLivres =
    "  FROM TORVA_PCP.LOTE_ENTRADA L\n"
    "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
    "  JOIN TORVA_PCP.PALLET PA ON PA.ID_PALLET = L.ID_PALLET\n"
    "  JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E\n"
    "    ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO)\n"
    "  JOIN TORVA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA\n"
    "  JOIN TORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO\n"
    "  LEFT JOIN TORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
    " WHERE L.SEQUENCIAL_PRODUTO = :sequencial_produto\n"
    "   AND NVL(PR.PRINCIPAL, 1) = 1\n"
    "   AND L.EXPEDIDO = 0 AND L.CANCELADO = 0\n"
    "   AND NVL(L.DATA_IMPRESSAO, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) <= SYSDATE - NVL(PR.TEMPO_INCUBACAO, 0) / 24\n"
    "   AND PA.SITUACAO IN ('C', 'I')\n"
    "   AND NVL(C.NAO_DISPONIVEL_VENDA, 0) = 0\n"
    "   AND C.ID_CAMARA <> NVL(PAR.ID_CAMARA_SEPARACAO, -1)\n"
    "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.LOTE_SEPARACAO_OCORRENCIA O\n"
    "                    WHERE O.ID_PALLET = L.ID_PALLET AND O.DATA_ESTORNO IS NULL)\n"
    "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = L.ID_PALLET)\n"
    "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)\n";

namespace {

// The rows as the grid shows them: by production date, then address (then key, so that the
// order is stable).
const char* const kOrdem = " ORDER BY DATA_PRODUCAO, ENDERECO_DESCRICAO, ";

}  // namespace

TF_DigitacaoPedidoDetalheReserva::TF_DigitacaoPedidoDetalheReserva(TComponent* owner, const std::string& selecao,
                                                                   std::string filtro, std::string chave,
                                                                   const char* botao)
    : TF_DetailGrid5(owner), filtro_(std::move(filtro)), chave_(std::move(chave)) {
  B_Grava->Caption = "&Reservar";
  B_Novo->Hide();
  Q_Selecao = framework::CriaConsulta(this, "Q_Selecao", selecao + kOrdem + chave_);
  Q_Selecao->SetCachedUpdates(true);
  Upd_Selecao = Create<data::TUpdateSQL>(this, "Upd_Selecao");
  for (rtl::TStringList* s : {&Upd_Selecao->InsertSQL, &Upd_Selecao->ModifySQL, &Upd_Selecao->DeleteSQL})
    s->SetText("/* the ticks stay in the dialog */");
  Q_Selecao->SetUpdateObject(Upd_Selecao);
  DS_Selecao = Create<data::TDataSource>(this, "DS_Selecao");
  DS_Selecao->SetDataSet(Q_Selecao);
  SQL_Original = selecao;

  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Panel1->Height = 30;
  Word_Search = Create<TEdit>(this, "Word_Search", Panel1);
  B_Pesquisa = Create<TSpeedButton>(this, "B_Pesquisa", Panel1);
  B_Pesquisa->Caption = botao;
  b_SelecionarTodos = Create<TSpeedButton>(this, "b_SelecionarTodos", Panel1);
  b_SelecionarTodos->Hint = "Selecionar Todos";
  b_DesmarcarTodos = Create<TSpeedButton>(this, "b_DesmarcarTodos", Panel1);
  b_DesmarcarTodos->Hint = "Desmarcar Todos";
  cxGridSelecao = Create<TcxGrid>(this, "cxGridSelecao", this);
  cxGridSelecao->Align = alClient;
  cxGridSelecaoDBTV = cxGridSelecao->CreateView<TcxGridDBTableView>("cxGridSelecaoDBTV");
  cxGridSelecaoDBTV->DataController().SetDataSource(DS_Selecao);
  cxGridSelecaoDBTV->DataController().KeyFieldNames = chave_;
  cxGridSelecaoDBTV->OptionsData = {true, false, false};
  TcxGridDBColumn* marca = Coluna("SELECIONADO", "", true);
  marca->Properties.Kind = ekCheckBox;
  marca->Properties.ValueChecked = rtl::Variant(1);
  marca->Properties.ValueUnchecked = rtl::Variant(0);
  marca->Properties.ImmediatePost = true;
  cxGridSelecao->AddLevel(cxGridSelecaoDBTV, "cxGridSelecaoLevel1");

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  B_Pesquisa->OnClick = [this](TObject* s) { B_PesquisaClick(s); };
  Word_Search->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  b_SelecionarTodos->OnClick = [this](TObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](TObject* s) { b_DesmarcarTodosClick(s); };
}

TcxGridDBColumn* TF_DigitacaoPedidoDetalheReserva::Coluna(const char* campo, const char* titulo, bool editavel) {
  TcxGridDBColumn* c = cxGridSelecaoDBTV->CreateColumn(std::string("cxGridSelecaoDBTV") + campo);
  c->Caption = titulo;
  c->DataBinding.FieldName = campo;
  c->Options.Editing = editavel;
  return c;
}

TF_DigitacaoPedidoDetalheProduto& TF_DigitacaoPedidoDetalheReserva::Item() const {
  if (auto* item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto*>(Owner())) return *item;
  if (F_DigitacaoPedidoDetalheProduto != nullptr) return *F_DigitacaoPedidoDetalheProduto;
  throw rtl::Exception("TF_DigitacaoPedidoDetalheReserva: there is no order-item form");
}

// SQL_Original is the selection as designed without the grid's order, which each search adds
// after its filter; the constructor keeps it.
void TF_DigitacaoPedidoDetalheReserva::FormCreate(TObject* Sender) { TF_DetailGrid5::FormCreate(Sender); }

void TF_DigitacaoPedidoDetalheReserva::B_PesquisaClick(TObject*) {
  Q_Selecao->Close();
  Q_Selecao->SQL().Clear();
  Q_Selecao->SQL().Add(SQL_Original);
  const std::string texto = framework::TiraEspacos(Word_Search->Text());
  if (!texto.empty()) Q_Selecao->SQL().Add(filtro_ + " :FILTRO");
  Q_Selecao->SQL().Add(kOrdem + chave_);
  if (!texto.empty()) Q_Selecao->ParamByName("FILTRO").SetAsString("%" + texto + "%");
  Q_Selecao->ParamByName("sequencial_produto").SetValue(Item().CampoItem("SEQUENCIAL_PRODUTO").Value());
  Q_Selecao->Open();
}

void TF_DigitacaoPedidoDetalheReserva::Word_SearchKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) B_Pesquisa->Click();
}

void TF_DigitacaoPedidoDetalheReserva::FormKeyPress(TObject*, char32_t&) {}

void TF_DigitacaoPedidoDetalheReserva::b_SelecionarTodosClick(TObject*) { MarcaTodos(1); }
void TF_DigitacaoPedidoDetalheReserva::b_DesmarcarTodosClick(TObject*) { MarcaTodos(0); }

void TF_DigitacaoPedidoDetalheReserva::MarcaTodos(int marca) {
  if (!Q_Selecao->Active()) return;
  cxGridSelecaoDBTV->ViewData().Expand(true);
  TcxGridDataController& dados = cxGridSelecaoDBTV->DataController();
  std::vector<rtl::Variant> chaves;
  for (int r = 0; r < cxGridSelecaoDBTV->RowCount(); ++r) {
    const TcxGridRowInfo linha = cxGridSelecaoDBTV->Rows(r);
    if (!linha.IsGroupRow) chaves.push_back(dados.Values(linha.RecordIndex, chave_));
  }
  for (const rtl::Variant& chave : chaves) {
    if (!Q_Selecao->Locate(chave_, chave)) continue;
    Q_Selecao->Edit();
    Q_Selecao->FieldByName("SELECIONADO").SetAsInteger(marca);
    Q_Selecao->Post();
  }
}

void TF_DigitacaoPedidoDetalheReserva::PercorreMarcados(const std::function<bool()>& visita) {
  Q_Selecao->CheckBrowseMode();
  for (Q_Selecao->First(); !Q_Selecao->Eof(); Q_Selecao->Next()) {
    if (Q_Selecao->FieldByName("SELECIONADO").AsInteger() != 1) continue;
    if (!visita()) break;
  }
}

}  // namespace orv::orders
