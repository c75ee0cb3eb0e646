// The order's shown state (its text and colour, computed again from the database), the test
// whether the order may still change, the control state of open, closed, child and transfer
// orders, and the enable rules the show applies.

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

// Compares the text byte for byte, accents and case included, so "Faturado" finds its grey but
// "FATURADO", as CONDICAO_PEDIDO spells it, does not. Unknown or empty text gives clNone, which
// atualizaCorSituacaoPedido takes as no colour to apply.
TColor TF_DigitacaoPedidoDetalhe::CorSituacaoPedido(const std::string& situacao_ped) {
  struct Cor {
    const char* texto;
    TColor cor;
  };
  static const Cor cores[] = {{"Pendente", RGB(30, 144, 255)}, {"Incompleto", RGB(255, 0, 0)},
                              {"Em Expedição", RGB(60, 179, 113)}, {"Expedido", RGB(0, 128, 0)},
                              {"Aprovado", RGB(0, 0, 255)},        {"Cancelado", RGB(140, 0, 140)},
                              {"Faturado", RGB(128, 128, 128)},    {"Reprovado", RGB(255, 111, 40)}};
  for (const Cor& c : cores)
    if (situacao_ped == c.texto) return c.cor;
  return clNone;
}

// Reads the text from the order's row, not from Q_BuscaSituacao, so a newly fetched state must be
// written to the row first. With clNone the label keeps the colour it had.
void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido() {
  const TColor cor = CorSituacaoPedido(CampoPedido("SITUACAO_PED").AsString());
  if (cor != clNone) txtSituacaoPedido->Color = cor;
}

void TF_DigitacaoPedidoDetalhe::atualizaSituacao() {
  // Closed first so that the query runs again with the current order's key and fetches the state
  // as the database now has it.
  Q_BuscaSituacao->Close();
  Q_BuscaSituacao->ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  Q_BuscaSituacao->Open();
  // Outside edit mode the row is left untouched, and the colour and the locks below then work from
  // the values it already holds.
  if (EmEdicao(*Lista().MainTable)) {
    const bool linha = !Q_BuscaSituacao->IsEmpty();
    // No row found clears both texts. An empty condition is neither FATURADO nor CANCELADO, so
    // HabilitaCamposPedido doesn't lock the order because of it.
    CampoPedido("SITUACAO_PED").SetAsString(linha ? Q_BuscaSituacao->FieldByName("SITUACAO_PED").AsString() : "");
    CampoPedido("CONDICAO_PEDIDO")
        .SetAsString(linha ? Q_BuscaSituacao->FieldByName("CONDICAO_PEDIDO").AsString() : "");
  }
  // Both calls read the fields just written, so they must stay after the block above.
  atualizaCorSituacaoPedido();
  HabilitaCamposPedido();
}

// Each test can only refuse, and the order may change when none of them does. It only answers the
// question and touches no control.
bool TF_DigitacaoPedidoDetalhe::alterarPedido() {
  if (!CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) return false;
  if (CampoPedido("FECHADO").AsInteger() == 1) return false;
  if (CampoPedido("SITUACAO_PED").AsString() == "Faturado") return false;
  if (CampoPedido("PEDIDO_REFATURADO").AsInteger() == 1) return false;
  const std::string condicao = CampoPedido("CONDICAO_PEDIDO").AsString();
  if (condicao == "FATURADO") return false;
  // A cancelled order is refused unless ExistePedidoDistribuido() holds. In that case it still has
  // to pass the last test, so it may change only while NUMERO_LACRE is null.
  if (condicao == "CANCELADO" && !ExistePedidoDistribuido()) return false;
  return CampoPedido("NUMERO_LACRE").IsNull();
}

// Only records the answer in v_gerado_automatico_ordem_transferencia. BloqueiaPedidoTransferencia
// acts on it, so this has to run first for the order being shown.
void TF_DigitacaoPedidoDetalhe::VerificaOrdemTransferencia(double pedido) {
  auto q = Consulta({" select 1 existe ", "   from torva_pcp.ordem_transferencia o ",
                     "  where o.transf_sequencial_pedido = :sequencial_pedido"});
  q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
  q->Open();
  v_gerado_automatico_ordem_transferencia = !q->IsEmpty();
}

