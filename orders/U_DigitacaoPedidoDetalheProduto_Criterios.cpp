// The order-item form's further item data: shipping criteria (through their dialog), the
// invoices of an indirect export (through theirs), the FIFO campaign that prices the item, the
// slaughter destination and the sales order.

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "orders/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/rounding.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace produto;

namespace {

// The criterion dialog of one add, change or delete, released afterwards (also after a failure).
class DialogoCriterio {
 public:
  // The dialog goes into the global pointer and not into a member, because
  // Q_CriterioExpedicaoBeforePost reads the date edits through that global while the dialog posts.
  // Only one such object may exist at a time: a second would overwrite the pointer to the first.
  explicit DialogoCriterio(TComponent* dono) {
    F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = Create<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(
        dono, "F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
  }
  // The global is cleared before the dialog is freed, so that a handler reached during the release
  // finds null and not a dialog half destroyed.
  ~DialogoCriterio() {
    TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao* d = F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
    F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;
    if (d != nullptr) d->Free();
  }
  // Copies are ruled out because they would share the one global dialog: the first copy to go out
  // of scope would free it under the other.
  DialogoCriterio(const DialogoCriterio&) = delete;
  DialogoCriterio& operator=(const DialogoCriterio&) = delete;
  // Valid only while this object lives and the global still holds its dialog.
  TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao& operator*() const {
    return *F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
  }
};

}  // namespace

// ---- the item saved first ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::GravaItemAntes() {
  // Saves the item if it is being edited, so that dependent rows have a stored item to refer to
  // and queries on the database see the current values. An item that is only being viewed is left
  // alone.
  if (!EmEdicao(Item())) return;
  // Grava takes no argument, so the table it is to save is chosen here first.
  MainTable = &Item();
  Grava();
  // Goes back to editing so the user can carry on where the save interrupted; this is skipped if
  // Grava throws.
  Item().Edit();
}

// ---- shipping criteria -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::b_adicionaClick(TObject*) {
  // For a campaign item the criterion is created automatically, so the user may not add one. No
  // return follows the refusal: the code counts on RecusaSim leaving by an exception. The test
  // comes first, so a refused click neither creates the dialog nor saves the item.
  if (Numero(CampoItem("ID_CAMPANHA_FIFO").Value()) != 0)
    RecusaSim("Para a campanha FIFO o critério de Expedição será incluido automaticamente!");
  DialogoCriterio dialogo(this);
  // Has to come before Q_Peso is opened, since that query counts the units of the stored item.
  GravaItemAntes();
  // Tells the check before posting that this is an addition, so it won't subtract a peso_anterior
  // left over from an earlier change.
  situacao_alteracao = 0;
  Q_Peso->Close();
  Q_Peso->ParamByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_Peso->Open();
  // The upper limit for all criteria of the item together, counted in parts when the product is a
  // composition: 10 kits made of 4 of one part and 2 of another give 10 * 4 + 10 * 2 = 60.
  quantidade_pedido = Q_Peso->FieldByName("quantidade").AsFloat();
  (*dialogo).NovoRegistro(*Q_CriterioExpedicao);
  // Rereads the list after the dialog, so the grid shows what is stored.
  AbreCriteriosExpedicao();
}

// Without an open list and a current row there is nothing to change, and the button does nothing.
void TF_DigitacaoPedidoDetalheProduto::b_alteraClick(TObject*) {
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
  if (Q_CriterioExpedicao->FieldByName("AUTOMATICO").AsInteger() == 1)
    RecusaSim("Critério de Expedição incluido automaticamente, não será possível Alterar !");
  DialogoCriterio dialogo(this);
  GravaItemAntes();
  // Keeps the quantity as it was before the dialog can alter it. The check before posting needs
  // it, because the sum it reads from the database still contains the old value.
  peso_anterior = static_cast<int>(rtl::Round(Q_CriterioExpedicao->FieldByName("QUANTIDADE").AsFloat()));
  // Marks a change, which makes the check before posting take peso_anterior out of the stored
  // total.
  situacao_alteracao = 1;
  Q_Peso->Close();
  Q_Peso->ParamByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_Peso->Open();
  quantidade_pedido = Q_Peso->FieldByName("quantidade").AsFloat();
  (*dialogo).AlteraRegistro(*Q_CriterioExpedicao);
}

