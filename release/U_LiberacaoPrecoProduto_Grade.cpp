// The bulk release sheet's grid: loading the product rows, the row buttons, a product typed or
// searched into a row, and the save of a row (its checks and the committing block) and its
// deletion.

#include <cmath>

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "release/ConsultasLiberacao.h"
#include "release/FaixasLiberacao.h"
#include "release/U_LiberacaoPrecoProduto.h"
#include "release/U_LiberacaoPrecoProdutoPadrao.h"

namespace orv::release {

using namespace orv::ui;

namespace {

// A release of the chosen company, representative, client, table and condition whose validity
// covers both dates of the sheet.
const char* const kChave =
    "   AND lp.codigo_empresa = :empresa\n"
    "   AND :data_vencimento BETWEEN lp.data_vencimento AND NVL(lp.data_vencimento_final, lp.data_vencimento)\n"
    "   AND :data_vencimento_final BETWEEN lp.data_vencimento AND NVL(lp.data_vencimento_final, lp.data_vencimento)\n"
    "   AND lp.codigo_representante = :representante\n"
    "   AND lp.codigo_cliente = :cliente\n"
    "   AND lp.sequencial_tabela_preco = :tabela_preco\n"
    "   AND nvl(lp.sequencial_condicao_pagamento,0) = :condicao_pagamento\n";

std::string ProdutosComLiberacao(bool padrao) {
  return std::string(
             "SELECT pr.sequencial_produto, pr.codigo_produto, pr.descricao,\n"
             "       to_number(substr(torva.so_numero(pr.codigo_produto), 1, 50)) ordem,\n"
             "       MIN(lp.preco_anterior) preco_anterior, MIN(lp.preco_liberado) preco_liberado,\n"
             "       MAX(lp.altera_comissao) altera_comissao, MAX(lp.comissao) comissao,\n"
             "       MAX(lp.peso_minimo_liberacao) peso_minimo_liberacao,\n"
             "       lp.sequencial_condicao_pagamento, nvl(lp.venda_liberada,0) venda_liberada, ") +
         (padrao ? "1" : "0") +
         " padrao\n"
         "  FROM torva_ven.liberacao_preco lp, torva_ven.produto pr\n"
         " WHERE lp.sequencial_produto = pr.sequencial_produto\n"
         "   AND " +
         (padrao ? "" : "NOT ") +
         "EXISTS (SELECT 1 FROM torva_ven.liberacao_preco_produto lpp"
         " WHERE lpp.sequencial_produto = pr.sequencial_produto)\n" +
         kChave +
         " GROUP BY pr.sequencial_produto, pr.codigo_produto, pr.descricao, lp.sequencial_condicao_pagamento,"
         " nvl(lp.venda_liberada,0)\n";
}

const std::string kSqlProdutos =
    "SELECT /*PRG #6575*/ * FROM (\n" + ProdutosComLiberacao(true) +
    "UNION ALL\n"
    "SELECT pr.sequencial_produto, pr.codigo_produto, pr.descricao,\n"
    "       to_number(substr(torva.so_numero(pr.codigo_produto), 1, 50)) ordem,\n"
    "       torva_ven.pkg_tabela_preco.preco_minimo(:tabela_preco, pr.sequencial_produto, :empresa, :cliente,\n"
    "         :condicao_pagamento, :data_vencimento, pr.sequencial_linha,\n"
    "         (SELECT c.sequencial_regiao_venda FROM torva_fin.cliente c WHERE c.codigo_cliente = :cliente),\n"
    "         :representante) preco_anterior,\n"
    "       0 preco_liberado, 0 altera_comissao, 0 comissao, 0 peso_minimo_liberacao,\n"
    "       0 sequencial_condicao_pagamento, 0 venda_liberada, 1 padrao\n"
    "  FROM torva_ven.liberacao_preco_produto lpp, torva_ven.produto pr\n"
    " WHERE lpp.sequencial_produto = pr.sequencial_produto\n"
    "   AND NOT EXISTS (SELECT 1 FROM torva_ven.liberacao_preco lp\n"
    "                    WHERE lp.sequencial_produto = pr.sequencial_produto\n" +
    kChave +
    "                  )\n"
    "UNION ALL\n" +
    ProdutosComLiberacao(false) + ")\n ORDER BY ordem";

// The row's write: the releases covering the period take the row's values, or a new one is
// inserted; a price of 0 writes nothing. The block commits the session in every case.
const char* const kSqlAtualiza =
    "BEGIN\n"
    "  IF :preco_liberado <> 0 THEN\n"
    "    UPDATE /*PRG #6575*/ torva_ven.liberacao_preco\n"
    "       SET preco_anterior = :preco_anterior,\n"
    "           preco_liberado = :preco_liberado,\n"
    "           peso_minimo_liberacao = decode(:rede, 1, null, :peso_minimo_liberacao),\n"
    "           data_vencimento = :data_vencimento,\n"
    "           data_vencimento_final = :data_vencimento_final,\n"
    "           comissao = :comissao,\n"
    "           altera_comissao = :altera_comissao,\n"
    "           rede = :rede,\n"
    "           venda_liberada = :venda_liberada,\n"
    "           liberado_preco_fora_alcada = :liberado_preco_fora_alcada\n"
    "     WHERE sequencial_produto = :sequencial_produto\n"
    "       AND codigo_empresa = :codigo_empresa\n"
    "       AND codigo_representante = :codigo_representante\n"
    "       AND codigo_cliente = :codigo_cliente\n"
    "       AND sequencial_tabela_preco = :sequencial_tabela_preco\n"
    "       AND NVL(sequencial_condicao_pagamento, 0) = :sequencial_condicao_pagamento\n"
    "       AND :data_vencimento BETWEEN data_vencimento AND NVL(data_vencimento_final, data_vencimento)\n"
    "       AND :data_vencimento_final BETWEEN data_vencimento AND NVL(data_vencimento_final, data_vencimento);\n"
    "    IF SQL%ROWCOUNT = 0 THEN\n"
    "      INSERT /*PRG #6575*/ INTO torva_ven.liberacao_preco\n"
    "        (id_liberacao_preco, codigo_cliente, codigo_empresa, codigo_representante, sequencial_tabela_preco,\n"
    "         sequencial_condicao_pagamento, sequencial_produto, preco_anterior, preco_liberado,\n"
    "         peso_minimo_liberacao, data_vencimento, data_vencimento_final, comissao, altera_comissao, rede,\n"
    "         venda_liberada, liberado_preco_fora_alcada)\n"
    "      VALUES\n"
    "        (:id_liberacao_preco, :codigo_cliente, :codigo_empresa, :codigo_representante, :sequencial_tabela_preco,\n"
    "         decode(:sequencial_condicao_pagamento,0,NULL, :sequencial_condicao_pagamento), :sequencial_produto,\n"
    "         :preco_anterior, :preco_liberado, decode(:rede, 1, null, :peso_minimo_liberacao), :data_vencimento,\n"
    "         :data_vencimento_final, :comissao, :altera_comissao, :rede, :venda_liberada,\n"
    "         :liberado_preco_fora_alcada);\n"
    "    END IF;\n"
    "  END IF;\n"
    "  COMMIT;\n"
    "END;";

const char* const kSqlExclui =
    " DELETE torva_ven.liberacao_preco\n"
    "  WHERE codigo_empresa = :codigo_empresa\n"
    "    AND codigo_cliente = :codigo_cliente\n"
    "    AND codigo_representante = :codigo_representante\n"
    "    AND sequencial_tabela_preco = :sequencial_tabela_preco\n"
    "    AND NVL(sequencial_condicao_pagamento, 0) = :sequencial_condicao_pagamento\n"
    "    AND sequencial_produto = :sequencial_produto\n"
    "    AND :data_vencimento BETWEEN data_vencimento AND NVL(data_vencimento_final, data_vencimento)\n"
    "    AND :data_vencimento_final BETWEEN data_vencimento AND NVL(data_vencimento_final, data_vencimento)";

constexpr Word kF3 = 114;
const TColor kTeal = RGB(0, 128, 128);
const TColor kAmareloClaro = RGB(255, 255, 128);

bool EmEdicao(const data::TDataSet& d) { return d.State() == data::dsInsert || d.State() == data::dsEdit; }

}  // namespace

void TF_LiberacaoPrecoProduto::MontaGrade() {
  Q_Produtos = framework::CriaConsulta(this, "Q_Produtos", kSqlProdutos);
  Q_Produtos->SetCachedUpdates(true);
  UPD_Produtos = Create<data::TUpdateSQL>(this, "UPD_Produtos");
  UPD_Produtos->ModifySQL.Add("/* a gravação é feita por Q_Atualiza */");
  UPD_Produtos->InsertSQL.Add("/* a gravação é feita por Q_Atualiza */");
  UPD_Produtos->DeleteSQL.Add("/* a gravação é feita por Q_Atualiza */");
  Q_Produtos->SetUpdateObject(UPD_Produtos);
  // The amounts are decimals in every part of the union (a part's literal 0 is no integer).
  for (const char* campo : {"preco_anterior", "preco_liberado", "comissao", "peso_minimo_liberacao"}) {
    std::unique_ptr<data::TField> f = data::CreateField(data::ftFloat);
    f->FieldName = campo;
    Q_Produtos->AddField(std::move(f));
  }
  DS_Produtos = Create<data::TDataSource>(this, "DS_Produtos");
  DS_Produtos->SetDataSet(Q_Produtos);
  Q_Atualiza = framework::CriaConsulta(this, "Q_Atualiza", kSqlAtualiza);
  Q_Produtos->AfterOpen = [this](data::TDataSet& d) { Q_ProdutosAfterOpen(d); };
  Q_Produtos->AfterScroll = [this](data::TDataSet& d) { Q_ProdutosAfterScroll(d); };
  Q_Produtos->BeforePost = [this](data::TDataSet& d) { Q_ProdutosBeforePost(d); };
  Q_Produtos->OnNewRecord = [](data::TDataSet& d) {
    for (const char* campo : {"padrao", "altera_comissao", "venda_liberada"}) d.FieldByName(campo).SetAsInteger(0);
  };

  pnBotoes = Create<TPanel>(this, "pnBotoes", this);
  pnBotoes->Align = alRight;
  pnBotoes->Width = 110;
  auto botao = [this](const char* nome, const char* legenda) {
    auto* b = Create<TButton>(this, nome, pnBotoes);
    b->Caption = legenda;
    return b;
  };
  B_Adiciona = botao("B_Adiciona", "&Incluir");
  B_Exclui = botao("B_Exclui", "&Excluir");
  B_Exclui->SetEnabled(false);
  b_produtos = botao("b_produtos", "Produtos Padrão");
  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alBottom;
  Panel1->Caption = "";

  cxGrid3 = Create<TcxGrid>(this, "cxGrid3", this);
  cxGrid3->Align = alClient;
  DTVProduto = cxGrid3->CreateView<TcxGridDBTableView>("DTVProduto");
  cxGrid3->AddLevel(DTVProduto, "cxGrid3Level1");
  DTVProduto->DataController().SetDataSource(DS_Produtos);
  DTVProduto->OptionsView.NewItemRow = true;
  DTVProduto->OptionsView.NewItemRowInfoText = "Clique aqui para incluir um novo registro";
  DTVProduto->OptionsView.Footer = true;
  DTVProduto->OptionsView.GroupByBox = false;
  DTVProduto->OptionsBehavior.GoToNextCellOnEnter = true;
  auto coluna = [this](const char* nome, const char* legenda, const char* campo, bool edita) {
    TcxGridDBColumn* c = DTVProduto->CreateColumn(nome);
    c->Caption = legenda;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = edita;
    return c;
  };
  DTVProdutoCODIGO_PRODUTO = coluna("DTVProdutoCODIGO_PRODUTO", "Código", "CODIGO_PRODUTO", true);
  DTVProdutoCODIGO_PRODUTO->Properties.Kind = ekButtonEdit;
  DTVProdutoDESCRICAO_PRODUTO = coluna("DTVProdutoDESCRICAO_PRODUTO", "Descrição", "DESCRICAO", false);
  DTVProdutoPESO_MINIMO = coluna("DTVProdutoPESO_MINIMO", "Peso Mínimo", "PESO_MINIMO_LIBERACAO", false);
  DTVProdutoPESO_MINIMO->Properties.Kind = ekCurrencyEdit;
  DTVProdutoPRECO_ANTERIOR = coluna("DTVProdutoPRECO_ANTERIOR", "Preço Tabela", "PRECO_ANTERIOR", false);
  DTVProdutoPRECO_LIBERADO = coluna("DTVProdutoPRECO_LIBERADO", "Preço Liberado", "PRECO_LIBERADO", true);
  DTVProdutoVENDA_LIBERADA = coluna("DTVProdutoVENDA_LIBERADA", "Forçar Venda Liberada", "VENDA_LIBERADA", true);
  DTVProdutoALTERA_COMISSAO = coluna("DTVProdutoALTERA_COMISSAO", "", "ALTERA_COMISSAO", true);
  DTVProdutoCOMISSAO = coluna("DTVProdutoCOMISSAO", "Comissão", "COMISSAO", true);
  for (TcxGridDBColumn* c : {DTVProdutoVENDA_LIBERADA, DTVProdutoALTERA_COMISSAO}) {
    c->Properties.Kind = ekCheckBox;
    c->Properties.ValueChecked = rtl::Variant("1");
    c->Properties.ValueUnchecked = rtl::Variant("0");
  }
  for (TcxGridDBColumn* c : {DTVProdutoPESO_MINIMO, DTVProdutoPRECO_LIBERADO, DTVProdutoVENDA_LIBERADA})
    c->Styles.Content.Color = kTeal;
  for (TcxGridDBColumn* c : {DTVProdutoALTERA_COMISSAO, DTVProdutoCOMISSAO}) c->Styles.Content.Color = kAmareloClaro;
  DTVProdutoCODIGO_PRODUTO->Properties.OnButtonClick = [this](TObject*, int) { PesquisaProduto(); };
  DTVProdutoCODIGO_PRODUTO->Properties.OnEditValueChanged = [this](TObject*) { CarregaProduto(); };
  DTVProdutoPESO_MINIMO->Properties.OnValidate = [this](TObject* s, rtl::Variant& v, std::string& t, bool& e) {
    DTVProdutoPESO_MINIMOPropertiesValidate(s, v, t, e);
  };
  DTVProduto->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DTVProdutoKeyDown(s, k, sh); };
  DTVProduto->OnFocusedItemChanged = [this](TcxCustomGridTableView* s, TcxGridDBColumn* a, TcxGridDBColumn* b) {
    DTVProdutoFocusedItemChanged(s, a, b);
  };
  DTVProduto->OnDblClick = [this](TObject* s) { SpeedButton8Click(s); };
  cxGrid3->SetEnabled(false);

  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  Incluir1 = framework::ItemMenu(this, PopupMenu1, "Incluir1", "&Incluir", "Ctrl+Ins");
  Excluir1 = framework::ItemMenu(this, PopupMenu1, "Excluir1", "&Excluir", "Ctrl+Del");
  ProdutosPadrao1 = framework::ItemMenu(this, PopupMenu1, "ProdutosPadrao1", "&Produtos Padrão", "");
  Excluir1->Enabled = false;
  cxGrid3->SetPopupMenu(PopupMenu1);
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  b_produtos->OnClick = [this](TObject* s) { b_produtosClick(s); };
  Incluir1->OnClick = [this](TObject*) { B_Adiciona->Click(); };
  // The menu deletes exactly when the button may: standard products keep their releases here.
  Excluir1->OnClick = [this](TObject*) {
    if (B_Exclui->Enabled()) B_Exclui->Click();
  };
  ProdutosPadrao1->OnClick = [this](TObject* s) { b_produtosClick(s); };
}

