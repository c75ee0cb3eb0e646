/*
 * Edits one price release, either as a new record or as a change to the one the list stands on.
 * Codes typed, picked in a search or handed over by the order pass through the same field exits,
 * which turn them into internal keys and descriptions, warn and abort on unknown ones, and then
 * look up proposals and the table price. Work goes from representative and client to table,
 * condition, product and price, because later lookups read the keys that earlier exits stored. The
 * exits write only into the dataset in edit; posting happens elsewhere. Two flags steer the
 * events: preenchendo_ mutes exits caused by focus changes, Ativo lets the check boxes act.
 */
#include "release/U_LiberacaoPrecoDetalhe.h"

#include <utility>

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "release/ConsultasLiberacao.h"
#include "release/U_LiberacaoPreco.h"

namespace orv::release {

// The constructor does not set this pointer; the destructor clears it only if it still points at
// the form being destroyed.
TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe = nullptr;

using namespace orv::ui;

namespace {

constexpr Word kF3 = 114;

// Runs while the base class is being constructed, so it relies on the owner alone. An owner that
// is no entry grid gives null here rather than an error; Lista() is what throws later.
data::TDataSource* FonteDaLista(TComponent* owner) {
  auto* lista = dynamic_cast<framework::TF_EntryGrid5*>(owner);
  return lista != nullptr ? lista->DS_MainTable : nullptr;
}

// Whether the list's company keeps price tables of its own.
bool TabelaPorEmpresa(const TF_LiberacaoPreco& lista) {
  // The order of the tests matters: the field is read only once the query is known to be open with
  // a row. Without parameters the answer is false, and tables are searched without a company
  // filter.
  const data::TQuery& p = *lista.Q_Parametros;
  return p.Active() && !p.IsEmpty() && Numero(p.FieldByName("TABELA_PRECO_DESCENTRALIZADA")) == 1;
}

// These two only show the box. A caller that must stop the user calls rtl::Abort() itself, as the
// code exits do; DBEdit4Exit warns and carries on.
void Aviso(const char* texto) { MessageDlg(texto, mtWarning, {mbOK}); }
void Erro(const char* texto) { MessageDlg(texto, mtError, {mbOK}); }

const char* const kClienteInativo =
    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kAgenteInativo =
    "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";

}  // namespace

// The list must be the owner: its data source goes to the base class, and Lista() later finds
// parameters and permissions through the same owner.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(TComponent* owner)
    : TCF_LiberacaoPrecoDetalhe(owner, FonteDaLista(owner)) {
  SetName("F_LiberacaoPrecoDetalhe");
  // Prepared once and reused by IdEntidade, which binds a new code for each lookup.
  Q_Entidade = framework::CriaConsulta(
      this, "Q_Entidade", "SELECT /*PRG#295*/ ID_ENTIDADE FROM TORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  // The preenchendo_ test sits in the event wrapper and not in the exit method, so the hand-over
  // and the searches can still call the exits directly while focus events are muted.
  DBEdit3->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit3Exit(s);
  };
  DBEdit1->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit1Exit(s);
  };
  DBEdit5->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit5Exit(s);
  };
  DBEdit6->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit6Exit(s);
  };
  DBEdit2->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit2Exit(s);
  };
  DBEdit9->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit9Exit(s);
  };
  DBEdit4->OnExit = [this](TObject* s) {
    if (!preenchendo_) DBEdit4Exit(s);
  };
  AdrockDBDateTimeEdit1->OnExit = [this](TObject* s) {
    if (!preenchendo_) AdrockDBDateTimeEdit1Exit(s);
  };
  DBEdit3->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit3KeyDown(s, k, sh); };
  DBEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  DBEdit5->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit5KeyDown(s, k, sh); };
  DBEdit6->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit6KeyDown(s, k, sh); };
  DBEdit2->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  AdrockDBCheckBox1->OnClick = [this](TObject* s) { AdrockDBCheckBox1Click(s); };
  cxDBCheckBox1->OnClick = [this](TObject* s) { cxDBCheckBox1Click(s); };
}

// Another form may already have taken the global pointer, so it is reset only when it names this
// instance.
TF_LiberacaoPrecoDetalhe::~TF_LiberacaoPrecoDetalhe() {
  if (F_LiberacaoPrecoDetalhe == this) F_LiberacaoPrecoDetalhe = nullptr;
}