// Deleting can't exceed the item's quantity, so neither the limit nor situacao_alteracao is set up
// here as for an add or change.
void TF_DigitacaoPedidoDetalheProduto::B_ExcluiClick(TObject*) {
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
  if (Q_CriterioExpedicao->FieldByName("AUTOMATICO").AsInteger() == 1)
    RecusaSim("Critério de Expedição incluido automaticamente, não será possível Excluir !");
  DialogoCriterio dialogo(this);
  // Reopens the list on every way out, also when the deletion throws. It is declared after the
  // dialog and so is destroyed before it: the list is read again while the dialog still exists.
  // The catch is essential, since an exception that leaves a destructor ends the program.
  struct Reabre {
    TF_DigitacaoPedidoDetalheProduto& f;
    ~Reabre() {
      try {
        f.AbreCriteriosExpedicao();
      } catch (...) {
        // The failure that brought us here is the one to report.
      }
    }
  } reabre{*this};
  int retorno = mrNone;
  (*dialogo).ExcluiRegistro(*Q_CriterioExpedicao, true, retorno);
}

// Gives the new row its key and its item before the user types anything. The item's own key must
// already be set. A cancelled insert uses up the sequence number, so gaps between keys are normal.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterInsert(data::TDataSet& DataSet) {
  DataSet.FieldByName("ID_CRITERIO_EXPEDICAO").SetAsFloat(framework::ProximoSequencial("Torva_Ven.SQ_Criterio_Expedicao"));
  DataSet.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
}

// Completes the row just before it is stored: user, dates, kind of criterion. For unit items it
// also checks the total; a refusal stops the post and leaves the row in the dialog for correction.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoBeforePost(data::TDataSet& DataSet) {
  DataSet.FieldByName("usuario_criacao").SetAsString(framework::UsuarioAtual());
  // The date edits exist only while a criterion dialog is open; for a post without one, the dates
  // already in the row stand.
  if (auto* dialogo = F_DigitacaoPedidoDetalheProdutoCriterioExpedicao) {
    auto data = [](TDBDateEdit& e) {
      const rtl::TDateTime d = e.Date();
      // An empty date edit returns 0, which as a date would be 30/12/1899; it is stored as null
      // instead.
      return d == 0 ? rtl::Variant::Null() : rtl::Variant::FromDateTime(d);
    };
    DataSet.FieldByName("data_inicial").SetValue(data(*dialogo->AdrockDBDateTimeEdit1));
    DataSet.FieldByName("data_final").SetValue(data(*dialogo->AdrockDBDateTimeEdit2));
  }
  // The kind is chosen by the radio buttons on the item form, not in the criterion dialog.
  const bool producao = RBDataProducao->Checked();
  const bool validade = RbDataValidade->Checked();
  // A criterion goes either by dates or by lot, so the fields of the other kind are emptied, even
  // if the user filled them in. This must come after the dates were copied from the dialog, or
  // they would be put back.
  if (producao || validade) {
    DataSet.FieldByName("numero_lote").Clear();
  } else {
    DataSet.FieldByName("data_inicial").Clear();
    DataSet.FieldByName("data_final").Clear();
  }
  // Neither button checked means by lot, "L"; AtualizaCriterioExpedicao reads the same letters
  // back.
  DataSet.FieldByName("criterio").SetAsString(producao ? "P" : validade ? "V" : "L");
  // Only unit items have a limit. For weighed ones Q_Peso returns 0, so the comparison below would
  // refuse every positive quantity.
  if (CampoItem("TIPO_UNIDADE_MEDIDA").AsString() != "U") return;
  // Adds up the criteria already in the database, so the row being posted is missing if new and
  // present with its old quantity if changed. With no criteria the sum is null and reads as 0.
  auto q = Consulta({"select /*PRG# 271*/ sum(decode(i.tipo_unidade_medida, 'U', c.quantidade)) quantidade",
                     "  from torva_ven.criterio_expedicao c, torva_ven.item_pedido i",
                     " where i.sequencial_item_pedido = c.sequencial_item_pedido",
                     "   and c.sequencial_item_pedido = :sequencial_item_pedido"});
  q->ParamByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  q->Open();
  double total = q->FieldByName("quantidade").AsFloat();
  // With a limit of 60 and stored criteria of 20 and 30, changing the 30 to 40 gives 50 - 30 + 40
  // = 60, which is accepted; 41 gives 61 and is refused.
  if (situacao_alteracao == 1) total -= peso_anterior;
  total += DataSet.FieldByName("QUANTIDADE").AsFloat();
  if (total > quantidade_pedido)
    Recusa("Quantidade do critério(" + Decimal(total) + ") deve ser menor ou igual a quantidade do Pedido(" +
               Decimal(quantidade_pedido) + ")!!\r\rObs: Aqui é considerado a quantidade da composição do produto.",
           mtWarning);
}