void TF_DigitacaoPedidoDetalhe::SomenteLeitura() {
  framework::HabilitaControles(*this, false);
  // Must follow the general switch-off, which would otherwise take the exit button along and leave
  // the user unable to close the form with it.
  B_Sair->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalhe::BloqueiaPedidoTransferencia() {
  if (!v_gerado_automatico_ordem_transferencia) return;
  // The lock comes before the message, so the form is already read-only while the dialog is open.
  SomenteLeitura();
  MessageDlg(
      "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar "
      "os dados",
      mtInformation, {mbOK});
}

// Works in layers, and later steps override earlier ones: first the open or locked branch, then
// the charge type, then the limits of a child order. Moving a block changes which rule wins.
void TF_DigitacaoPedidoDetalhe::HabilitaCamposPedido() {
  try {
    const bool sem_origem = CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
    const std::string condicao = CampoPedido("CONDICAO_PEDIDO").AsString();
    const bool fechado = CampoPedido("FECHADO").AsInteger() == 1;
    const bool rede = CampoPedido("DISTRIBUICAO_REDE").AsInteger() == 1;
    // An order counts as open only if all four tests pass. A cancelled order with FECHADO 0
    // therefore takes the other branch, though without the full switch-off that FECHADO 1 brings.
    if (!fechado && condicao != "FATURADO" && condicao != "CANCELADO" && CampoPedido("PEDIDO_REFATURADO").AsInteger() != 1) {
      B_FecharPedido->Caption = "&Fechar";
      if (sem_origem) {
        // This enables controls wholesale, so TravasCabecalho has to come right after it to put
        // the header locks back. A child order skips both calls, and its controls keep the state
        // they had.
        framework::HabilitaControles(*this, true);
        TravasCabecalho();
      }
      // A child order never changes this box. Otherwise the client must have a CGC_MATRIZ, and
      // while no client query is open the box stays available.
      if (!sem_origem) ckbDistribuicaoRede->SetEnabled(false);
      else if (Q_Cliente->Active()) ckbDistribuicaoRede->SetEnabled(!Q_Cliente->FieldByName("CGC_MATRIZ").IsNull());
      else ckbDistribuicaoRede->SetEnabled(true);
      HabilitaCondicaoPagamento();
      // The price table can be chosen only while the order has no items: with 0 items it is free,
      // from the first item on it is locked.
      Libera(*DBEdit5, B_TabelaPreco, QuantidadeItensPedido() <= 0);
      if (rede) EdicaoDistribuicaoRede(true);
    } else {
      // Only FECHADO 1 switches everything off. The item grid and the payment history button come
      // back on afterwards, so a closed order can still be consulted.
      if (fechado) {
        B_FecharPedido->Caption = "&Reabrir";
        framework::HabilitaControles(*this, false);
        cxGridItens->SetEnabled(true);
        btnSituacaoPagamento->SetEnabled(true);
      }
      B_Sair->SetEnabled(true);
      if (rede) EdicaoDistribuicaoRede(false);
      // A cancelled order with DISTRIBUICAO_REDE 1 keeps this button, and one with 0 loses it.
      // FATURADO disables it whatever the other fields say.
      B_FecharPedido->SetEnabled(!((condicao == "CANCELADO" && !rede) || condicao == "FATURADO"));
      // Reset before the query, so that the flag ends up true only when this order has a matching
      // note.
      exibeMensagem = false;
      auto q = Consulta({" SELECT /*PRG#270*/ f.situacao", "   FROM torva_mat.nota_saida n, torva_nfe.nota_fiscal f ",
                         "  WHERE n.sequencial_nota_saida = f.sequencial_nota ", "    AND f.situacao = 'D' ",
                         "    AND n.sequencial_pedido = :sequencial_pedido "});
      q->ParamByName("sequencial_pedido").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
      q->Open();
      // A note with situacao 'D' reopens just the order's observation memo and the save button.
      // This must come after the switch-off above, which would undo it.
      if (!q->IsEmpty()) {
        DBMemo_ObservacaoPedido->SetEnabled(true);
        B_Grava->SetEnabled(true);
        exibeMensagem = true;
      }
      // Run by hand because no row has moved here, so the dataset itself would not raise the
      // event.
      Q_Item_PedidoAfterScroll(*Q_Item_Pedido);
    }
    // The charge type: only a client with other than exactly one allowed charge type chooses.
    if (!CampoPedido("ID_ESPECIE_COBRANCA").IsNull() && CampoPedido("FECHADO").AsInteger() == 0) {
      // The window count repeats the distinct total on every row, so reading the first row is
      // enough: with three permitted types, each row carries 3. No row at all counts as 0.
      auto q = Consulta({"SELECT /*PRG#270*/ COUNT(DISTINCT(E.ID_ESPECIE_COBRANCA)) OVER() ESPECIE_COBRANCA, ",
                         "       E.ID_ESPECIE_COBRANCA", "  FROM TORVA_FIN.ESPECIE_COBRANCA E",
                         "     , TORVA_FIN.ESPECIE_COBRANCA_CLIENTE EC",
                         " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA", "   AND EC.CODIGO_CLIENTE = :CLIENTE",
                         "   AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"
                         " :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"});
      q->ParamByName("CLIENTE").SetAsFloat(CampoPedido("CODIGO_CLIENTE").AsFloat());
      q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat());
      q->Open();
      especie_pagamento_cliente = q->IsEmpty() ? 0 : q->FieldByName("ESPECIE_COBRANCA").AsInteger();
      // Even with 0, 2 or more types the field stays locked for a child order, or when
      // BUSCA_ESPECIE_COBRANCA_VENDA is not 0.
      const bool escolhe = especie_pagamento_cliente != 1 && sem_origem &&
                           Lista().Q_Parametros->FieldByName("BUSCA_ESPECIE_COBRANCA_VENDA").AsInteger() == 0;
      Libera(*DBEdit11, B_EspeciePagamento, escolhe);
    }
    if (!sem_origem) {
      // Placed last because both branches above may have left this button enabled.
      B_FecharPedido->SetEnabled(false);
      if (condicao != "FATURADO") {
        // A child order keeps only its delivery date changeable.
        MarcaSemEvento(*CheckBox1, !CampoPedido("DATA_ENTREGA").IsNull());
        // A control inside a disabled panel can't be used, so the panel has to be enabled along
        // with the date editor.
        pnlDataEntrega->SetEnabled(true);
        AdrockDBDateTimeEdit1->SetEnabled(true);
      }
    }
  } catch (const FrontEndError&) {
    // Handlers are tried in order, so this one must stay ahead of the general one, or front-end
    // errors could be swallowed there and never reach the caller.
    throw;
  } catch (const std::exception&) {
    // The controls stay as far as they were set.
  }
}