// ---- loading -----------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::PostaPendente() {
  if (!Q_Produtos->Active() || !EmEdicao(*Q_Produtos)) return;
  // A row without product is dropped, as its save would drop it, and what asked for the save
  // (loading, adding, leaving) goes on.
  if (Q_Produtos->FieldByName("codigo_produto").AsString().empty()) {
    Q_Produtos->Cancel();
    return;
  }
  Q_Produtos->Post();
}

void TF_LiberacaoPrecoProduto::b_executeClick(TObject*) {
  PostaPendente();
  Q_Produtos->Close();
  Q_Produtos->ParamByName("empresa").SetAsFloat(EmpresaMostrada());
  Q_Produtos->ParamByName("representante").SetAsFloat(v_codigo_representante);
  Q_Produtos->ParamByName("cliente").SetAsFloat(v_codigo_cliente);
  Q_Produtos->ParamByName("tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  Q_Produtos->ParamByName("condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  Q_Produtos->ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
  Q_Produtos->ParamByName("data_vencimento_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
  Q_Parametros->Close();
  Q_Parametros->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaMostrada());
  Q_Parametros->Open();
  Q_Produtos->Open();
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen(data::TDataSet&) {
  const bool escolhido = v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
  B_Adiciona->SetEnabled(escolhido);
  Incluir1->Enabled = escolhido;
  cxGrid3->SetEnabled(escolhido);
  AtualizaBotoes();
  Q_Produtos->DisableControls();  // the grid is told again once the formats are set
  for (const char* campo : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"})
    Q_Produtos->FieldByName(campo).SetDisplayFormat(",0.00");
  Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO").SetDisplayFormat(v_variacao_unidade_vendida == 1 ? ",0" : ",0.000");
  Q_Produtos->EnableControls();
  AtualizaPeso();
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll(data::TDataSet&) { AtualizaBotoes(); }

void TF_LiberacaoPrecoProduto::AtualizaBotoes() {
  const bool escolhido = v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
  const bool exclui = escolhido && Q_Produtos->Active() && !Q_Produtos->IsEmpty() &&
                      Numero(Q_Produtos->FieldByName("padrao")) == 0;
  B_Exclui->SetEnabled(exclui);
  Excluir1->Enabled = exclui;
}

void TF_LiberacaoPrecoProduto::AtualizaPeso() {
  const bool acordo = LiberaPrecoAcordoQtde();
  DTVProdutoPESO_MINIMO->Options.Editing = (!CheckBox1->Checked() && acordo) || v_variacao_unidade_vendida != 0;
  if (v_variacao_unidade_vendida == 1) {
    DTVProdutoPESO_MINIMO->Caption = "Qtde Prevista";
  } else if (!CheckBox1->Checked() && acordo) {
    DTVProdutoPESO_MINIMO->Caption = "Peso Mínimo";
  }
}

void TF_LiberacaoPrecoProduto::CheckBox1Click(TObject*) {
  DTVProdutoPESO_MINIMO->Options.Editing = !CheckBox1->Checked() && LiberaPrecoAcordoQtde();
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedItemChanged(TcxCustomGridTableView*, TcxGridDBColumn*,
                                                            TcxGridDBColumn* AFocusedItem) {
  Panel1->Caption = AFocusedItem == DTVProdutoVENDA_LIBERADA
                        ? "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar "
                          "bloqueada na tabela de preço"
                        : "";
}

// ---- rows --------------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::B_AdicionaClick(TObject*) {
  PostaPendente();
  Q_Produtos->Append();
  if (cxGrid3->Showing() && cxGrid3->CanFocus()) cxGrid3->SetFocus();
  DTVProduto->SetFocusedColumn(DTVProdutoCODIGO_PRODUTO);
}

void TF_LiberacaoPrecoProduto::DTVProdutoKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == kF3 && DTVProduto->FocusedColumn() == DTVProdutoCODIGO_PRODUTO) {
    Key = 0;
    PesquisaProduto();
  } else if ((Key == VK_TAB || Key == VK_RETURN) && DTVProduto->FocusedColumn() == DTVProdutoCOMISSAO &&
             Q_Produtos->State() == data::dsInsert) {
    Key = 0;
    Q_Produtos->Post();
    Q_Produtos->Append();
    DTVProduto->SetFocusedColumn(DTVProdutoCODIGO_PRODUTO);
  }
}

void TF_LiberacaoPrecoProduto::PesquisaProduto() {
  const rtl::Variant codigo = PesquisaProdutoNaoPadrao();
  if (codigo.IsNull() || codigo.IsEmpty()) return;
  if (!EmEdicao(*Q_Produtos)) Q_Produtos->Edit();
  Q_Produtos->FieldByName("codigo_produto").SetValue(codigo);
  CarregaProduto();
}

void TF_LiberacaoPrecoProduto::CarregaProduto() {
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "SELECT /*PRG #6575*/ sequencial_produto, descricao,\n"
      "       torva_ven.pkg_tabela_preco.preco_minimo(:tabela_preco, sequencial_produto, :empresa, :cliente,\n"
      "         :condicao_pagamento, :DATA, sequencial_linha,\n"
      "         (SELECT c.sequencial_regiao_venda FROM torva_fin.cliente c WHERE c.codigo_cliente = :cliente))"
      " preco_anterior\n"
      "  FROM torva_ven.produto\n"
      " WHERE codigo_produto = :codigo_produto");
  q->ParamByName("tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  q->ParamByName("empresa").SetAsFloat(EmpresaMostrada());
  q->ParamByName("cliente").SetAsFloat(v_codigo_cliente);
  q->ParamByName("condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  q->ParamByName("DATA").SetAsDateTime(AdrockDateTimeEdit1->Date());
  q->ParamByName("codigo_produto").SetAsString(Q_Produtos->FieldByName("codigo_produto").AsString());
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("Produto não encontrado!", mtError, {mbOK});
    Q_Produtos->FieldByName("codigo_produto").Clear();
    Q_Produtos->Post();
    return;
  }
  for (const char* campo : {"descricao", "sequencial_produto", "preco_anterior"})
    Q_Produtos->FieldByName(campo).SetValue(q->FieldByName(campo).Value());
  for (const char* campo : {"preco_liberado", "comissao", "altera_comissao"})
    Q_Produtos->FieldByName(campo).SetAsFloat(0);
}

void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(TObject*, rtl::Variant& DisplayValue,
                                                                       std::string&, bool&) {
  if (v_variacao_unidade_vendida != 1 || !EmEdicao(*Q_Produtos)) return;
  double unidade = 0;
  if (!rtl::TryStrToFloat(rtl::VarToStr(DisplayValue), unidade)) unidade = 0;
  if (const std::optional<TPrecoTabela> preco =
          BuscaPrecoTabela(v_sequencial_tabela_preco, Numero(Q_Produtos->FieldByName("sequencial_produto")),
                           v_sequencial_condicao_pagamento, unidade)) {
    Q_Produtos->FieldByName("PRECO_ANTERIOR").SetAsFloat(preco->PRECO);
    Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO").SetAsFloat(unidade);
  }
}

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(data::TDataSet&) {
  data::TQuery& q = *Q_Produtos;
  auto campo = [&q](const char* nome) -> data::TField& { return q.FieldByName(nome); };
  if (campo("codigo_produto").AsString().empty()) {
    q.Cancel();
    rtl::Abort();
  }
  if (Numero(campo("preco_liberado")) == 0) {
    campo("comissao").SetAsFloat(0);
    campo("altera_comissao").SetAsFloat(0);
  }
  if (v_sequencial_condicao_pagamento != 0 &&
      !CondicaoValida(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento)) {
    MessageDlg("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", mtWarning, {mbOK});
    rtl::Abort();
  }
  const double liberado = Numero(campo("preco_liberado"));
  const TResultadoFaixa faixa = AvaliaFaixas(Numero(campo("preco_anterior")), liberado, LeFaixasUsuario(true),
                                             TModoFaixa::UltimaDecide,
                                             [this] { return PermiteForaDaFaixa(*Q_PermissaoUsuario); });
  if (!faixa.Aceito()) {
    MessageDlg(faixa.Mensagem, mtWarning, {mbOK});
    rtl::Abort();
  }
  const double empresa = EmpresaMostrada();
  if (liberado != 0 && empresa == 0) {
    MessageDlg(kEmpresaNaoEscolhida, mtWarning, {mbOK});
    rtl::Abort();
  }
  data::TQuery& b = *Q_Atualiza;
  b.ParamByName("id_liberacao_preco").SetAsFloat(framework::ProximoSequencial("TORVA_VEN.SQ_LIBERACAO_PRECO"));
  b.ParamByName("codigo_cliente").SetAsFloat(v_codigo_cliente);
  b.ParamByName("codigo_empresa").SetAsFloat(empresa);
  b.ParamByName("codigo_representante").SetAsFloat(v_codigo_representante);
  b.ParamByName("sequencial_tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  b.ParamByName("sequencial_condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  for (const char* nome : {"sequencial_produto", "preco_anterior", "preco_liberado", "peso_minimo_liberacao",
                           "comissao", "altera_comissao"})
    b.ParamByName(nome).SetAsFloat(Numero(campo(nome)));
  b.ParamByName("venda_liberada").SetAsInteger(static_cast<int>(Numero(campo("venda_liberada"))));
  b.ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
  b.ParamByName("data_vencimento_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
  b.ParamByName("rede").SetAsInteger(CheckBox1->Checked() ? 1 : 0);
  b.ParamByName("liberado_preco_fora_alcada")
      .SetAsInteger(faixa.Veredicto == TVeredictoFaixa::ForaDaFaixa ? 1 : 0);
  b.ExecSQL();
}

void TF_LiberacaoPrecoProduto::B_ExcluiClick(TObject*) {
  // Every way to delete (the button, "&Excluir", Ctrl+Del) honours the button's state.
  if (!B_Exclui->Enabled()) return;
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  // A row not yet written has no release to delete: it is dropped, the row below it untouched.
  if (Q_Produtos->State() == data::dsInsert) {
    Q_Produtos->Cancel();
    return;
  }
  PostaPendente();
  const double empresa = EmpresaMostrada();
  if (empresa == 0) {
    MessageDlg(kEmpresaNaoEscolhida, mtWarning, {mbOK});
    rtl::Abort();
  }
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(kSqlExclui);
  q->ParamByName("codigo_empresa").SetAsFloat(empresa);
  q->ParamByName("codigo_cliente").SetAsFloat(v_codigo_cliente);
  q->ParamByName("codigo_representante").SetAsFloat(v_codigo_representante);
  q->ParamByName("sequencial_tabela_preco").SetAsFloat(v_sequencial_tabela_preco);
  q->ParamByName("sequencial_condicao_pagamento").SetAsFloat(v_sequencial_condicao_pagamento);
  q->ParamByName("sequencial_produto").SetAsFloat(Numero(Q_Produtos->FieldByName("sequencial_produto")));
  q->ParamByName("data_vencimento").SetAsDateTime(AdrockDateTimeEdit1->Date());
  q->ParamByName("data_vencimento_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
  q->ExecSQL();
  b_executeClick(this);
}

void TF_LiberacaoPrecoProduto::b_produtosClick(TObject*) {
  F_LiberacaoPrecoProdutoPadrao = Create<TF_LiberacaoPrecoProdutoPadrao>(this);
  struct Libera {
    ~Libera() {
      if (F_LiberacaoPrecoProdutoPadrao != nullptr) F_LiberacaoPrecoProdutoPadrao->Release();
    }
  } libera;
  F_LiberacaoPrecoProdutoPadrao->ShowModal();
  b_executeClick(this);
}

}  // namespace orv::release