// The first criterion stored fixes the kind for the item, so the radio buttons are locked right
// after the post.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterPost(data::TDataSet&) { AtualizaCriterioExpedicao(); }

// The query is closed first because a new parameter value takes effect only when it is opened
// again.
void TF_DigitacaoPedidoDetalheProduto::AbreCriteriosExpedicao() {
  Q_CriterioExpedicao->Close();
  Q_CriterioExpedicao->ParamByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_CriterioExpedicao->Open();
}

// Keeps all criteria of an item of one kind: the buttons can be changed only while there are none.
// With criteria present, the buttons follow the current row, and "L" leaves both unchecked. With
// none, the user's choice is left as it is.
void TF_DigitacaoPedidoDetalheProduto::AtualizaCriterioExpedicao() {
  const bool sem_criterios = !Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty();
  RBDataProducao->SetEnabled(sem_criterios);
  RbDataValidade->SetEnabled(sem_criterios);
  if (!sem_criterios) {
    const std::string criterio = Q_CriterioExpedicao->FieldByName("CRITERIO").AsString();
    RBDataProducao->SetChecked(criterio == "P");
    RbDataValidade->SetChecked(criterio == "V");
  }
  AjustaColunasCriterio();
}

// By dates, the grid shows every column except QUANTIDADE; by lot, it shows QUANTIDADE alone. A
// column added to the grid is therefore treated as a date column unless it is named here.
void TF_DigitacaoPedidoDetalheProduto::AjustaColunasCriterio(TObject*) {
  const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
    TColumn& c = DBGrid1->Columns()[i];
    c.Visible = c.FieldName == "QUANTIDADE" ? !datas : datas;
  }
}

// ---- indirect export -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::ConfiguraExportacaoIndireta() {
  // Hidden first so that each early return below leaves it hidden; validaQuantidadeExpIndireta
  // takes its visibility as the sign that the item is an indirect export.
  GroupBoxExp->Hide();
  if (Numero(framework::BuscaConfiguracao("utiliza_exportacao")) != 0) {
    TabSheetExport->TabVisible = false;
    return;
  }
  auto q = Consulta({"select /*PRG# 271*/ sub_operacao, venda_exportacao_indireta from torva_ven.categoria_pedido",
                     " where sequencial_categoria_pedido = :sequencial_categoria_pedido"});
  q->ParamByName("sequencial_categoria_pedido").SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q->Open();
  // A category that isn't found gives an empty text here, so it hides the tab like any category
  // that isn't for export.
  if (q->FieldByName("sub_operacao").AsString() != "EXP") {
    TabSheetExport->TabVisible = false;
    return;
  }
  TabSheetExport->TabVisible = true;
  // A direct export gets the tab but not the invoices, and their query isn't opened.
  if (q->FieldByName("venda_exportacao_indireta").AsInteger() != 1) return;
  GroupBoxExp->Show();
  Q_ItemPedidoExportacao->Close();
  Q_ItemPedidoExportacao->ParamByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_ItemPedidoExportacao->Open();
  // A field can be written only while the item is being edited; a viewed item keeps its stored
  // value.
  if (EmEdicao(Item())) CampoItem("MODO_EMBARQUE").SetAsString("B");
  AdrockDBRadioGroup2->SetEnabled(false);
}

// The item is saved first because the new export row refers to it. Reopening afterwards fills the
// joined invoice columns from the database; the parameter still holds the item bound in
// ConfiguraExportacaoIndireta, so that method must have opened the query before.
void TF_DigitacaoPedidoDetalheProduto::btnincluiNEEXPClick(TObject*) {
  GravaItemAntes();
  F_DigitacaoPedidoDetalheProdutoExportacao->NovoRegistro(*Q_ItemPedidoExportacao);
  Q_ItemPedidoExportacao->Close();
  Q_ItemPedidoExportacao->Open();
}