// ---- the rules the show applies ------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::RegraCampoCategoria() {
  Libera(*DBEdit3, B_Categoria,
         CampoPedido("SITUACAO").AsString() != "F" && CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull());
}

void TF_DigitacaoPedidoDetalhe::RegraBotoesItens() {
  cxGridItensDBTVQUANTIDADE_EXPEDIDO->Visible = false;
  // Under another calculation method the item buttons keep the state that earlier rules gave them.
  // Only the column above is hidden in every case.
  if (Texto(framework::BuscaConfiguracao("CALCULO_FATURAMENTO")) != "METODO_C") return;
  const bool faturado = CampoPedido("CONDICAO_PEDIDO").AsString() == "FATURADO";
  const bool refaturado = CampoPedido("PEDIDO_REFATURADO").AsInteger() == 1;
  // Deletion depends on the current item: EXPEDIDO 0 allows it, EXPEDIDO 5 blocks it. Without a
  // row the button stays enabled.
  auto exclusao_pela_expedicao = [this] {
    const bool linha = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty();
    B_Exclui->SetEnabled(!linha || Q_Item_Pedido->FieldByName("EXPEDIDO").AsInteger() <= 0);
  };
  bool libera = false;
  if (Texto(framework::BuscaConfiguracao("forma_faturamento")) == "R") {
    // A null NUMERO_LACRE is enough by itself. Once it is filled, MODO_EMBARQUE must be above 0
    // and the order neither Faturado nor refaturado; with MODO_EMBARQUE 0 the items are locked.
    libera = CampoPedido("NUMERO_LACRE").IsNull() ||
             (CampoPedido("MODO_EMBARQUE").AsInteger() > 0 && CampoPedido("SITUACAO_PED").AsString() != "Faturado" &&
              !refaturado);
  } else {
    libera = !faturado && !refaturado;
  }
  if (libera) {
    B_Adiciona->SetEnabled(true);
    B_Altera->SetEnabled(true);
    exclusao_pela_expedicao();
  } else {
    B_Adiciona->SetEnabled(false);
    B_Exclui->SetEnabled(false);
  }
}

