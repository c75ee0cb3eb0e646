// The header fields on the smaller tabs and panels: the delivery date and place with the
// re-delivery history, the discounts, the commercial section, the export port, the category's
// tabs, the shipment on behalf of another client and the freight modality.

#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

// Writes a header column only while the header is being edited (a shown order in browse
// state keeps its values).
void Escreve(TF_DigitacaoPedidoDetalhe& form, const char* campo, const rtl::Variant& valor) {
  if (EmEdicao(*form.Lista().MainTable)) form.CampoPedido(campo).SetValue(valor);
}

}  // namespace

// ---- delivery date --------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::HabilitaDataEntrega() {
  const bool marcada = CheckBox1->Checked();
  AdrockDBDateTimeEdit1->SetEnabled(marcada);
  Pinta(*AdrockDBDateTimeEdit1, marcada);
  if (!marcada && !CampoPedido("DATA_ENTREGA").IsNull()) Escreve(*this, "DATA_ENTREGA", rtl::Variant::Null());
}

void TF_DigitacaoPedidoDetalhe::CheckBox1Click(TObject*) {
  HabilitaDataEntrega();
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(TObject*) {
  if (CheckBox1->Checked()) return;
  AdrockDBDateTimeEdit1->SetEnabled(false);
  Escreve(*this, "DATA_ENTREGA", rtl::Variant::Null());
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(TObject*) {
  AtualizaCreditoCliente();
  DataEntrega_OK = !CampoPedido("DATA_ENTREGA").IsNull();
  RegraPrimeiroItem();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1PropertiesChange(TObject*) {
  // A child order of a network distribution keeps only its delivery date changeable, and a
  // change the user made is saved at once.
  if (CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() || B_FecharPedido->Enabled()) return;
  if (!AdrockDBDateTimeEdit1->Modified || !AdrockDBDateTimeEdit1->Focused()) return;
  data::TQuery& pedido = *Lista().MainTable;
  try {
    pedido.UpdateRecord();
  } catch (const FrontEndError&) {
    throw;
  } catch (const std::exception&) {
    return;  // not a whole date yet
  }
  if (!pedido.Modified()) return;
  Grava();
  Altera();
}

// ---- delivery place -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AbreLocalEntrega() {
  const bool outro = check_outro->Checked();
  Q_LocalEntrega->Close();
  Q_LocalEntrega->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetAsFloat(0);
  Q_LocalEntrega->ParamByName("LOCAL_ENTREGA").SetAsInteger(outro ? 1 : 0);
  Q_LocalEntrega->Open();
  DBLookupComboBox2->SetKeyValue(outro ? CampoPedido("SEQUENCIAL_LOCAL_ENTREGA").Value() : rtl::Variant::Null());
  lb_endereco_cliente->Caption = Q_LocalEntrega->IsEmpty() ? "" : Q_LocalEntrega->FieldByName("ENDERECO_CLIENTE").AsString();
  lb_bairro_cliente->Caption = Q_LocalEntrega->IsEmpty() ? "" : Q_LocalEntrega->FieldByName("BAIRRO_CLIENTE").AsString();
  lb_cidade_cliente->Caption = Q_LocalEntrega->IsEmpty() ? "" : Q_LocalEntrega->FieldByName("CIDADE_CLIENTE").AsString();
  DBLookupComboBox2CloseUp(DBLookupComboBox2);
}

void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(TObject*) {
  const bool principal = check_enderecoprincipal->Checked();
  check_outro->SetEnabled(!principal);
  MarcaSemEvento(*check_outro, !principal);
  B_Local_Entrega->SetEnabled(!principal);
  DBLookupComboBox2->SetEnabled(!principal);
  AbreLocalEntrega();
}

void TF_DigitacaoPedidoDetalhe::check_outroClick(TObject*) {
  const bool outro = check_outro->Checked();
  DBLookupComboBox2->SetEnabled(outro);
  check_enderecoprincipal->SetEnabled(!outro);
  MarcaSemEvento(*check_enderecoprincipal, !outro);
  AbreLocalEntrega();
}

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(TObject*) {
  if (CampoPedido("CODIGO_CLIENTE").IsNull()) {
    MessageDlg("É necessário informar o Cliente!", mtWarning, {mbOK});
    if (!Foca(DBEdit4)) Foca(Panel_AgenteCliente);
    rtl::Abort();
  }
  Foca(DBLookupComboBox2);
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      "SELECT /*PRG#270*/ L.NUMERO_MATRICULA \"Matrícula\", L.CNPJ_COBRANCA \"Cnpj\", L.RAZAO_SOCIAL \"Razão Social\","
      " L.SEQUENCIAL_LOCAL_ENTREGA \"Local\""
      "  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.LOCAL_ENTREGA L"
      " WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND C.CODIGO_CLIENTE = " +
          TextoNumero(CampoPedido("CODIGO_CLIENTE").AsFloat()) + " ORDER BY L.NUMERO_MATRICULA",
      4, 1, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  Escreve(*this, "SEQUENCIAL_LOCAL_ENTREGA", escolhido);
  Q_LocalEntrega->Close();
  Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(escolhido);
  Q_LocalEntrega->ParamByName("LOCAL_ENTREGA").SetAsInteger(1);
  Q_LocalEntrega->Open();
  DBLookupComboBox2->SetKeyValue(escolhido);
  DBLookupComboBox2Exit(DBLookupComboBox2);
}

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp(TObject*) {
  const rtl::Variant& local = DBLookupComboBox2->KeyValue();
  const bool vazio = local.IsNull() || local.IsEmpty() || Q_LocalEntrega->IsEmpty();
  auto texto = [&](const char* campo) { return vazio ? std::string() : Q_LocalEntrega->FieldByName(campo).AsString(); };
  lb_bairro_local_entrega->Caption = texto("BAIRRO_LOCAL_ENTREGA");
  lb_cidade_local_entrega->Caption = texto("CIDADE_LOCAL_ENTREGA");
  lb_cep_local_entrega->Caption = texto("CEP_LOCAL_ENTREGA");
  lb_uf_local_entrega->Caption = texto("UF_LOCAL_ENTREGA");
}

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2Exit(TObject* Sender) { DBLookupComboBox2CloseUp(Sender); }

void TF_DigitacaoPedidoDetalhe::Q_HistoricoReentregaBeforeOpen(data::TDataSet&) {
  Q_HistoricoReentrega->ParamByName("sequencial_pedido").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
}

// ---- discounts ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
  auto q = Consulta(
      {"SELECT r.desconto_promocional, r.desconto_concedido, r.desconto_especial,"
       " c.permitir_desconto_especial cliente_permite_especial,"
       " TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL(:E, :R, :C, :T, :P) valor_desconto_promocional,"
       " TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL_ATE(:E, :R, :C, :T, :P) desconto_promocional_ate,"
       " TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_ESPECIAL(:E, :R, :C, :T, :P) valor_desconto_especial,"
       " TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_ESPECIAL_ATE(:E, :R, :C, :T, :P) desconto_especial_ate,"
       " TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO(:E, :R, :C, :T, :P) desconto_financeiro,"
       " TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO_ATE(:E, :R, :C, :T, :P) desconto_financeiro_ate,"
       " c.suframa, c.Data_Validade_Suframa,"
       " (SELECT MAX(ig.desconto_suframa) FROM TORVA_VEN.ITEM_GRUPO_ICMS ig"
       " WHERE ig.sequencial_categoria_pedido = :CATEGORIA AND ig.destino = e.codigo_regiao) aliquota_suframa"
       "  FROM TORVA_FIN.REPRESENTANTE r, TORVA_FIN.CLIENTE c LEFT JOIN TORVA_MAT.ESTADO e ON e.uf = c.uf"
       " WHERE r.codigo_representante = :R AND c.codigo_cliente = :C"});
  q->ParamByName("E").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  q->ParamByName("R").SetValue(CampoPedido("CODIGO_REPRESENTANTE").Value());
  q->ParamByName("C").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  q->ParamByName("T").SetValue(CampoPedido("ID_ESPECIE_COBRANCA").Value());
  q->ParamByName("P").SetValue(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  q->ParamByName("CATEGORIA").SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q->Open();
  const bool linha = !q->IsEmpty();
  auto numero = [&](const char* campo) { return linha ? q->FieldByName(campo).AsFloat() : 0.0; };
  auto sinal = [&](const char* campo) { return linha && q->FieldByName(campo).AsInteger() == 1; };
  promocional_ate = numero("desconto_promocional_ate");
  especial_ate = numero("desconto_especial_ate");
  financeiro_ate = numero("desconto_financeiro_ate");
  const bool suframa = linha && !q->FieldByName("suframa").IsNull() && !q->FieldByName("Data_Validade_Suframa").IsNull() &&
                       CampoPedido("DATA_EMISSAO").AsDateTime() <= q->FieldByName("Data_Validade_Suframa").AsDateTime();
  const bool especial_permitido = sinal("cliente_permite_especial") && sinal("desconto_especial");
  if (!sinal("desconto_promocional") && numero("valor_desconto_promocional") <= 0 && !sinal("desconto_concedido") &&
      numero("desconto_financeiro") <= 0 && !suframa && !especial_permitido) {
    TabSheet1->TabVisible = false;
    return;
  }
  TabSheet1->TabVisible = true;
  // An invoiced order only shows or hides its controls; its discounts stay as they are.
  const bool escreve = CampoPedido("SITUACAO").AsString() != "F";
  auto grava = [&](const char* campo, double valor) {
    // A value the row already holds (Null counts as 0, as the save writes it) stays untouched.
    if (!escreve || CampoPedido(campo).AsFloat() == valor) return;
    if (!EmEdicao(*Lista().MainTable)) Lista().MainTable->Edit();
    CampoPedido(campo).SetAsFloat(valor);
  };
  auto mostra = [](TControl* rotulo, TControl* edit, TControl* perc, bool visivel) {
    for (TControl* c : {rotulo, edit, perc}) c->SetVisible(visivel);
  };
  lbSuframa->Caption.clear();
  if (suframa) {
    mostra(lbDescontoPromocional, DBEdit7, lbPercPromocional, true);
    DBEdit7->SetEnabled(false);
    lbSuframa->Caption = "* Desconto referênte ao Suframa";
    grava("DESCONTO_PROMOCIONAL", numero("aliquota_suframa"));
  } else if (!sinal("desconto_promocional")) {
    mostra(lbDescontoPromocional, DBEdit7, lbPercPromocional, false);
    grava("DESCONTO_PROMOCIONAL", 0);
  } else {
    mostra(lbDescontoPromocional, DBEdit7, lbPercPromocional, true);
    DBEdit7->SetEnabled(true);
  }
  if (numero("valor_desconto_promocional") > 0) {
    grava("DESCONTO_PROMOCIONAL", numero("valor_desconto_promocional"));
    mostra(lbDescontoPromocional, DBEdit7, lbPercPromocional, true);
    DBEdit7->SetEnabled(false);
  }
  if (!sinal("desconto_concedido")) {
    mostra(lbDescontoFinanceiro, DBEdit10, lbPercFinanceiro, false);
    grava("DESCONTO_DUPLICATA", 0);
  } else {
    mostra(lbDescontoFinanceiro, DBEdit10, lbPercFinanceiro, true);
  }
  if (numero("desconto_financeiro") > 0) {
    grava("DESCONTO_DUPLICATA", numero("desconto_financeiro"));
    mostra(lbDescontoFinanceiro, DBEdit10, lbPercFinanceiro, true);
    DBEdit10->SetEnabled(false);
  }
  if (!especial_permitido) {
    mostra(lbDescontoEspecial, DBEdit8, lbPercEspecial, false);
    grava("DESCONTO_ESPECIAL", 0);
  } else {
    mostra(lbDescontoEspecial, DBEdit8, lbPercEspecial, true);
  }
  if (numero("valor_desconto_especial") > 0) {
    grava("DESCONTO_ESPECIAL", numero("valor_desconto_especial"));
    mostra(lbDescontoEspecial, DBEdit8, lbPercEspecial, true);
    DBEdit8->SetEnabled(false);
  }
}

// ---- commercial section ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_secaoClick(TObject* Sender) {
  Foca(DBEdit9);
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      "SELECT S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\""
      "  FROM TORVA_VEN.SECAO_COMERCIAL S, TORVA_VEN.SECAO_COMERCIAL_CLIENTE SC"
      " WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL AND SC.CODIGO_CLIENTE = " +
          TextoNumero(CampoPedido("CODIGO_CLIENTE").AsFloat()),
      2, 1, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("ID_SECAO_COMERCIAL").SetValue(escolhido);
  DBEdit9Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(TObject*) {
  if (CampoPedido("ID_SECAO_COMERCIAL").IsNull() || !framework::RegistroAlterado(Lista().MainTable)) return;
  auto q = Consulta({"SELECT S.DESCRICAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA"
                     "  FROM TORVA_VEN.SECAO_COMERCIAL S, TORVA_VEN.SECAO_COMERCIAL_CLIENTE SC, TORVA_VEN.TABELA_PRECO T"
                     " WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL AND SC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                     "   AND S.ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL"
                     "   AND T.SEQUENCIAL_TABELA_PRECO = SC.SEQUENCIAL_TABELA_PRECO"});
  q->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  q->ParamByName("ID_SECAO_COMERCIAL").SetValue(CampoPedido("ID_SECAO_COMERCIAL").Value());
  q->Open();
  if (q->IsEmpty()) return;
  CampoPedido("DESCRICAO_SECAO_COMERCIAL").SetValue(q->FieldByName("DESCRICAO").Value());
  CampoPedido("NUMERO_TABELA").SetValue(q->FieldByName("NUMERO_TABELA").Value());
  CampoPedido("DESCRICAO_TABELA_PRECO").SetValue(q->FieldByName("DESCRICAO_TABELA").Value());
  Secao_OK = true;
  TabelaPreco_OK = true;
}

void TF_DigitacaoPedidoDetalhe::DBEdit9KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && b_secao->Enabled()) b_secao->Click();
}

