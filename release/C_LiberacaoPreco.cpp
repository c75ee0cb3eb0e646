/*
 * Builds the price-release list window in one constructor: the tool bar button, the company box on
 * a top panel, and a read-only grid filling the rest. The grid shows whatever the inherited
 * DS_MainTable supplies, so the base constructor must have created that source and ToolBar1 first.
 */
#include "release/C_LiberacaoPreco.h"

#include "framework/C_Single_Form5.h"

namespace orv::release {

using namespace orv::ui;

TCF_LiberacaoPreco::TCF_LiberacaoPreco(TComponent* owner) : TF_EntryGrid5(owner) {
  Caption = "Liberação de Preço";
  Width = 900;
  Height = 560;
  SpeedButton1 = framework::BotaoBarra(this, "SpeedButton1", ToolBar1, "Planilha de Liberação", "Planilha de Liberação");
  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Panel1->Height = 41;
  Label1 = Create<TLabel>(this, "Label1", Panel1);
  Label1->Caption = "Empresa";
  DBLookupComboBox1 = Create<TDBLookupComboBox>(this, "DBLookupComboBox1", Panel1);
  DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
  DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
  DBLookupComboBox1->TabStop = true;
  Label1->SetFocusControl(DBLookupComboBox1);
  DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = alClient;
  DBGrid1->ReadOnly = true;
  DBGrid1->TabStop = true;
  DBGrid1->SetDataSource(DS_MainTable);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  // List order is column order. The widths add up to 917 (73 + 205 + 247 + 63 + 64 + 265), more
  // than the form's 900, so the last column does not fit whole at the opening size. The first text
  // is the dataset's field name, accents and spaces included, and must match it exactly.
  for (const Coluna& c : {Coluna{"Data", "Data", 73}, Coluna{"Cliente", "Cliente", 205}, Coluna{"Produto", "Produto", 247},
                          Coluna{"Preço Anterior", "Anterior", 63}, Coluna{"Preço Liberado", "Liberado", 64},
                          Coluna{"Representante", "Representante", 265}}) {
    TColumn& coluna = DBGrid1->Columns().Add();
    coluna.FieldName = c.campo;
    coluna.Title.Caption = c.titulo;
    coluna.Title.Alignment = taCenter;
    coluna.Width = c.largura;
  }
}

}  // namespace orv::release
