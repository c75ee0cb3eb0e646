#include "release/U_LiberacaoPrecoProdutoPadrao.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/ui/dialogs.h"

namespace orv::release {

TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao = nullptr;

using namespace orv::ui;

rtl::Variant PesquisaProdutoNaoPadrao() {
  return framework::F_PesquisaGlobal5->Open(
      "SELECT /*PRG #6575*/ p.codigo_produto \"Código\", p.descricao \"Descrição\" FROM torva_ven.produto p"
      " WHERE NOT EXISTS (SELECT 1 FROM torva_ven.liberacao_preco_produto l"
      " WHERE l.sequencial_produto = p.sequencial_produto)",
      1, 2, 1, framework::pgWordSearch, "");
}

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_LiberacaoPrecoProdutoPadrao");
  Caption = "Produtos Padrão";
  Width = 520;
  Height = 420;
  B_Adiciona = framework::BotaoBarra(this, "B_Adiciona", ToolBar1, "&Adiciona", "Adiciona um produto padrão");
  B_Exclui = framework::BotaoBarra(this, "B_Exclui", ToolBar1, "&Exclui", "Exclui o produto padrão");
  Q_ProdutosPadrao = framework::CriaConsulta(
      this, "Q_ProdutosPadrao",
      "SELECT /*PRG #6575*/ p.sequencial_produto, p.codigo_produto, p.descricao,\n"
      "       to_number(substr(torva.so_numero(p.codigo_produto), 1, 50)) ordem\n"
      "  FROM torva_ven.produto p, torva_ven.liberacao_preco_produto l\n"
      " WHERE p.sequencial_produto = l.sequencial_produto\n"
      " order by ordem");
  DS_ProdutosPadrao = Create<data::TDataSource>(this, "DS_ProdutosPadrao");
  DS_ProdutosPadrao->SetDataSet(Q_ProdutosPadrao);
  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->ReadOnly = true;
  DBGrid1->TabStop = true;
  DBGrid1->SetDataSource(DS_ProdutosPadrao);
  for (auto [campo, titulo] : {std::pair{"CODIGO_PRODUTO", "Produto"}, std::pair{"DESCRICAO", "Descrição"}}) {
    TColumn& c = DBGrid1->Columns().Add();
    c.FieldName = campo;
    c.Title.Caption = titulo;
  }
  OnShow = [this](TObject* s) { FormShow(s); };
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  FormCreate(this);
}

TF_LiberacaoPrecoProdutoPadrao::~TF_LiberacaoPrecoProdutoPadrao() {
  if (F_LiberacaoPrecoProdutoPadrao == this) F_LiberacaoPrecoProdutoPadrao = nullptr;
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  Q_ProdutosPadrao->Close();
  Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(TObject*) {
  const rtl::Variant codigo = PesquisaProdutoNaoPadrao();
  if (codigo.IsNull() || codigo.IsEmpty()) return;
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "INSERT INTO torva_ven.liberacao_preco_produto(id_liberacao_preco_produto, sequencial_produto)\n"
      "SELECT torva_ven.sq_liberacao_preco_produto.nextval, sequencial_produto\n"
      "  FROM torva_ven.produto\n"
      " WHERE codigo_produto = :codigo_produto");
  q->ParamByName("codigo_produto").SetAsString(rtl::VarToStr(codigo));
  q->ExecSQL();
  Q_ProdutosPadrao->Close();
  Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(TObject*) {
  if (!Q_ProdutosPadrao->Active() || Q_ProdutosPadrao->IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "DELETE torva_ven.liberacao_preco_produto\n"
      " WHERE sequencial_produto = :sequencial_produto");
  q->ParamByName("sequencial_produto").SetAsFloat(Q_ProdutosPadrao->FieldByName("sequencial_produto").AsFloat());
  q->ExecSQL();
  Q_ProdutosPadrao->Close();
  Q_ProdutosPadrao->Open();
}

}  // namespace orv::release