// Throws for a wrong owner instead of returning null, so callers use the reference without a test.
TF_LiberacaoPreco& TF_LiberacaoPrecoDetalhe::Lista() const {
  auto* lista = dynamic_cast<TF_LiberacaoPreco*>(Owner());
  if (lista == nullptr) throw rtl::Exception("TF_LiberacaoPrecoDetalhe: the form belongs to no release list");
  return *lista;
}

// The form's own dataset wins when it has one; otherwise the list's MainTable is edited directly.
// Field access goes through here so that exits and fills write to the same record.
data::TQuery& TF_LiberacaoPrecoDetalhe::Liberacao() const { return MainTable ? *MainTable : *Lista().MainTable; }

data::TField& TF_LiberacaoPrecoDetalhe::Campo(const char* nome) const { return Liberacao().FieldByName(nome); }

bool TF_LiberacaoPrecoDetalhe::EmEdicao() const {
  return Liberacao().State() == data::dsInsert || Liberacao().State() == data::dsEdit;
}

// ---- show and close ----------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::FormShow(TObject* Sender) {
  // The show's own changes (closing fields, panels) move the focus: no user's exit runs.
  const bool antes = std::exchange(preenchendo_, true);
  // Restores the flag however the function ends, including by an exception. It puts back the
  // earlier value and not false, because PreencheLiberacaoPedido nests the same guard inside this
  // one and must not unmute the exits halfway through the show.
  struct Fim {
    bool& flag;
    bool antes;
    ~Fim() { flag = antes; }
  } fim{preenchendo_, antes};
  TF_DetailGrid5::FormShow(Sender);
  // A change locks the identifying fields and an insert opens them. DBEdit4 is not in the list
  // below, so the released price stays editable in both cases.
  const bool alterando = Liberacao().State() == data::dsEdit;
  // A hand-over disabled these; every show starts from the state of the release.
  for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9,
                                                               AdrockDBDateTimeEdit1}) {
    // Also undoes the read-only state that AtivaCondicaoPagamento may have left on DBEdit6 for the
    // previous release's table.
    edit->ReadOnly = alterando;
    edit->SetEnabled(true);
    edit->Color = clWindow;
  }
  // Read-only edits are not enough: Pesquisa writes straight into the dataset field, so the search
  // buttons have to be closed too while a release is being changed.
  for (TSpeedButton* botao : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
    botao->SetEnabled(!alterando);
  // From here the check boxes react to clicks. Their initial state is applied explicitly by the
  // next two calls.
  Ativo = true;
  AtivaEdicaoComissao(*AdrockDBCheckBox1, *DBEdit7, "COMISSAO", true);
  AtivaEdicaoComissao(*cxDBCheckBox1, *DBEdit8, "PRECO_CUSTO_LIBERADO", true);
  // Normalises the stored flag, null becoming 0, and drops the minimum weight when the flag is not
  // 1. It acts only in insert or edit.
  DefineVariacaoUnidadeVendida(Numero(Campo("VARIACAO_UNIDADE_VENDIDA")) == 1);
  // Has to follow the resets above, because the hand-over closes again some of the fields they
  // opened.
  if (!vLiberacaoTelaPedido.empty()) PreencheLiberacaoPedido();
  // Evaluated after the hand-over, which sets or clears the item number. A release tied to an
  // order item is view-only when opened from the visible list, but stays editable when the order
  // form drives the list hidden.
  const bool consulta = Lista().Visible() && !Campo("SEQUENCIAL_ITEM_PEDIDO").IsNull();
  for (TPanel* painel : {Panel1, Panel2, Panel3}) painel->SetEnabled(!consulta);
  // A hand-over has disabled DBEdit3, hence the CanFocus test before the focus is moved.
  if (DBEdit3->Showing() && DBEdit3->CanFocus()) DBEdit3->SetFocus();
}

void TF_LiberacaoPrecoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // caNone means the base class kept the form open, so the check boxes must go on working.
  if (Action != caNone) Ativo = false;
}

// Shared by the commission and cost price boxes. Ticked, it opens the amount field; unticked, it
// greys the field and resets a non-zero amount, so no hidden value is saved with the box off.
void TF_LiberacaoPrecoDetalhe::AtivaEdicaoComissao(TDBCheckBox& marca, TDBEdit& edit, const char* campo, bool foca) {
  if (marca.Checked()) {
    edit.SetEnabled(true);
    edit.Color = clWindow;
    if (foca && edit.Showing() && edit.CanFocus()) edit.SetFocus();
    return;
  }
  edit.SetEnabled(false);
  edit.Color = clBtnFace;
  // Null already means none: writing 0 over it would make an untouched release look changed.
  if (EmEdicao() && Numero(Campo(campo)) != 0) Campo(campo).SetAsFloat(0);
}

