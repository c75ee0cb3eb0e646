#include "stock/U_ConsultaEstoqueVendas.h"

#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "stock/ConsultaEstoque.h"

// The filters: the warehouse list and its multi-selection search, the sales region or sector,
// the FIFO campaigns.

namespace orv::stock {

using namespace orv::ui;

void TF_ConsultaEstoqueVendas::Memo1Change(TObject*) {
  const std::string texto = framework::TiraEspacos(Memo1->Text());
  if (!Memo1->Text().empty() && texto != "0") LbAlmoxarifado->Caption = "";
}

void TF_ConsultaEstoqueVendas::Memo1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) b_Almoxarifado->Click();
}

void TF_ConsultaEstoqueVendas::b_AlmoxarifadoClick(TObject*) {
  framework::ApagaClausulaIn(3);
  for (int i = 0; i < Memo1->Lines.Count(); ++i) {
    const std::string linha = framework::TiraEspacos(Memo1->Lines[i]);
    if (!linha.empty()) framework::GravaClausulaIn(3, rtl::Variant(rtl::StrToInt(linha)));
  }
  framework::TF_PesquisaGlobal5Report& dialogo = *framework::F_PesquisaGlobal5Report;
  dialogo.parametrosPesquisa.Sql = SqlPesquisaAlmoxarifado();
  dialogo.parametrosPesquisa.utilizaMultiplasSelecao = true;
  std::unique_ptr<rtl::TStringList> escolhidos = dialogo.Open();
  if (!escolhidos) return;
  const std::string texto = framework::TiraEspacos(Memo1->Text());
  if (texto.empty() || texto == "0") Memo1->Lines.Clear();
  for (int i = 0; i < escolhidos->Count(); ++i) Memo1->Lines.Add((*escolhidos)[i]);
}

void TF_ConsultaEstoqueVendas::SpeedButton1Click(TObject*) {
  NumEdit1->SetFocus();
  const std::string sql = Segmentacao() == "R" ? SqlPesquisaRegiao() : SqlPesquisaSetor();
  const rtl::Variant valor = framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, "");
  if (valor.IsNull() || valor.IsEmpty()) return;
  NumEdit1->SetValue(valor.AsDouble());
  NumEdit1->OnExit(NumEdit1);
}

void TF_ConsultaEstoqueVendas::NumEdit1Exit(TObject*) {
  const double codigo = NumEdit1->Value();
  if (codigo == 0) {
    l_DescVenda->Caption = "< Todas >";
    return;
  }
  const bool regiao = Segmentacao() == "R";
  const rtl::Variant nome =
      regiao ? framework::BuscaCampo("TORVA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", rtl::Variant(codigo))
             : framework::BuscaCampo("TORVA_FIN.SETOR_VENDA", "NOME", "SEQUENCIAL_SETOR_VENDA", "", rtl::Variant(codigo));
  if (!nome.IsNull() && !nome.IsEmpty()) {
    l_DescVenda->Caption = rtl::VarToStr(nome);
    return;
  }
  MessageDlg(regiao ? "Região de Venda Inválida !" : "Setor de Venda Inválido !", mtInformation, {mbOK});
  l_DescVenda->Caption = "";
  if (NumEdit1->Showing()) NumEdit1->SetFocus();
}

void TF_ConsultaEstoqueVendas::cxDataEntregaExit(TObject*) {
  if (!Pn_Filtro->Visible()) return;
  const rtl::Variant chave = DBLkCB_Campanha->KeyValue();
  QR_CampanhaFIFO->Close();
  QR_CampanhaFIFO->Open();
  DBLkCB_Campanha->SetKeyValue(chave);
}

void TF_ConsultaEstoqueVendas::QR_CampanhaFIFOBeforeOpen(data::TDataSet&) {
  QR_CampanhaFIFO->ParamByName("codigo_empresa").SetValue(framework::EmpresaAtual());
  data::TParam& entrega = QR_CampanhaFIFO->ParamByName("data_entrega");
  entrega.DataType = data::ftDate;
  // An editor still empty (at creation) or holding no date gives no delivery date.
  rtl::TDateTime data = 0;
  try {
    data = cxDataEntrega->Date();
  } catch (const rtl::EConvertError&) {
  }
  if (data == 0) entrega.Clear();
  else entrega.SetAsDateTime(data);
}

}  // namespace orv::stock