// Differs from adding in that a current row is required; the save comes after this test, so a
// click on an empty list doesn't store the item.
void TF_DigitacaoPedidoDetalheProduto::btnAlteraItemExpClick(TObject*) {
  if (Q_ItemPedidoExportacao->IsEmpty()) return;
  GravaItemAntes();
  F_DigitacaoPedidoDetalheProdutoExportacao->AlteraRegistro(*Q_ItemPedidoExportacao);
  Q_ItemPedidoExportacao->Close();
  Q_ItemPedidoExportacao->Open();
}

void TF_DigitacaoPedidoDetalheProduto::btnexcluiItemExpClick(TObject*) {
  if (Q_ItemPedidoExportacao->IsEmpty()) return;
  GravaItemAntes();
  int retorno = mrNone;
  // The dialog handles the deletion; its result in retorno isn't needed, as the list is reread in
  // either case.
  F_DigitacaoPedidoDetalheProdutoExportacao->ExcluiRegistro(*Q_ItemPedidoExportacao, true, retorno);
  Q_ItemPedidoExportacao->Close();
  Q_ItemPedidoExportacao->Open();
}

// Runs when the dialog starts a new row. The item knows its product only, so the material code is
// looked up from the product; it decides which invoice lines count towards QUANTIDADE when the
// list is read.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoAfterInsert(data::TDataSet& DataSet) {
  DataSet.FieldByName("id_item_pedido_exportacao")
      .SetAsFloat(framework::ProximoSequencial("torva_Ven.sq_item_pedido_exportacao"));
  DataSet.FieldByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  DataSet.FieldByName("codigo_material")
      .SetValue(framework::BuscaCampo("torva_ven.produto", "codigo_material", "codigo_produto", "",
                                      CampoItem("CODIGO_PRODUTO").Value()));
}

// Refuses a row without an export number or with a quantity of zero or less. Missing values are
// caught too: a null number reads as empty text and a null quantity as 0. The dialog may be null,
// in which case the message appears without moving the focus.
void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoBeforePost(data::TDataSet& DataSet) {
  TF_DigitacaoPedidoDetalheProdutoExportacao* dialogo = F_DigitacaoPedidoDetalheProdutoExportacao;
  if (framework::TiraEspacos(DataSet.FieldByName("numero_re").AsString()).empty()) {
    MessageDlg("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!", mtError,
               {mbOK});
    if (dialogo != nullptr) Foca(dialogo->DBEditRE);
    // Abort raises a silent exception: it stops the post without a second message.
    rtl::Abort();
  }
  if (DataSet.FieldByName("quantidade_exportada").AsFloat() <= 0) {
    MessageDlg("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!", mtError, {mbOK});
    if (dialogo != nullptr) Foca(dialogo->DBEditqtd);
    rtl::Abort();
  }
}

namespace {

// "nvl(it.peso_medio_estoque,pr.peso_liquido)" of the stored item; 0 when none.
double PesoMedioGravado(const rtl::Variant& item) {
  auto q = Consulta({"select /*PRG# 271*/ nvl(it.peso_medio_estoque,pr.peso_liquido) peso",
                     "  from torva_ven.item_pedido it, torva_ven.produto pr",
                     " where pr.sequencial_produto = it.sequencial_produto",
                     "   and it.sequencial_item_pedido = :sequencial_item_pedido"});
  q->ParamByName("sequencial_item_pedido").SetValue(item);
  q->Open();
  // Also 0 when neither weight is filled in. The NVL replaces only a null average, so a stored
  // average of 0 comes back as 0 and doesn't fall through to the product's net weight.
  return q->FieldByName("peso").AsFloat();
}

}  // namespace