// The Ativo test keeps clicks raised while the form is closed from writing into the release.
void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(TObject*) {
  if (Ativo) AtivaEdicaoComissao(*AdrockDBCheckBox1, *DBEdit7, "COMISSAO", true);
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(TObject*) {
  if (Ativo) AtivaEdicaoComissao(*cxDBCheckBox1, *DBEdit8, "PRECO_CUSTO_LIBERADO", true);
}

// ---- the order item's hand-over ----------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::PreencheLiberacaoPedido() {
  // Only the first hand-over record is read, and it is copied so that the fill does not depend on
  // the vector staying unchanged.
  const TLiberacaoTelaPedido r = vLiberacaoTelaPedido.front();
  // The fill runs the exits itself; closing the fields it filled (the focus leaving them) is no
  // user's exit, whose proposals would overwrite what the order gave.
  const bool antes = std::exchange(preenchendo_, true);
  struct Fim {
    bool& flag;
    bool antes;
    ~Fim() { flag = antes; }
  } fim{preenchendo_, antes};
  // An existing release takes just the new price from the order; its parties, table, condition and
  // product remain as stored.
  if (Liberacao().State() == data::dsEdit) {
    Campo("Preço Liberado").SetAsFloat(r.PRECO_LIBERADO);
  } else if (Liberacao().State() == data::dsInsert) {
    // A failed exit has shown its box and stops the fill; the form still opens with what the
    // order fixes closed, and only the user's save (with its checks) writes.
    try {
      // Only the silent abort of a refused exit is swallowed, and values written before it stay in
      // the record. Other exceptions, such as database errors, leave the function after the flag
      // has been restored.
      PreencheNovaLiberacao(r);
    } catch (const rtl::EAbort&) {
    }
    // Blocks starting another new release from the button or the menu while this one carries the
    // order's data.
    B_Novo->SetEnabled(false);
    Novo1->Enabled = false;
  }
  // Closed even if the fill stopped early, since these values belong to the order. The next
  // FormShow enables them again.
  for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9,
                                                               AdrockDBDateTimeEdit1}) {
    edit->SetEnabled(false);
    edit->Color = clBtnFace;
  }
  DBEdit4->SetEnabled(false);
  DBChk_VendaLiberada->SetEnabled(false);
  // The released price and the sale flag end up enabled, in contrast to the fields closed above.
  Label6->SetEnabled(true);
  DBEdit4->SetEnabled(true);
  DBChk_VendaLiberada->SetEnabled(true);
  // With the buttons disabled F3 is blocked as well, because CliqueF3 tests the button.
  for (TSpeedButton* botao : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
    botao->SetEnabled(false);
}

