#include "framework/C_Consult_Form5.h"

namespace orv::framework {

using namespace orv::ui;

TF_Consult_Form5::TF_Consult_Form5(TComponent* owner) : TF_Single_Form5(owner) {
  BorderIcons = {biSystemMenu, biMinimize, biMaximize};
  B_Sair->Hint = "Fechar a janela";
  ToolButton1 = Create<TToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = tbsDivider;
  B_Localiza = BotaoBarra(this, "B_Localiza", ToolBar1, "&Localizar", "Localiza um registro");
  b_detalhe = BotaoBarra(this, "b_detalhe", ToolBar1, "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = BotaoBarra(this, "b_imprime", ToolBar1, "&Imprime", "Imprimir os dados da consulta");
  b_grafico = BotaoBarra(this, "b_grafico", ToolBar1, "&Gráfico", "Exibir o gráfico da consulta");
  b_grafico->Hide();
  PrintDialog1 = Create<TPrintDialog>(this, "PrintDialog1");
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

}  // namespace orv::framework