// Requires the invoices of an indirect export to add up to exactly the item's quantity, and aborts
// otherwise. It applies only while the tab and the invoice group are visible and the order isn't
// closed.
void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta() {
  if (!TabSheetExport->TabVisible || !GroupBoxExp->Visible() || CampoPedido("FECHADO").AsInteger() != 0) return;
  const bool unidades = dbRgTipoUnidadeMedida->Value() == "U";
  double peso = CampoItem("PESO_MEDIO").AsFloat();
  // The average weight may not be in the current row yet; then the stored one or the product's net
  // weight is used.
  if (unidades && peso == 0) peso = PesoMedioGravado(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  // The units of a unit item: as the grid counts them once stored, else as typed.
  const data::TField& unidades_item = CampoItem("QUANTIDADE_ITEM");
  // Exports are compared by weight, so units are converted: 120 units of 2.5 give 300. A weighed
  // item's quantity is taken as it is.
  const double quantidade = !unidades ? CampoItem("QUANTIDADE").AsFloat()
                                      : (unidades_item.IsNull() ? CampoItem("QUANTIDADE").AsFloat()
                                                                : unidades_item.AsFloat()) * peso;
  // Without invoices the sum is null and reads as 0, so an item with a quantity but no invoice is
  // refused as too small.
  auto q = Consulta({"select /*PRG# 271*/ round(sum(ipl.quantidade_exportada),3) exportado",
                     "  from torva_ven.item_pedido_exportacao ipl",
                     " where ipl.sequencial_item_pedido = :sequencial_item_pedido"});
  q->ParamByName("sequencial_item_pedido").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  q->Open();
  const double exportado = q->FieldByName("exportado").AsFloat();
  // Both sides are rounded to three decimals so that the test for exactly zero isn't upset by
  // fractions further down: 7 units of 1.4286 make 10.0002, which counts as 10 and matches an
  // export of 10.
  const double diferenca = exportado - rtl::RoundDecimals(3, quantidade);
  if (diferenca == 0) return;
  MessageDlg(std::string("Atenção! Na aba exportação, a quantidade informada que será exportada está ") +
                 (diferenca > 0 ? "maior" : "menor") +
                 " que a quantidade do item do Pedido! Quantidade exportada:" + Decimal(exportado) +
                 ", Quantidade do pedido:" + Decimal(quantidade) + ".  Por Favor verifique!",
             mtError, {mbOK});
  // The focus is moved before Abort, since nothing after it runs.
  FocaEditAposMensagem();
  rtl::Abort();
}

// Shows on the export tab the quantity the invoices have to cover, worked out the same way as in
// validaQuantidadeExpIndireta; a change to one calculation belongs in the other too.
void TF_DigitacaoPedidoDetalheProduto::PageControl1Change(TObject*) {
  if (dbRgTipoUnidadeMedida->Value() != "U") {
    lblpesoexpr->Caption = "Quilos";
    lblQuantExpt->Caption = CampoItem("QUANTIDADE").AsString();
    return;
  }
  double peso = CampoItem("PESO_MEDIO").AsFloat();
  const std::string tipo = CampoItem("TIPO_UNIDADE_MEDIDA").AsString();
  if ((tipo == "U" || tipo == "UN") && peso == 0) {
    // The weight is about to be read from the stored item, so a new item has to be saved first or
    // no row would be found.
    GravaItemAntes();
    CampoItem("TIPO_UNIDADE_MEDIDA").SetAsString("U");
    peso = PesoMedioGravado(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  }
  lblpesoexpr->Caption = "Unidade";
  const data::TField& unidades_item = CampoItem("QUANTIDADE_ITEM");
  // Prefers QUANTIDADE_ITEM and falls back to the typed quantity only when that is null; a stored
  // 0 counts as 0.
  lblQuantExpt->Caption =
      Decimal((unidades_item.IsNull() ? CampoItem("QUANTIDADE").AsFloat() : unidades_item.AsFloat()) * peso);
}

// ---- FIFO campaign ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick(TObject*) {
  Foca(edtI_CamanhaFIFO);
  // The mask must stay the same as the one in to_date below, or the database would misread the
  // date.
  const std::string emissao = rtl::FormatDateTime("dd/mm/yyyy", CampoPedido("DATA_EMISSAO").AsDateTime());
  // Offers campaigns that contain the product, belong to the order's company and are in force on
  // its issue date. These are the conditions ValidaCampanhaProduto checks afterwards, so keep the
  // two in step. The values are written into the text because the search takes a finished
  // statement without parameters.
  const std::string sql =
      "select /*PRG# 271*/ cf.id_campanha_fifo \"Código\", cf.descricao \"Descrição\","
      " cf.data_vigencia_inicial \"Vigência Inicial\", cf.data_vigencia_final \"Vigência Final\""
      " from torva_ven.campanha_fifo cf"
      " where exists (select 1 from torva_ven.campanha_fifo_item i, torva_ven.produto p"
      " where i.id_campanha_fifo = cf.id_campanha_fifo and p.sequencial_produto = i.sequencial_produto"
      " and p.codigo_produto = " +
      TextoNumero(CampoItem("CODIGO_PRODUTO").AsFloat()) +
      ") and to_date('" + emissao + "', 'dd/mm/yyyy') between cf.data_vigencia_inicial and cf.data_vigencia_final"
      " and cf.codigo_empresa = " + TextoNumero(CampoPedido("CODIGO_EMPRESA").AsFloat()) +
      " order by cf.data_vigencia_inicial desc";
  // The search form is shared, so its caption is put back both after a choice and after a failure.
  framework::TF_PesquisaGlobal5& pesquisa = *framework::F_PesquisaGlobal5;
  pesquisa.Caption = "Pesquisa Campanha FIFO";
  rtl::Variant escolhido;
  try {
    escolhido = Pesquisa(sql, 1, 2, kContendo, framework::pgWordSearch);
  } catch (...) {
    pesquisa.Caption = "Pesquisa";
    throw;
  }
  pesquisa.Caption = "Pesquisa";
  // Null means nothing was chosen; the item keeps its campaign and price.
  if (escolhido.IsNull()) return;
  CampoItem("ID_CAMPANHA_FIFO").SetValue(escolhido);
  // Setting the field from code doesn't trigger the edit's exit event, so the handler is called
  // directly to check the campaign and fetch description and price.
  edtI_CamanhaFIFOExit(edtI_CamanhaFIFO);
}

void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) B_Campanha->Click();
}