// Needs a release in insert state. Each code is written first and its exit called next, since the
// exit derives the key and description from the code. An abort in one exit skips all later
// assignments.
void TF_LiberacaoPrecoDetalhe::PreencheNovaLiberacao(const TLiberacaoTelaPedido& r) {
  Campo("CODIGO_EMPRESA").SetAsFloat(r.CODIGO_EMPRESA);
  Campo("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(r.CODIGO_REPRESENTANTE);
  DBEdit3Exit(DBEdit3);
  // With both parties present, this client's exit proposes a table and a condition; the order's
  // own table is written over the proposal right after.
  Campo("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(r.CODIGO_CLIENTE);
  DBEdit1Exit(DBEdit1);
  Campo("Número Tabela").SetAsFloat(r.NUMERO_TABELA);
  // Besides the table key, this sets DBEdit6->ReadOnly from the table's TIPO_PRECO, which the
  // condition step below relies on.
  DBEdit5Exit(DBEdit5);
  Campo("CODIGO_PRODUTO").SetAsFloat(r.CODIGO_PRODUTO);
  DBEdit2Exit(DBEdit2);
  Campo("Preço Anterior").SetAsFloat(r.PRECO_ANTERIOR);
  Campo("Preço Liberado").SetAsFloat(r.PRECO_LIBERADO);
  Campo("Data").SetAsDateTime(r.DATA);
  Campo("COMISSAO").SetAsFloat(r.COMISSAO);
  Campo("ALTERA_COMISSAO").SetAsFloat(r.ALTERA_COMISSAO);
  Campo("PRECO_CUSTO_ANTERIOR").SetAsFloat(r.PRECO_CUSTO_ANTERIOR);
  Campo("PRECO_CUSTO_LIBERADO").SetAsFloat(r.PRECO_CUSTO_LIBERADO);
  Campo("ALTERA_PRECO_CUSTO").SetAsFloat(r.ALTERA_PRECO_CUSTO);
  Campo("VENDA_LIBERADA").SetAsFloat(r.VENDA_LIBERADA);
  Campo("LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(r.LIBERADO_PRECO_FORA_ALCADA);
  // No item (0) is a release of no item.
  if (r.SEQUENCIAL_ITEM_PEDIDO != 0) Campo("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(r.SEQUENCIAL_ITEM_PEDIDO);
  else Campo("SEQUENCIAL_ITEM_PEDIDO").Clear();
  // A table of type "UN" takes no condition: its exit has cleared the three condition fields, and
  // they must stay empty.
  if (!DBEdit6->ReadOnly) {
    Campo("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(r.SEQUENCIAL_CONDICAO_PAGAMENTO);
    Campo("CODIGO_CONDICAO_PAGAMENTO").SetAsString(r.CODIGO_CONDICAO_PAGAMENTO);
    // Finds the key again from the code. For code "0" it does no lookup, so the key given by the
    // order is the one validated.
    DBEdit6Exit(DBEdit6);
  }
  // Looks up the table price now that table, product and condition are known. A price found
  // replaces the previous price, previous cost price and sale flag written above; without one the
  // order's values stay.
  AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
  // Weight can be part of the price search, so the lookup is repeated once it is set.
  Campo("PESO_MINIMO_LIBERACAO").SetAsFloat(r.PESO_MINIMO_LIBERACAO);
  DBEdit9Exit(DBEdit9);
  // Comes last because it compares the previous price with the released one, and the lookups above
  // can still change the former.
  DBEdit4Exit(DBEdit4);
}

// ---- field exits -------------------------------------------------------------------------------

rtl::Variant TF_LiberacaoPrecoDetalhe::IdEntidade(double codigo) {
  // Closed before the parameter changes so that Open runs the query for the new code. An unknown
  // code returns Null, which the callers report as not registered.
  Q_Entidade->Close();
  Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetAsFloat(codigo);
  Q_Entidade->Open();
  return Q_Entidade->IsEmpty() ? rtl::Variant::Null() : rtl::Variant(Q_Entidade->FieldByName("ID_ENTIDADE").Value());
}

// Goes from entity code to entity id to representative key, and writes the key and name only after
// the existence and activity checks pass. A null or zero code skips the lookup but still reaches
// the proposals.
void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(TObject*) {
  const data::TField& codigo = Campo("CODIGO_ENTIDADE_REPRESENTANTE");
  if (!codigo.IsNull() && codigo.AsFloat() != 0 && framework::RegistroAlterado(&Liberacao())) {
    const rtl::Variant id = IdEntidade(codigo.AsFloat());
    // Without an entity there is nothing to search, so a missing entity and an entity that is no
    // representative end in the same warning.
    const rtl::Variant representante =
        id.IsNull() ? rtl::Variant::Null()
                    : framework::BuscaCampo("TORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", id);
    if (representante.IsNull()) {
      Aviso("Representante não cadastrado!");
      rtl::Abort();
    }
    if (framework::EntidadeAtiva(id.AsDouble()) == 0) {
      Erro(kAgenteInativo);
      rtl::Abort();
    }
    Campo("CODIGO_REPRESENTANTE").SetValue(representante);
    Campo("Representante").SetValue(framework::BuscaCampo("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", id));
  }
  // Also runs when the code was not looked up; an abort above prevents it.
  SugereTabelaCondicao();
}

void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(TObject*) {
  const data::TField& codigo = Campo("CODIGO_ENTIDADE_CLIENTE");
  // Unlike the representative's exit, this one looks up code 0 too, so a client with that code
  // must exist.
  if (!codigo.IsNull() && framework::RegistroAlterado(&Liberacao())) {
    const rtl::Variant id = IdEntidade(codigo.AsFloat());
    const rtl::Variant cliente = id.IsNull() ? rtl::Variant::Null()
                                             : framework::BuscaCampo("TORVA_FIN.CLIENTE", "CODIGO_CLIENTE",
                                                                     "ID_ENTIDADE", "", id);
    if (cliente.IsNull()) {
      Aviso("Cliente não cadastrado!");
      rtl::Abort();
    }
    // Client code 0 is exempt from the activity check, though not from the existence check above.
    if (codigo.AsFloat() != 0 && framework::EntidadeAtiva(id.AsDouble()) == 0) {
      Erro(kClienteInativo);
      rtl::Abort();
    }
    Campo("CODIGO_CLIENTE").SetValue(cliente);
    Campo("Cliente").SetValue(framework::BuscaCampo("TORVA_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", id));
  }
  SugereTabelaCondicao();
}

void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(TObject*) {
  const std::string numero = Campo("Número Tabela").AsString();
  // No number, number 0 or an unchanged record leaves the table fields and the condition's state
  // alone.
  if (numero.empty() || numero == "0" || !framework::RegistroAlterado(&Liberacao())) return;
  const bool por_empresa = TabelaPorEmpresa(Lista());
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(
      "SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,"
      " NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA");
  q->SQL().Add("  FROM TORVA_VEN.TABELA_PRECO");
  q->SQL().Add(" WHERE NUMERO_TABELA = :NUMERO_TABELA");
  // The company clause and its parameter go together: the parameter may be bound only when this
  // line has put it in the text.
  if (por_empresa) q->SQL().Add(" AND CODIGO_EMPRESA = :CODIGO_EMPRESA ");
  q->ParamByName("NUMERO_TABELA").SetAsString(numero);
  if (por_empresa) q->ParamByName("CODIGO_EMPRESA").SetAsFloat(Numero(Campo("CODIGO_EMPRESA")));
  q->Open();
  if (q->IsEmpty()) {
    Aviso("Tabela de preço não cadastrada!");
    rtl::Abort();
  }
  Campo("SEQUENCIAL_TABELA_PRECO").SetValue(q->FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  Campo("Tabela Preço").SetValue(q->FieldByName("DESCRICAO").Value());
  // For TIPO_PRECO "UN" this clears the condition and locks its field; for other types it opens
  // the field and keeps its content.
  AtivaCondicaoPagamento(q->FieldByName("TIPO_PRECO").AsString() != "UN");
  DefineVariacaoUnidadeVendida(q->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() == 1);
}

void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(TObject*) {
  const std::string codigo = Campo("CODIGO_CONDICAO_PAGAMENTO").AsString();
  // An empty condition is accepted here without any check.
  if (codigo.empty()) return;
  if (codigo != "0" && framework::RegistroAlterado(&Liberacao())) {
    Campo("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                        "CODIGO_CONDICAO_PAGAMENTO", "", codigo));
    Campo("Condição Pagamento")
        .SetValue(framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO", "",
                                        codigo));
  }
  // Runs even when the lookup above was skipped, because the client or table may have changed
  // since the condition was chosen.
  if (!CondicaoValida(Numero(Campo("CODIGO_CLIENTE")), Numero(Campo("SEQUENCIAL_TABELA_PRECO")),
                      Numero(Campo("SEQUENCIAL_CONDICAO_PAGAMENTO")))) {
    Aviso("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    // Code, key and description are cleared together, so a refused condition leaves no key behind
    // without its visible code.
    for (const char* campo : {"SEQUENCIAL_CONDICAO_PAGAMENTO", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
      Campo(campo).Clear();
    rtl::Abort();
  }
}

void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(TObject*) {
  const std::string codigo = Campo("CODIGO_PRODUTO").AsString();
  if (!codigo.empty()) {
    const rtl::Variant produto =
        framework::BuscaCampo("TORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", codigo);
    // The abort comes before anything is written, so the previous product key and description
    // survive an unknown code.
    if (produto.IsNull()) {
      Aviso("Produto não cadastrado!");
      rtl::Abort();
    }
    Campo("SEQUENCIAL_PRODUTO").SetValue(produto);
    Campo("Produto").SetValue(framework::BuscaCampo("TORVA_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", produto));
  }
  // Product is part of the price search, so the previous price is looked up again, even after the
  // code was emptied.
  AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
}

void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(TObject*) { AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1); }

void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(TObject*) {
  // A change keeps the previous price stored with the release; only a new one takes the current
  // table price.
  if (Liberacao().State() == data::dsInsert) BuscaPrecoAnterior(true);
}

// Weight counts only for tables whose sold unit varies. With a weight of 50, the search receives
// 50 if VARIACAO_UNIDADE_VENDIDA is 1, and 0 otherwise.
void TF_LiberacaoPrecoDetalhe::BuscaPrecoAnterior(bool venda) {
  const bool varia = Numero(Campo("VARIACAO_UNIDADE_VENDIDA")) == 1;
  const std::optional<TPrecoTabela> preco =
      BuscaPrecoTabela(Numero(Campo("SEQUENCIAL_TABELA_PRECO")), Numero(Campo("SEQUENCIAL_PRODUTO")),
                       Numero(Campo("SEQUENCIAL_CONDICAO_PAGAMENTO")), varia ? Numero(Campo("PESO_MINIMO_LIBERACAO")) : 0);
  // When no price is found, the earlier values stay; they are not reset to zero.
  if (!preco) return;
  Campo("Preço Anterior").SetAsFloat(preco->PRECO);
  Campo("PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PRECO_CUSTO);
  if (venda) Campo("VENDA_LIBERADA").SetAsInteger(preco->VENDA_LIBERADA);
}

void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(TObject*) {
  // An early warning only: it neither aborts nor writes, and the refusal that counts comes when
  // the list posts the release. The permission query is passed as a callable, leaving it to
  // AvaliaFaixas whether to ask.
  const TResultadoFaixa r =
      AvaliaFaixas(Numero(Campo("Preço Anterior")), Numero(Campo("Preço Liberado")), LeFaixasUsuario(false),
                   TModoFaixa::PrimeiraQueContem, [this] { return PermiteForaDaFaixa(*Lista().Q_PermissaoUsuario); });
  if (r.Veredicto == TVeredictoFaixa::Recusado) Aviso(r.Mensagem.c_str());
}

// ---- proposals ---------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::SugereTabelaCondicao() {
  // A release being changed keeps its parties, table and condition (the change writes none of
  // them): nothing to propose.
  if (Liberacao().State() != data::dsInsert) return;
  // Proposals need both parties, so whichever of the two exits runs second triggers them.
  if (Campo("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() || Campo("CODIGO_ENTIDADE_CLIENTE").IsNull()) return;
  // Table before condition, because the condition query filters by the table key stored here.
  SugereTabelaPreco();
  SugereCondicaoPagamento();
}

// Tries the client's own tables first and falls back to the representative's. A client table
// replaces a number already present, while the fallback only fills an empty one.
void TF_LiberacaoPrecoDetalhe::SugereTabelaPreco() {
  const bool por_empresa = TabelaPorEmpresa(Lista());
  // Both queries name the price table T, so the same clause fits either of them.
  const std::string empresa = por_empresa ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
  auto usa = [this](const data::TQuery& q) {
    Campo("SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
    Campo("Número Tabela").SetValue(q.FieldByName("Numero_Tabela").Value());
    Campo("Tabela Preço").SetValue(q.FieldByName("Descricao").Value());
  };
  {
    rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(
        "SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.Numero_Tabela, T.Descricao, T.TIPO_QTDE_NEGOCIADA,"
        " T.VARIACAO_UNIDADE_VENDIDA\n"
        "  FROM TORVA_FIN.CLIENTE_TABELA_PRECO C, TORVA_VEN.TABELA_PRECO T\n"
        " WHERE C.CODIGO_CLIENTE = :CLIENTE\n"
        "   AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
        "   AND T.CANCELADO <> 1" +
        empresa + "\n ORDER BY NVL(C.PADRAO,0) DESC");
    q->ParamByName("CLIENTE").SetAsFloat(Numero(Campo("CODIGO_CLIENTE")));
    if (por_empresa) q->ParamByName("CODIGO_EMPRESA").SetAsFloat(Numero(Campo("CODIGO_EMPRESA")));
    q->Open();
    // The first row is the proposal. NVL makes a null PADRAO count as 0, so with null, 1 and 0 the
    // table marked 1 comes first, whereas Oracle would otherwise sort the null ahead of it.
    if (!q->IsEmpty()) usa(*q);
  }
  if (!Campo("Número Tabela").IsNull() || Campo("CODIGO_REPRESENTANTE").IsNull()) return;
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.Numero_Tabela, T.Descricao, T.TIPO_QTDE_NEGOCIADA,"
      " T.VARIACAO_UNIDADE_VENDIDA, COUNT(1) over() qtde_tabela\n"
      "  FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TP\n"
      " WHERE TP.CODIGO_REPRESENTANTE = :REPRESENTANTE\n"
      "   AND T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
      "   AND T.CANCELADO <> 1" +
      empresa);
  q->ParamByName("REPRESENTANTE").SetAsFloat(Numero(Campo("CODIGO_REPRESENTANTE")));
  if (por_empresa) q->ParamByName("CODIGO_EMPRESA").SetAsFloat(Numero(Campo("CODIGO_EMPRESA")));
  q->Open();
  // The window count repeats the total on each row. One table is proposed; with two or more the
  // choice is left to the user.
  if (!q->IsEmpty() && q->FieldByName("qtde_tabela").AsInteger() == 1) usa(*q);
}

// Builds the same query twice, with and without the PRINCIPAL filter. Both run from the client's
// situation and are limited to conditions that ExisteTabelaCondicao admits for the current table.
void TF_LiberacaoPrecoDetalhe::SugereCondicaoPagamento() {
  auto condicoes = [this](bool principal) {
    rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
    q->SQL().SetText(std::string("SELECT /*PRG#295*/ P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO\n"
                                 "  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CONDICAO_SITUACAO S,"
                                 " TORVA_VEN.CONDICAO_PAGAMENTO P\n"
                                 " WHERE C.CODIGO_CLIENTE = :CLIENTE\n"
                                 "   AND C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE\n") +
                     (principal ? " AND S.PRINCIPAL = 1 \n" : "") +
                     "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                     "   AND " +
                     ExisteTabelaCondicao());
    q->ParamByName("CLIENTE").SetAsFloat(Numero(Campo("CODIGO_CLIENTE")));
    q->ParamByName("SEQUENCIAL_TABELA_PRECO").SetAsString(Campo("SEQUENCIAL_TABELA_PRECO").AsString());
    q->Open();
    return q;
  };
  auto usa = [this](const data::TQuery& q) {
    const rtl::Variant codigo = q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").Value();
    Campo("CODIGO_CONDICAO_PAGAMENTO").SetValue(codigo);
    Campo("Condição Pagamento").SetValue(q.FieldByName("DESCRICAO").Value());
    // The query returns no condition key, so it is looked up from the code; the three fields then
    // describe the same condition.
    Campo("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                        "CODIGO_CONDICAO_PAGAMENTO", "", codigo));
  };
  rtl::Unowned<data::TQuery> todas = condicoes(false);
  // A single candidate is taken whether or not it is the principal one. With three candidates, the
  // one with PRINCIPAL = 1 is proposed; with none, the narrower query is empty too and nothing
  // changes.
  if (todas->RecordCount() == 1) {
    usa(*todas);
    return;
  }
  rtl::Unowned<data::TQuery> principal = condicoes(true);
  if (!principal->IsEmpty()) usa(*principal);
}

void TF_LiberacaoPrecoDetalhe::AtivaCondicaoPagamento(bool aplica) {
  if (!aplica) {
    // Clearing writes to the record, so the dataset has to be in insert or edit first.
    if (!EmEdicao()) Liberacao().Edit();
    for (const char* campo : {"CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
      Campo(campo).Clear();
    // PreencheNovaLiberacao also reads this property to decide whether the order's condition may
    // be written.
    DBEdit6->ReadOnly = true;
    DBEdit6->Color = clMenu;
  } else {
    DBEdit6->ReadOnly = false;
    DBEdit6->Color = clWindow;
  }
  // The button follows the field, since a search would write a condition past the read-only edit.
  SpeedButton4->SetEnabled(aplica);
}

void TF_LiberacaoPrecoDetalhe::DefineVariacaoUnidadeVendida(bool varia) {
  // Outside insert and edit the fields cannot be written, so a release that is merely shown is
  // left as it is.
  if (!EmEdicao()) return;
  // A minimum weight has meaning only with a varying unit, so it does not outlive a switch to
  // another kind of table.
  if (!varia) Campo("PESO_MINIMO_LIBERACAO").Clear();
  Campo("VARIACAO_UNIDADE_VENDIDA").SetAsInteger(varia ? 1 : 0);
}

// ---- searches ----------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::Pesquisa(TWinControl& edit, const std::string& sql, int resultado, int coluna,
                                        int operador, const char* campo,
                                        void (TF_LiberacaoPrecoDetalhe::*saida)(TObject*)) {
  // Focus moves first, so leaving another field runs that field's exit before the search opens.
  if (edit.Showing() && edit.CanFocus()) edit.SetFocus();
  const rtl::Variant valor = framework::F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, framework::pgWordSearch, "");
  // Closing the search without a choice leaves the record untouched and does not put it in edit.
  if (valor.IsNull() || valor.IsEmpty()) return;
  if (!EmEdicao()) Liberacao().Edit();
  // The value arrives without typing, so the matching exit is called directly afterwards to fill
  // key and description. If that exit aborts, the chosen code remains in the field.
  Campo(campo).SetValue(valor);
  (this->*saida)(&edit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(TObject*) {
  Pesquisa(*DBEdit3,
           "SELECT /*PRG#295*/ E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\""
           " FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.REPRESENTANTE R WHERE E.ID_ENTIDADE = R.ID_ENTIDADE",
           1, 2, 3, "CODIGO_ENTIDADE_REPRESENTANTE", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(TObject*) {
  // Offers only clients linked to the release's representative, so the representative's exit must
  // have stored the key beforehand.
  Pesquisa(*DBEdit1,
           "SELECT /*PRG#295*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\","
           " E.CPF_CNPJ \"CNPJ\" FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_VEN.V_ENTIDADE E"
           " WHERE CR.Codigo_Cliente =  C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = " +
               NumeroSql(Numero(Campo("CODIGO_REPRESENTANTE"))) +
               " AND C.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY E.FANTASIA",
           1, 2, 3, "CODIGO_ENTIDADE_CLIENTE", &TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(TObject*) {
  std::string sql =
      "SELECT /*PRG#295*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\""
      " FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TP"
      " WHERE T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO AND TP.CODIGO_REPRESENTANTE = " +
      NumeroSql(Numero(Campo("CODIGO_REPRESENTANTE"))) + " AND T.CANCELADO <> 1";
  // Applies the same per-company rule as the exit and the proposal, here with the company chosen
  // in the list.
  if (TabelaPorEmpresa(Lista())) sql += " AND T.CODIGO_EMPRESA = " + NumeroSql(Lista().EmpresaEscolhida());
  Pesquisa(*DBEdit5, sql, 1, 1, 3, "Número Tabela", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(TObject*) {
  // Depends on the client and table keys, not on the visible codes, so those exits must have run
  // first.
  Pesquisa(*DBEdit6,
           SqlCondicoesPermitidas(Numero(Campo("CODIGO_CLIENTE")), Numero(Campo("SEQUENCIAL_TABELA_PRECO"))), 2, 1, 3,
           "CODIGO_CONDICAO_PAGAMENTO", &TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(TObject*) {
  // EXISTS keeps one line per product even if the table holds several price items for it.
  Pesquisa(*DBEdit2,
           "SELECT /*PRG#295*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM TORVA_VEN.PRODUTO P"
           " WHERE EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PRECO IP WHERE P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
           " AND IP.SEQUENCIAL_TABELA_PRECO = " +
               NumeroSql(Numero(Campo("SEQUENCIAL_TABELA_PRECO"))) + ")",
           1, 2, 1, "CODIGO_PRODUTO", &TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
}

namespace {
// A disabled button stops the shortcut as it stops the mouse, so F3 cannot get round the locks set
// for changes and hand-overs.
void CliqueF3(Word& Key, TSpeedButton& botao) {
  if (Key == kF3 && botao.Enabled()) botao.Click();
}
}  // namespace

// Each edit must be paired with the button that searches for its own code. The numbers do not
// match: DBEdit1 goes with SpeedButton8, while SpeedButton1 serves DBEdit2.
void TF_LiberacaoPrecoDetalhe::DBEdit3KeyDown(TObject*, Word& Key, TShiftState) { CliqueF3(Key, *SpeedButton2); }
void TF_LiberacaoPrecoDetalhe::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) { CliqueF3(Key, *SpeedButton8); }
void TF_LiberacaoPrecoDetalhe::DBEdit5KeyDown(TObject*, Word& Key, TShiftState) { CliqueF3(Key, *SpeedButton3); }
void TF_LiberacaoPrecoDetalhe::DBEdit6KeyDown(TObject*, Word& Key, TShiftState) { CliqueF3(Key, *SpeedButton4); }
void TF_LiberacaoPrecoDetalhe::DBEdit2KeyDown(TObject*, Word& Key, TShiftState) { CliqueF3(Key, *SpeedButton1); }

}  // namespace orv::release
