#include "services/U_HistoricoTransacaoPagamento.h"

#include "framework/U_DataModule_Library.h"

namespace orv::services {

using namespace orv::ui;

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_HistoricoTransacaoPagamento");
  Caption = "Histórico Transação Pagamento";
  ClientWidth = 886;
  ClientHeight = 314;

  Q_HistoricoTransacaoPagamento = framework::CriaConsulta(
      this, "Q_HistoricoTransacaoPagamento",
      "SELECT DECODE(HTC.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento',\n"
      "              'P', 'Consulta Pré-Autorização', 'F', 'Consulta Faturamento', 'V', 'Captura de Valor') OPERACAO,\n"
      "       HTC.DATA, HTC.DATA_EVENTO, HTC.VIGENCIA_AUTORIZACAO, HTC.VALOR,\n"
      "       DECODE(HTC.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',\n"
      "              6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') STATUS,\n"
      "       M.SIGNIFICADO MOTIVO\n"
      "  FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO HTC, TORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M\n"
      " WHERE HTC.MOTIVO = M.CODIGO_RESPOSTA(+)\n"
      "   AND HTC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
      " ORDER BY HTC.DATA, HTC.DATA_EVENTO");
  Q_HistoricoTransacaoPagamento->ParamByName("SEQUENCIAL_PEDIDO").DataType = data::ftFloat;
  Q_HistoricoTransacaoPagamento->AfterOpen = [this](data::TDataSet& d) { Q_HistoricoTransacaoPagamentoAfterOpen(d); };
  DS_HistoricoTransacaoPagamento = Create<data::TDataSource>(this, "DS_HistoricoTransacaoPagamento");
  DS_HistoricoTransacaoPagamento->SetDataSet(Q_HistoricoTransacaoPagamento);

  cxGridTransacao = Create<TcxGrid>(this, "cxGridTransacao", this);
  cxGridTransacao->Align = alClient;
  cxGridTransacaoDBTV = cxGridTransacao->CreateView<TcxGridDBTableView>("cxGridTransacaoDBTV");
  TcxGridDBTableView& v = *cxGridTransacaoDBTV;
  v.DataController().SetDataSource(DS_HistoricoTransacaoPagamento);
  v.OptionsView.ColumnAutoWidth = true;
  v.OptionsView.GroupByBox = false;
  v.OptionsData.Editing = false;
  v.OptionsData.Inserting = false;
  v.OptionsData.Deleting = false;
  struct Coluna {
    const char* campo;
    const char* titulo;
  };
  for (const Coluna& c : {Coluna{"OPERACAO", "Operação"}, Coluna{"DATA", "Data"}, Coluna{"DATA_EVENTO", "Data Evento"},
                          Coluna{"VIGENCIA_AUTORIZACAO", "Vigência"}, Coluna{"VALOR", "Valor"},
                          Coluna{"STATUS", "Status"}, Coluna{"MOTIVO", "Motivo"}}) {
    TcxGridDBColumn* col = v.CreateColumn(std::string("cxGridTransacaoDBTV") + c.campo);
    col->Caption = c.titulo;
    col->DataBinding.FieldName = c.campo;
    col->HeaderAlignmentHorz = taCenter;
    col->Options.Editing = false;
  }
  v.ColumnByName("cxGridTransacaoDBTVVALOR")->Properties.DisplayFormat = ",0.00";
  v.ColumnByName("cxGridTransacaoDBTVSTATUS")->Width = 85;
  TcxGridDBColumn* motivo = v.ColumnByName("cxGridTransacaoDBTVMOTIVO");
  motivo->Width = 190;
  motivo->Properties.Kind = ekMemo;
  motivo->Properties.ReadOnly = true;
  cxGridTransacao->AddLevel(cxGridTransacaoDBTV, "cxGridTransacaoLevel1");

  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido) {
  VSequencialPedido = ASequencialPedido;
}

TModalResult TF_HistoricoTransacaoPagamento::ShowModal() { return TF_Single_Form5::ShowModal(); }

void TF_HistoricoTransacaoPagamento::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  Q_HistoricoTransacaoPagamento->Close();
  Q_HistoricoTransacaoPagamento->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(VSequencialPedido);
  Q_HistoricoTransacaoPagamento->Open();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(data::TDataSet& DataSet) {
  DataSet.FieldByName("VALOR").SetDisplayFormat(",0.00");
}

}  // namespace orv::services