// True if the campaign in the item fits the order's company and issue date and contains the given
// product. The code arrives as text and is turned into a number for the bind.
bool TF_DigitacaoPedidoDetalheProduto::ValidaCampanhaProduto(const std::string& codigoProduto) {
  return detalhe::Existe({"select /*PRG# 271*/ 1 from torva_ven.campanha_fifo campanha",
                          " where campanha.id_campanha_fifo = :id_campanha_fifo",
                          "   and campanha.codigo_empresa = :codigo_empresa",
                          "   and :data_emissao between campanha.data_vigencia_inicial and campanha.data_vigencia_final",
                          "   and exists (select 1 from torva_ven.campanha_fifo_item i, torva_ven.produto p",
                          "                where i.id_campanha_fifo = campanha.id_campanha_fifo",
                          "                  and p.sequencial_produto = i.sequencial_produto",
                          "                  and p.codigo_produto = :codigo_produto)"},
                         {{"id_campanha_fifo", CampoItem("ID_CAMPANHA_FIFO").Value()},
                          {"codigo_empresa", CampoPedido("CODIGO_EMPRESA").Value()},
                          {"data_emissao", CampoPedido("DATA_EMISSAO").Value()},
                          {"codigo_produto", rtl::Variant(NumeroTexto(codigoProduto))}});
}

// Checks a filled-in campaign, then takes over its description and price; an empty one only loses
// its description. Abort keeps the user in the field when the campaign is refused.
void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(TObject*) {
  const rtl::Variant campanha = CampoItem("ID_CAMPANHA_FIFO").Value();
  if (Numero(campanha) != 0) {
    const rtl::Variant descricao =
        framework::BuscaCampo("TORVA_VEN.CAMPANHA_FIFO", "DESCRICAO", "ID_CAMPANHA_FIFO", "", campanha);
    if (descricao.IsNull()) {
      // The refusal needs an edit that can take the focus. If it can't, an unknown campaign is
      // passed over and only the availability is refreshed.
      if (edtI_CamanhaFIFO->CanFocus()) {
        MessageDlg("Não foi localizado Campanha. Por favor verifique.", mtWarning, {mbOK});
        CampoItem("DESCRICAO_CAMPANHA").Clear();
        Foca(edtI_CamanhaFIFO);
        rtl::Abort();
      }
    } else {
      // The check covers company, dates and product in one query, so this message appears if any
      // of the three doesn't fit.
      if (!ValidaCampanhaProduto(CampoItem("CODIGO_PRODUTO").AsString())) {
        MessageDlg("Data de vigência da campanha " + Texto(campanha) + " está fora da data de emissão deste pedido!",
                   mtWarning, {mbOK});
        Foca(edtI_CamanhaFIFO);
        rtl::Abort();
      }
      CampoItem("DESCRICAO_CAMPANHA").SetValue(descricao);
      // Comes after the campaign is set and accepted, because the campaign is one of the inputs of
      // the price query.
      CampoItem("VALOR_UNITARIO").SetAsFloat(BuscaPrecoItem());
    }
  } else if (EmEdicao(Item())) {
    CampoItem("DESCRICAO_CAMPANHA").Clear();
  }
  // The sales quota also depends on the campaign, so it is read again whether a campaign was
  // entered or removed.
  if (!CampoItem("CODIGO_PRODUTO").IsNull()) AbreDisponibilidade(sequencial_produto);
}