// Sets vRepresentanteDigitando and vTipoRepresentante, which the agent and client rules read, so
// it must run before them. On a new order it also fills in or clears the agent fields.
void TF_DigitacaoPedidoDetalhe::RegraRepresentanteConectado() {
  // USER is the database session's own user. The inner joins give a row only if that user is an
  // employee whose entity is also a representative.
  auto q = Consulta({"SELECT e.codigo_entidade,        r.codigo_representante,        r.tipo_agente,"
                     "        e.fantasia,        r.venda_padrao   FROM torva_fin.representante r"
                     "       ,torva_ven.entidade e       ,torva_rh.funcionario f  WHERE r.id_entidade = e.id_entidade"
                     "    AND e.id_entidade = f.id_entidade    AND f.username = USER"});
  q->Open();
  vRepresentanteDigitando = !q->IsEmpty();
  vTipoRepresentante = vRepresentanteDigitando ? q->FieldByName("tipo_agente").AsString() : std::string();
  const std::string condicao = CampoPedido("CONDICAO_PEDIDO").AsString();
  const bool aberto = condicao != "FATURADO" && condicao != "CANCELADO" && CampoPedido("PEDIDO_REFATURADO").AsInteger() != 1;
  if (vRepresentanteDigitando) {
    if (Inserindo()) {
      CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(q->FieldByName("codigo_entidade").Value());
      CampoPedido("CODIGO_REPRESENTANTE").SetValue(q->FieldByName("codigo_representante").Value());
      CampoPedido("NOME_FANTASIA_REPRESENTANTE").SetValue(q->FieldByName("fantasia").Value());
      CampoPedido("FORMA_PEDIDO").SetValue(q->FieldByName("venda_padrao").Value());
      // A default team is looked up only when none is set and the filter is "E", so an existing
      // team is not overwritten.
      if (CampoPedido("CODIGO_EQUIPE_VENDA").AsString().empty() && vFiltro_digitacao_pedido == "E") {
        const std::string equipe = BuscaEquipeVendaPadrao(q->FieldByName("codigo_representante").AsFloat());
        if (equipe.empty()) CampoPedido("CODIGO_EQUIPE_VENDA").Clear();
        else CampoPedido("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
        // Setting a field from code raises no exit event, so the handler is called directly, with
        // a null sender.
        dbEquipeVendaExit(nullptr);
      }
    }
  } else if (Inserindo()) {
    for (const char* campo :
         {"CODIGO_ENTIDADE_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "CODIGO_REPRESENTANTE", "FORMA_PEDIDO"})
      CampoPedido(campo).Clear();
  }
  if (aberto) RegraCampoAgenteConectado();
}

void TF_DigitacaoPedidoDetalhe::RegraCampoAgenteConectado() {
  bool escolhe = true;
  if (vRepresentanteDigitando) {
    // With another filter the method leaves early and the agent field keeps its state. Under "E",
    // only types "S" and "G" may pick an agent; a user who is no representative always may.
    if (vFiltro_digitacao_pedido != "E") return;
    escolhe = vTipoRepresentante == "S" || vTipoRepresentante == "G";
  }
  DBEdit1->ReadOnly = !escolhe;
  Pinta(*DBEdit1, escolhe);
  b_representante->SetEnabled(escolhe);
}

// The order matters: RegraCamposClienteAgente runs after RegraCampoAgenteConectado, so its colour
// of DBEdit1 and its state of b_representante are the ones that remain.
void TF_DigitacaoPedidoDetalhe::TravasCabecalho() {
  RegraCampoCategoria();
  RegraCampoAgenteConectado();
  RegraCamposClienteAgente();
  AdrockDBDateTimeEdit1->SetEnabled(CheckBox1->Checked());
  Libera(*DBEdit9, b_secao, Inserindo());
}

void TF_DigitacaoPedidoDetalhe::RegraCamposClienteAgente() {
  // While an existing order is edited, its agent and client are fixed, and the early return keeps
  // the enabling lines below from undoing that.
  if (Editando()) {
    for (TControl* c : std::initializer_list<TControl*>{DBEdit1, b_representante, DBEdit4, B_Cliente})
      c->SetEnabled(false);
    Pinta(*DBEdit1, false);
    Pinta(*DBEdit4, false);
    return;
  }
  DBEdit1->SetEnabled(true);
  DBEdit4->SetEnabled(true);
  Pinta(*DBEdit1, true);
  Pinta(*DBEdit4, true);
  B_Cliente->SetEnabled(true);
  // Locked only for a representative under filter "E" whose type is neither "S" nor "G". Type "S"
  // under the same filter gets the button.
  b_representante->SetEnabled(!(vFiltro_digitacao_pedido == "E" && vRepresentanteDigitando) ||
                              vTipoRepresentante == "S" || vTipoRepresentante == "G");
}

void TF_DigitacaoPedidoDetalhe::RegraBotaoSolicitaCredito() {
  B_SolicitaCredito->ShowHint = true;
  B_SolicitaCredito->Hint =
      B_SolicitaCredito->Enabled() ? "Criar Solicitação de Crédito" : "Você não possui permissão para Solicitar Crédito!";
  // This flag stands first in the conditions below, so the fields are not read when the query is
  // closed or empty.
  const bool linha = Q_ValidaBotaoSolicitaCredito->Active() && !Q_ValidaBotaoSolicitaCredito->IsEmpty();
  // A client whose credit an outside service analyses has no request button (its logo shows).
  const bool analise_externa = Q_Credito_Cliente->Active() && !Q_Credito_Cliente->IsEmpty() &&
                               Q_Credito_Cliente->FieldByName("forma_analise_credito").AsInteger() == 2;
  // Visibility and use depend on separate fields: the button can be shown by
  // ATIVAR_CONTROLE_ANALI_CREDITO and still be disabled by SOLICITAR_CREDITO.
  B_SolicitaCredito->SetVisible(linha && !analise_externa &&
                                Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO").AsInteger() == 1);
  B_SolicitaCredito->SetEnabled(linha && Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO").AsInteger() == 1);
}

}  // namespace orv::orders
