// The order header's save chain, second half: category change in dispatch, credit and
// per-order limits, discount ceilings, delivery place, commercial section, SUFRAMA, grouped
// platform orders, invoiced orders, export port, taxpayer situation, discount condition,
// return invoice, sales sector, store-network rows, delivery date, active parties and
// freight charged; then the header's other dataset events.

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "orders/U_DigitacaoPedido_Interno.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;
using digitacao_pedido::Mudou;

void TF_DigitacaoPedido::ValidaLimitesPedido(data::TDataSet& pedido) {
  TF_DigitacaoPedidoDetalhe* detalhe = F_DigitacaoPedidoDetalhe;
  auto campo = [&pedido](const char* nome) -> data::TField& { return pedido.FieldByName(nome); };
  const bool inserindo = pedido.State() == data::dsInsert;
  const bool editando = pedido.State() == data::dsEdit;
  auto advertencia = [](const char* texto) {
    Application().MessageBox(texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
    rtl::Abort();
  };

  // 20. The category of an order in dispatch changes only to one that keeps entries alike.
  const std::string situacao_ped = campo("SITUACAO_PED").AsString();
  if (editando && (situacao_ped == "Expedido" || situacao_ped == "Em Expedição") &&
      Mudou(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    auto consistencia = [](const rtl::Variant& categoria) {
      return Texto(framework::BuscaCampo("TORVA_VEN.CATEGORIA_PEDIDO", "gera_consistencia_entrada",
                                         "sequencial_categoria_pedido", "", categoria));
    };
    const rtl::Variant antiga = campo("SEQUENCIAL_CATEGORIA_PEDIDO").OldValue();
    const rtl::Variant nova = campo("SEQUENCIAL_CATEGORIA_PEDIDO").Value();
    if (consistencia(antiga) != consistencia(nova))
      Recusa("Não é permitido alterar a Categoria Pedido " + Texto(antiga) + " para categoria " + Texto(nova) +
                 ", pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera "
                 "Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um "
                 "novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação "
                 "Produtos Expedidos\".",
             mtInformation);
  }
  if (detalhe != nullptr) {
    // 21, 22. The client's credit limit and its per-order limit.
    if ((inserindo && campo("VALOR_TOTAL").AsFloat() != 0) ||
        (editando && (Mudou(pedido, "VALOR_TOTAL") || Mudou(pedido, "CODIGO_CLIENTE") ||
                      Mudou(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO"))))
      if (detalhe->UltrapassouLimiteCredito(0, false))
        advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    if (detalhe->UltrapassouLimitePedido(0)) advertencia("Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
    // 23. The discount ceilings (0: none).
    struct Teto {
      const char* campo;
      double teto;
      const char* texto;
    };
    for (const Teto& t : {Teto{"DESCONTO_PROMOCIONAL", detalhe->promocional_ate,
                               "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
                          Teto{"DESCONTO_ESPECIAL", detalhe->especial_ate,
                               "O desconto especial informado é maior que o desconto especial máximo permitido."},
                          Teto{"DESCONTO_DUPLICATA", detalhe->financeiro_ate,
                               "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."}})
      if (t.teto != 0 && AcimaDoLimite(campo(t.campo).AsFloat(), t.teto))
        Recusa(t.texto, mtError);
    // 24. The delivery place the combo holds.
    const rtl::Variant& local = detalhe->DBLookupComboBox2->KeyValue();
    if (!local.IsNull() && !local.IsEmpty() && !detalhe->Q_LocalEntrega->IsEmpty())
      campo("SEQUENCIAL_LOCAL_ENTREGA").SetValue(detalhe->Q_LocalEntrega->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").Value());
    else
      campo("SEQUENCIAL_LOCAL_ENTREGA").Clear();
  }
  // 25. A commercial section of the client, or none.
  {
    auto secoes = Consulta({"SELECT COUNT(*) QTDE FROM torva_ven.secao_comercial_cliente WHERE codigo_cliente = :C"});
    secoes->ParamByName("C").SetValue(campo("CODIGO_CLIENTE").Value());
    secoes->Open();
    if (secoes->FieldByName("QTDE").AsInteger() > 0 && !campo("ID_SECAO_COMERCIAL").IsNull()) {
      auto q = Consulta({"SELECT 1 FROM torva_ven.secao_comercial_cliente WHERE codigo_cliente = :C"
                         " AND id_secao_comercial = :S"});
      q->ParamByName("C").SetValue(campo("CODIGO_CLIENTE").Value());
      q->ParamByName("S").SetValue(campo("ID_SECAO_COMERCIAL").Value());
      q->Open();
      if (q->IsEmpty()) Recusa("Seção inválida para o cliente informado !", mtError);
    } else {
      campo("ID_SECAO_COMERCIAL").Clear();
    }
  }
  // 26. The client's SUFRAMA registration, when the category validates it (valid through its
  // validity day).
  if (Numero(framework::BuscaCampo("TORVA_VEN.CATEGORIA_PEDIDO", "nvl(valida_suframa,0)", "sequencial_categoria_pedido",
                                   "", campo("SEQUENCIAL_CATEGORIA_PEDIDO").Value())) == 1) {
    auto q = Consulta({"SELECT suframa, TRUNC(data_validade_suframa) validade FROM torva_fin.cliente"
                       " WHERE codigo_cliente = :C"});
    q->ParamByName("C").SetValue(campo("CODIGO_CLIENTE").Value());
    q->Open();
    if (!q->IsEmpty() && !TiraEspacos(q->FieldByName("suframa").AsString()).empty() &&
        rtl::DateOf(framework::DataServidor()) > q->FieldByName("validade").AsDateTime()) {
      if (detalhe != nullptr) detalhe->Categoria_OK = false;
      Recusa("A data de validade SUFRAMA deste cliente venceu dia " +
                 rtl::DateToStr(q->FieldByName("validade").AsDateTime()) + "!\r\nAtualize o cadastro do Cliente ou "
                 "escolha outra Categoria de Pedido que não valide clientes suframa.",
             mtError);
    }
  }
  // 27. A platform order the grouping program already took.
  if (editando && (detalhe == nullptr || !detalhe->modifica_item) && campo("PEDIDO_PLATAFORMA").AsInteger() == 1 &&
      Texto(framework::BuscaConfiguracao("utiliza_pedido_plataforma")) == "1") {
    auto q = Consulta({"SELECT COUNT(*) QTDE FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I"
                       "  JOIN TORVA_VEN.DISTRIBUICAO_PEDIDO D ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO"
                       "  LEFT JOIN TORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO"
                       " AND NVL(N.SITUACAO, ' ') <> 'C'"
                       " WHERE I.SEQUENCIAL_PEDIDO = :P"});
    q->ParamByName("P").SetValue(campo("SEQUENCIAL_PEDIDO").Value());
    q->Open();
    if (q->FieldByName("QTDE").AsInteger() == 1)
      Recusa("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!", mtError);
  }
  // 28. The situation of an invoiced order whose invoice was sent.
  if (editando && Mudou(pedido, "SITUACAO")) {
    auto q = Consulta({"SELECT P.SITUACAO, F.SITUACAO SITUACAO_NFE FROM TORVA_VEN.PEDIDO P"
                       "  JOIN TORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                       "  JOIN TORVA_NFE.NOTA_FISCAL F ON F.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_SAIDA"
                       " WHERE P.SEQUENCIAL_PEDIDO = :P"});
    q->ParamByName("P").SetValue(campo("SEQUENCIAL_PEDIDO").Value());
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
      if (q->FieldByName("SITUACAO").AsString() == "F" && q->FieldByName("SITUACAO_NFE").AsString() != "D")
        Recusa("Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!", mtError);
  }
  // 29. The port of an indirect export.
  if (detalhe != nullptr && detalhe->Tab_Exp->TabVisible && detalhe->QuantidadeItensPedido() > 0 &&
      Numero(framework::BuscaCampo("TORVA_VEN.CATEGORIA_PEDIDO", "nvl(venda_exportacao_indireta,0)",
                                   "sequencial_categoria_pedido", "", campo("SEQUENCIAL_CATEGORIA_PEDIDO").Value())) > 0 &&
      !campo("SEQUENCIAL_PORTO").IsNull() &&
      framework::BuscaCampo("TORVA_VEN.PORTO", "SEQUENCIAL_PORTO", "SEQUENCIAL_PORTO", "", campo("SEQUENCIAL_PORTO").Value())
          .IsNull()) {
    MessageDlg("ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por "
               "favor verifique.",
               mtWarning, {mbOK});
    detalhe->PageControl1->SetActivePage(detalhe->Tab_Exp);
    Foca(detalhe->DBEdit14);
    rtl::Abort();
  }
  // 30. The client's taxpayer situation (never refuses: the state shows it).
  if (inserindo || (editando && (Mudou(pedido, "CODIGO_CLIENTE") || Mudou(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")))) {
    if (ConsultaSefazAtiva(campo("SEQUENCIAL_CATEGORIA_PEDIDO").AsFloat())) {
      const char situacao =
          ConsultaSituacaoSefazCliente(Numero(ComboEmpresa->KeyValue()), campo("CODIGO_CLIENTE").AsFloat());
      campo("SITUACAO_SINTEGRA").SetAsString(std::string(1, situacao));
      if (detalhe != nullptr) {
        detalhe->txtSituacaoConsultaSefaz->Caption = situacao == 'F'   ? "HABILITADO PELO USUÁRIO"
                                                     : situacao == 'H' ? "HABILITADO"
                                                     : situacao == 'B' ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                                                                       : "Não foi possível consultar...";
        detalhe->btnHabilitaPedido->SetEnabled(situacao == 'N');
      }
    } else {
      campo("SITUACAO_SINTEGRA").SetAsString("H");
    }
  }
  // 31. The commercial discount condition that fits the order.
  if (inserindo ||
      (editando && (Mudou(pedido, "CODIGO_EMPRESA") || Mudou(pedido, "CODIGO_CLIENTE") ||
                    Mudou(pedido, "CODIGO_REPRESENTANTE") || Mudou(pedido, "ID_ESPECIE_COBRANCA") ||
                    Mudou(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO") || Mudou(pedido, "ID_SECAO_COMERCIAL")))) {
    Q_AcordoComercial->Close();
    Q_AcordoComercial->ParamByName("CODIGO_EMPRESA").SetValue(campo("CODIGO_EMPRESA").Value());
    Q_AcordoComercial->ParamByName("CODIGO_CLIENTE").SetValue(campo("CODIGO_CLIENTE").Value());
    Q_AcordoComercial->ParamByName("CODIGO_REPRESENTANTE").SetValue(campo("CODIGO_REPRESENTANTE").Value());
    Q_AcordoComercial->ParamByName("SEQ_ESPECIE_COBRANCA").SetValue(campo("ID_ESPECIE_COBRANCA").Value());
    Q_AcordoComercial->ParamByName("SEQ_CONDICAO_PAGAMENTO").SetValue(campo("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
    Q_AcordoComercial->ParamByName("ID_SECAO_COMERCIAL").SetAsFloat(campo("ID_SECAO_COMERCIAL").AsFloat());
    Q_AcordoComercial->Open();
    if (Q_AcordoComercial->IsEmpty()) {
      campo("CONDICAO_DESCONTO_VALOR").Clear();
      campo("CONDICAO_DESCONTO_ACRESCER").Clear();
    } else {
      campo("CONDICAO_DESCONTO_VALOR").SetValue(Q_AcordoComercial->FieldByName("CONDICAO_DESCONTO_VALOR").Value());
      campo("CONDICAO_DESCONTO_ACRESCER").SetValue(Q_AcordoComercial->FieldByName("CONDICAO_DESCONTO_ACRESCER").Value());
    }
  }
  // 32. The return invoice the category asks for.
  if (detalhe != nullptr && detalhe->pnlNotaDevolucao->Visible() && campo("NOTA_DEVOLUCAO").IsNull()) {
    MessageDlg("Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
               mtError, {mbOK});
    Foca(detalhe->DBNotaDevolucao);
    rtl::Abort();
  }
  // 33. The region's sales sector.
  if (campo("SEQUENCIAL_REGIAO_VENDA").AsFloat() != 0)
    campo("SEQUENCIAL_SETOR_VENDA")
        .SetValue(framework::BuscaCampo("TORVA_FIN.REGIAO_VENDA", "SEQUENCIAL_SETOR_VENDA", "SEQUENCIAL_REGIAO_VENDA", "",
                                        campo("SEQUENCIAL_REGIAO_VENDA").Value()));
  // 34. Switching the store-network distribution off drops its rows (inside the save).
  const int rede_antes = inserindo ? 0 : static_cast<int>(Numero(campo("DISTRIBUICAO_REDE").OldValue()));
  if (campo("DISTRIBUICAO_REDE").AsInteger() == 0 && rede_antes == 1) {
    auto q = Consulta({"DELETE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO IN"
                       " (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P)"});
    q->ParamByName("P").SetValue(campo("SEQUENCIAL_PEDIDO").Value());
    q->ExecSQL();
  }
  // 35. A delivery date, for the data-export layouts that need one.
  const int layout = Q_Parametros->FieldByName("LAYOUT_EXPORTACAO_DADOS").AsInteger();
  if ((layout == 3 || layout == 5) && campo("DATA_ENTREGA").IsNull()) {
    MessageDlg("É necessário informar a data de entrega!", mtInformation, {mbOK});
    if (detalhe != nullptr) {
      detalhe->CheckBox1->SetChecked(true);
      Foca(detalhe->AdrockDBDateTimeEdit1);
    }
    rtl::Abort();
  }
  // 36, 37. Active client and representative.
  if (campo("CODIGO_CLIENTE").AsFloat() != 0 &&
      framework::EntidadeAtiva(Numero(framework::BuscaCampo("torva_fin.cliente", "id_entidade", "codigo_cliente", "",
                                                            campo("CODIGO_CLIENTE").Value()))) == 0)
    Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError);
  if (campo("CODIGO_REPRESENTANTE").AsFloat() != 0 &&
      framework::EntidadeAtiva(Numero(framework::BuscaCampo("torva_fin.representante", "id_entidade",
                                                            "codigo_representante", "",
                                                            campo("CODIGO_REPRESENTANTE").Value()))) == 0)
    Recusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError);
  // 38. Freight charged to the client only with modality 0 or 3.
  const double modalidade = campo("CODIGO_MODALIDADE_FRETE").AsFloat();
  if (modalidade != 0 && modalidade != 3 && campo("COBRAR_FRETE_VENDA").AsInteger() == 1)
    Recusa("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ", mtError);
}

// ---- the header's other events --------------------------------------------------------------

void TF_DigitacaoPedido::MainTableAfterPost(data::TDataSet& DataSet) {
  struct Fim {
    bool& selecao;
    ~Fim() { selecao = false; }
  } fim{vSelecao};
  if (vSelecao) return;
  TF_EntryGrid5::MainTableAfterPost(DataSet);
  TF_DigitacaoPedidoDetalhe* detalhe = F_DigitacaoPedidoDetalhe;
  if (detalhe == nullptr) return;
  // From the first save on, the order's price table stays.
  detalhe->DBEdit5->SetEnabled(false);
  detalhe->DBEdit5->Color = clBtnFace;
  detalhe->B_TabelaPreco->SetEnabled(false);
  if (detalhe->CheckBox1->Checked()) {
    const int dias = Q_Parametros->FieldByName("DIAS_MAXIMO_ENTREGA").AsInteger();
    const bool uteis = Q_Parametros->FieldByName("TIPO_DIAS_MAXIMO_ENTREGA").AsString() == "U";
    const rtl::TDateTime emissao = rtl::DateOf(DataSet.FieldByName("DATA_EMISSAO").AsDateTime());
    rtl::TDateTime limite = emissao;
    if (dias > 0 && uteis) {
      auto q = Consulta({"select torva_fin.pkg_financeiro.vencimento_prorrogado(:codigo_empresa, :data) data from dual"});
      for (int dia = 0; dia < dias; ++dia) {
        q->Close();
        q->ParamByName("codigo_empresa").SetValue(DataSet.FieldByName("CODIGO_EMPRESA").Value());
        q->ParamByName("data").SetAsDateTime(limite + 1);
        q->Open();
        limite = q->FieldByName("data").AsFloat();
      }
    } else if (dias > 0) {
      limite = emissao + dias;
    }
    const rtl::TDateTime entrega = rtl::DateOf(DataSet.FieldByName("DATA_ENTREGA").AsDateTime());
    if (!DataSet.FieldByName("DATA_ENTREGA").IsNull() && (entrega > limite || entrega < emissao))
      Recusa("Data de Entrega ultrapassou o limite permitido de " + rtl::IntToStr(dias) + " dias" +
                 (uteis ? " úteis" : "") +
                 "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!",
             mtError);
    return;
  }
  // The focus back on the header; a control that fails to take it gives way to the next.
  for (TWinControl* c : std::initializer_list<TWinControl*>{detalhe->DBEdit1, detalhe->dbEquipeVenda,
                                                            detalhe->Panel_AgenteCliente, detalhe->PageControl1}) {
    try {
      if (c->CanFocus() && detalhe->Visible()) c->SetFocus();
      break;
    } catch (const FrontEndError&) {
      throw;
    } catch (const std::exception&) {
    }
  }
}

void TF_DigitacaoPedido::MainTableBeforeDelete(data::TDataSet& DataSet) {
  auto q = Consulta({" delete from torva_mat.inutilizacao_nfe ", "where sequencial_pedido = :sequencial_pedido"});
  q->ParamByName("sequencial_pedido").SetValue(DataSet.FieldByName("SEQUENCIAL_PEDIDO").Value());
  q->ExecSQL();
}

void TF_DigitacaoPedido::MainTableBeforeEdit(data::TDataSet&) { vSelecao = false; }

void TF_DigitacaoPedido::MainTableAfterCancel(data::TDataSet&) {
  if (Q_Observacoes->Active()) Q_Observacoes->CancelUpdates();
}

}  // namespace orv::orders