// ---- slaughter destination -------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(TObject*) {
  // Lists active destinations only; one with a null ATIVO counts as active.
  const rtl::Variant escolhido = Pesquisa(
      "select /*PRG# 271*/ d.id_destino_abate \"Código\", d.descricao \"Descrição\", d.sigla \"Sigla\""
      " from torva_pec.destino_abate d where NVL(ATIVO,1) = 1",
      1, 2, kContendo, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  CampoItem("ID_DESTINO_ABATE").SetValue(escolhido);
  dbedtDestinoAbateExit(dbedtDestinoAbate);
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateKeyDown(TObject*, Word& Key, TShiftState) {
  // The button's state is tested because calling Click from code would run the handler even on a
  // disabled button.
  if (Key == VK_F3 && btnDestinoAbate->Enabled()) btnDestinoAbate->Click();
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit(TObject*) {
  // Leaving the field while merely viewing must not write to the item.
  if (!EmEdicao(Item())) return;
  const rtl::Variant destino = CampoItem("ID_DESTINO_ABATE").Value();
  if (destino.IsNull()) {
    CampoItem("DESCRICAO_DESTINO_ABATE").Clear();
    return;
  }
  // Uses the same active filter as the search, so a typed code can't bring in a destination the
  // list wouldn't offer.
  const rtl::Variant descricao =
      framework::BuscaCampo("torva_pec.destino_abate", "descricao", "id_destino_abate", "NVL(ATIVO,1) = 1 ", destino);
  if (descricao.IsNull()) {
    MessageDlg("Destino Abate não cadastrado ou inativo!", mtWarning, {mbOK});
    // The refused code is removed before Abort, so it can't be saved with the item.
    CampoItem("ID_DESTINO_ABATE").Clear();
    rtl::Abort();
  }
  CampoItem("DESCRICAO_DESTINO_ABATE").SetValue(descricao);
}

// ---- sales order -----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(TObject*) {
  // Offers only sales orders that contain the item's product, identified here by its sequential
  // number and not by its code.
  const rtl::Variant escolhido = Pesquisa(
      "select /*PRG# 271*/ ov.id_ordem_venda \"Código\", ov.descricao \"Descrição\" from torva_ven.ordem_venda ov"
      " where exists (select 1 from torva_ven.ordem_venda_item i where i.id_ordem_venda = ov.id_ordem_venda"
      " and i.sequencial_produto = " +
          TextoNumero(sequencial_produto) + ")",
      1, 2, kContendo, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  CampoItem("ID_ORDEM_VENDA").SetValue(escolhido);
  DBEdit9Exit(DBEdit9);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && b_OrdemVenda->Enabled()) b_OrdemVenda->Click();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit(TObject*) {
  if (!EmEdicao(Item())) return;
  // Unlike the slaughter destination, an unknown sales order isn't refused here: the description
  // simply becomes empty.
  CampoItem("DESC_ORDEM_VENDA")
      .SetValue(framework::BuscaCampo("TORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "",
                                      CampoItem("ID_ORDEM_VENDA").Value()));
}

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(TObject*) {
  // An item with a nonzero EXPEDIDO keeps its sales order and its controls as they are.
  if (CampoItem("EXPEDIDO").AsFloat() != 0) return;
  const bool desativa = DBCheckBox2->Checked();
  DBEdit9->SetEnabled(!desativa);
  DBEdit9->Color = desativa ? clMenu : clWindow;
  DBText9->SetEnabled(!desativa);
  b_OrdemVenda->SetEnabled(!desativa);
  // The controls follow the check box in any state, but the sales order is cleared only during
  // editing, so displaying an item doesn't change it.
  if (desativa && EmEdicao(Item())) {
    CampoItem("ID_ORDEM_VENDA").Clear();
    CampoItem("DESC_ORDEM_VENDA").Clear();
  }
}

}  // namespace orv::orders