// ---- export port ----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_portoClick(TObject* Sender) {
  Foca(DBEdit14);
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      "SELECT sequencial_porto \"Código\", descricao \"Descrição\", uf \"UF\" FROM TORVA_VEN.PORTO ORDER BY descricao",
      1, 2, 1, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("SEQUENCIAL_PORTO").SetValue(escolhido);
  DBEdit14Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(TObject*) {
  if (TiraEspacos(DBEdit14->Text()).empty()) return;
  const rtl::Variant descricao = framework::BuscaCampo("TORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO", "",
                                                       CampoPedido("SEQUENCIAL_PORTO").Value());
  Escreve(*this, "DESCRICAO_PORTO", descricao.IsNull() ? rtl::Variant(std::string()) : descricao);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && b_porto->Enabled()) b_porto->Click();
}

// ---- tabs of the category -------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ConfiguraAbasCategoria() {
  Q_Categoria->Close();
  Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  Q_Categoria->Open();
  const bool exportacao = !Q_Categoria->IsEmpty() &&
                          (Q_Categoria->FieldByName("SUB_OPERACAO").AsString() == "EXP" || vUf_Cliente == "EX");
  Tab_Exp->TabVisible = exportacao;
  if (!exportacao && !CampoPedido("SEQUENCIAL_PORTO").IsNull()) Escreve(*this, "SEQUENCIAL_PORTO", rtl::Variant::Null());
  if (Q_Categoria->IsEmpty()) return;
  const bool remessa = Q_Categoria->FieldByName("GERAR_NOTA_REMESSA").AsInteger() == 1;
  tabRemessaContaOrdem->TabVisible = remessa;
  if (remessa) return;
  if (!CampoPedido("CODIGO_CLIENTE_REMESSA").IsNull()) Escreve(*this, "CODIGO_CLIENTE_REMESSA", rtl::Variant::Null());
  data::TQuery& observacoes = *Lista().Q_Observacoes;
  if (observacoes.Active() && EmEdicao(observacoes) &&
      !TiraEspacos(observacoes.FieldByName("OBSERVACAO_NOTA_REMESSA").AsString()).empty())
    observacoes.FieldByName("OBSERVACAO_NOTA_REMESSA").Clear();
}

