/*
 * Builds the record form for one price release. Small local functions create each kind of control
 * with its shared settings, and the constructor then fills three panels with them. The bound
 * controls use the data source passed in, so they show and edit the current record of the list's
 * dataset rather than a copy. Codes are typed into edits, while the names beside them are display
 * texts fed by other fields of the same record.
 */
#include "release/C_LiberacaoPrecoDetalhe.h"

namespace orv::release {

using namespace orv::ui;

TCF_LiberacaoPrecoDetalhe::TCF_LiberacaoPrecoDetalhe(TComponent* owner, data::TDataSource* fonte)
    : TF_DetailGrid5(owner) {
  Caption = "Detalhes da Liberação de Preço";
  Width = 640;
  Height = 470;
  auto rotulo = [this](const char* nome, const char* texto, TWinControl* painel) {
    auto* l = Create<TLabel>(this, nome, painel);
    l->Caption = texto;
    return l;
  };
  // Works for plain text and number fields. The field name must exist in the dataset behind fonte,
  // and names such as "Número Tabela" are column aliases, so renaming one in the query means
  // changing it here too.
  auto edit = [this, fonte](const char* nome, const char* campo, TWinControl* painel) {
    auto* e = Create<TDBEdit>(this, nome, painel);
    e->TabStop = true;
    e->SetDataSource(fonte);
    e->SetDataField(campo);
    return e;
  };
  auto texto = [this, fonte](const char* nome, const char* campo, TWinControl* painel) {
    auto* t = Create<TDBText>(this, nome, painel);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    return t;
  };
  // The buttons get no caption, so the hint is what tells the user their purpose. ShowHint has to
  // be set as well, or the hint stays hidden.
  auto botao = [this](const char* nome, const char* dica, TWinControl* painel) {
    auto* b = Create<TSpeedButton>(this, nome, painel);
    b->Hint = dica;
    b->ShowHint = true;
    return b;
  };
  // The field holds the tick as "1" or "0": ticking ckhLiberarRede puts 1 in REDE. A flag column
  // that uses other values cannot go through this function.
  auto marca = [this, fonte](const char* nome, const char* legenda, const char* campo, TWinControl* painel) {
    auto* c = Create<TDBCheckBox>(this, nome, painel);
    c->Caption = legenda;
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
    c->SetDataSource(fonte);
    c->SetDataField(campo);
    return c;
  };

  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Label1 = rotulo("Label1", "Representante", Panel1);
  DBEdit3 = edit("DBEdit3", "CODIGO_ENTIDADE_REPRESENTANTE", Panel1);
  SpeedButton2 = botao("SpeedButton2", "Pesquisa Representantes", Panel1);
  DBText3 = texto("DBText3", "Representante", Panel1);
  Label2 = rotulo("Label2", "Cliente", Panel1);
  DBEdit1 = edit("DBEdit1", "CODIGO_ENTIDADE_CLIENTE", Panel1);
  SpeedButton8 = botao("SpeedButton8", "Pesquisa Clientes", Panel1);
  DBText1 = texto("DBText1", "Cliente", Panel1);
  ckhLiberarRede = marca("ckhLiberarRede", "Liberar Rede", "REDE", Panel1);
  Label3 = rotulo("Label3", "Tabela de Preço", Panel1);
  DBEdit5 = edit("DBEdit5", "Número Tabela", Panel1);
  SpeedButton3 = botao("SpeedButton3", "Pesquisa Tabela de Preços", Panel1);
  DBText5 = texto("DBText5", "Tabela Preço", Panel1);
  Label4 = rotulo("Label4", "Condição", Panel1);
  DBEdit6 = edit("DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", Panel1);
  SpeedButton4 = botao("SpeedButton4", "Pesquisa Condições de Pagamento", Panel1);
  DBText6 = texto("DBText6", "Condição Pagamento", Panel1);
  Label5 = rotulo("Label5", "Produto", Panel1);
  DBEdit2 = edit("DBEdit2", "CODIGO_PRODUTO", Panel1);
  SpeedButton1 = botao("SpeedButton1", "Pesquisa Produtos", Panel1);
  DBText2 = texto("DBText2", "Produto", Panel1);
  Label7 = rotulo("Label7", "Data", Panel1);
  // Built by hand because edit() creates a TDBEdit. It needs the same tab stop, source and field
  // settings, so a change to edit() has to be repeated here.
  AdrockDBDateTimeEdit1 = Create<TDBDateEdit>(this, "AdrockDBDateTimeEdit1", Panel1);
  AdrockDBDateTimeEdit1->TabStop = true;
  AdrockDBDateTimeEdit1->SetDataSource(fonte);
  AdrockDBDateTimeEdit1->SetDataField("Data");

  Panel2 = Create<TPanel>(this, "Panel2", this);
  Panel2->Align = alTop;
  Label8 = rotulo("Label8", "Quantidade Prevista", Panel2);
  DBEdit9 = edit("DBEdit9", "PESO_MINIMO_LIBERACAO", Panel2);

  Panel3 = Create<TPanel>(this, "Panel3", this);
  // Takes the space left by the two panels aligned to the top, so it is the one that grows with
  // the window.
  Panel3->Align = alClient;
  Label9 = rotulo("Label9", "Preço Anterior", Panel3);
  // The previous price is a display text and the released price an edit, so the old value stays
  // visible but cannot be changed here. The two cost fields below follow the same pairing.
  DBText4 = texto("DBText4", "Preço Anterior", Panel3);
  Label6 = rotulo("Label6", "Preço Liberado", Panel3);
  DBEdit4 = edit("DBEdit4", "Preço Liberado", Panel3);
  DBChk_VendaLiberada = marca("DBChk_VendaLiberada", "Forçar Venda Liberada", "VENDA_LIBERADA", Panel3);
  DBChk_VendaLiberada->Hint =
      "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços";
  DBChk_VendaLiberada->ShowHint = true;
  Label10 = rotulo("Label10", "Preço Custo Anterior", Panel3);
  DBText8 = texto("DBText8", "PRECO_CUSTO_ANTERIOR", Panel3);
  Label11 = rotulo("Label11", "Preço Custo Liberado", Panel3);
  DBEdit8 = edit("DBEdit8", "PRECO_CUSTO_LIBERADO", Panel3);
  cxDBCheckBox1 = marca("cxDBCheckBox1", "Altera Preço Custo", "ALTERA_PRECO_CUSTO", Panel3);
  Label12 = rotulo("Label12", "Comissão", Panel3);
  DBEdit7 = edit("DBEdit7", "COMISSAO", Panel3);
  AdrockDBCheckBox1 = marca("AdrockDBCheckBox1", "Altera Comissão", "ALTERA_COMISSAO", Panel3);
  Label13 = rotulo("Label13", "Usuário Liberação", Panel3);
  DBText7 = texto("DBText7", "Usuário Liberação", Panel3);
  // Entry starts at the representative's code. This has to come after DBEdit3 is created, since
  // the pointer has no value before that.
  SetActiveControl(DBEdit3);
}

}  // namespace orv::release