// ---- shipment on behalf of another client ---------------------------------------------------

namespace {

// The order representative's clients by their active links (every client with a link when
// the order has no representative).
std::string ClientesDoRepresentante(TF_DigitacaoPedidoDetalhe& form) {
  const data::TField& representante = form.CampoPedido("CODIGO_REPRESENTANTE");
  std::string sql =
      "  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_VEN.ENTIDADE E"
      " WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND E.ID_ENTIDADE = C.ID_ENTIDADE";
  if (!representante.IsNull())
    sql += " AND CR.CODIGO_REPRESENTANTE = " + TextoNumero(representante.AsFloat()) +
           " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
  return sql;
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(TObject* Sender) {
  Foca(DBEdit15);
  // The remittance client is stored by its client code: the search gives that code.
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      "SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\","
      " E.CPF_CNPJ \"CNPJ\"" +
          ClientesDoRepresentante(*this) + " ORDER BY E.FANTASIA",
      1, 2, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("CODIGO_CLIENTE_REMESSA").SetValue(escolhido);
  DBEdit15Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(TObject*) {
  if (CampoPedido("CODIGO_CLIENTE_REMESSA").IsNull()) return;
  auto q = Consulta({"SELECT E.NOME", ClientesDoRepresentante(*this), " AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE"});
  q->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE_REMESSA").Value());
  q->Open();
  if (!q->IsEmpty()) {
    Escreve(*this, "RAZAO_CLIENTE_REMESSA", q->FieldByName("NOME").Value());
    return;
  }
  MessageDlg("Cliente não Encontrado", mtError, {mbOK});
  Escreve(*this, "RAZAO_CLIENTE_REMESSA", rtl::Variant::Null());
  Escreve(*this, "CODIGO_CLIENTE_REMESSA", rtl::Variant::Null());
}

void TF_DigitacaoPedidoDetalhe::DBEdit15KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) SpeedButton4->Click();
}

// ---- freight --------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::CarregaModalidadeFrete() {
  Q_ModalidadePadrao->Close();
  Q_ModalidadePadrao->ParamByName("CODIGO_EMPRESA").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  Q_ModalidadePadrao->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  Q_ModalidadePadrao->Open();
  if (Q_ModalidadePadrao->IsEmpty() || !Inserindo()) return;
  Q_ModalidadePadrao->First();
  const rtl::Variant modalidade = Q_ModalidadePadrao->FieldByName("CODIGO_MODALIDADE_FRETE").Value();
  const int cobrar = Q_ModalidadePadrao->FieldByName("COBRAR_FRETE_VENDA").AsInteger();
  dblkModalidadeFrete->SetKeyValue(modalidade);
  CampoPedido("CODIGO_MODALIDADE_FRETE").SetValue(modalidade);
  dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
  if (!(!chkCobrarFrete->Enabled() && chkCobrarFrete->ReadOnly)) {
    CampoPedido("COBRAR_FRETE_VENDA").SetAsInteger(cobrar == 1 ? 1 : 0);
    // Ticking the box from here changes it as the user's click does.
    cxDBCheckBox1PropertiesChange(chkCobrarFrete);
  }
}

void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(TObject*) {
  const double modalidade = CampoPedido("CODIGO_MODALIDADE_FRETE").AsFloat();
  if (modalidade != 0 && modalidade != 3) {
    if (CampoPedido("COBRAR_FRETE_VENDA").AsInteger() != 0) Escreve(*this, "COBRAR_FRETE_VENDA", rtl::Variant(0));
    chkCobrarFrete->SetEnabled(false);
  } else if (CampoPedido("FECHADO").AsInteger() == 0) {
    chkCobrarFrete->SetEnabled(true);
  }
  cxDBCheckBox1PropertiesChange(chkCobrarFrete);
}

void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(TObject*) {
  if (CampoPedido("COBRAR_FRETE_VENDA").AsInteger() != 1) {
    edtValorFrete->ReadOnly = true;
    edtValorFrete->Color = clBtnFace;
    if (CampoPedido("VALOR_FRETE").AsFloat() > 0) Escreve(*this, "VALOR_FRETE", rtl::Variant(0));
  } else if (CampoPedido("FECHADO").AsInteger() == 0) {
    edtValorFrete->ReadOnly = false;
    edtValorFrete->Color = clWhite;
  }
}

}  // namespace orv::orders
