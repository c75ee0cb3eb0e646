// The order header's save chain, first half: the frame of the before-post handler and the
// checks on the order's parties and commercial terms (category, freight type, tax groups,
// addresses, region, reserved number, sales team, blocked client, representative, price
// table, payment condition, charge type, region rules, category of the agent or client).

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "orders/U_DigitacaoPedido_Interno.h"
#include "platform/ui/application.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;
using digitacao_pedido::Mudou;

namespace {

const char* const kSqlEspecieCobrancaRegiao =
    "SELECT /*PRG# 0263*/ r.id_especie_cobranca\n"
    "  FROM torva_fin.regiao_especie_cobranca r\n"
    " WHERE r.sequencial_regiao_venda = :sequencial_regiao_venda\n"
    "   AND (r.id_especie_cobranca = :id_especie_cobranca OR :id_especie_cobranca = 0)";

// The order's own conditions first, then those its network's head office shares; among each,
// the most specific (every key present) first.
std::string SqlAcordoComercial() {
  auto ramo = [](const char* ordem, const char* cliente, const char* de, const char* onde) {
    return std::string("SELECT ") + ordem +
           " ORDEM, D.CODIGO_EMPRESA, D.CODIGO_CLIENTE, D.CODIGO_REPRESENTANTE, D.SEQUENCIAL_ESPECIE_COBRANCA,"
           " D.SEQUENCIAL_CONDICAO_PAGAMENTO,"
           " CASE WHEN NVL(D.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(D.DESCONTO_FINANCEIRO, 0)"
           " ELSE NVL(D.DESCONTO_INSTRUCAO, 0) END CONDICAO_DESCONTO_VALOR,"
           " CASE WHEN NVL(D.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(D.DESCONTO_FINANCEIRO_ACRESCIDO, 0)"
           " ELSE NVL(D.DESCONTO_INSTRUCAO_ACRESCIDO, 0) END CONDICAO_DESCONTO_ACRESCER"
           " FROM TORVA_VEN.CONDICAO_DESCONTO D" +
           de + " WHERE (D.CODIGO_EMPRESA = :CODIGO_EMPRESA OR D.CODIGO_EMPRESA IS NULL) AND (D.CODIGO_CLIENTE = " +
           cliente + " OR D.CODIGO_CLIENTE IS NULL)" +
           " AND (D.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE OR D.CODIGO_REPRESENTANTE IS NULL)"
           " AND (D.SEQUENCIAL_ESPECIE_COBRANCA = :SEQ_ESPECIE_COBRANCA OR D.SEQUENCIAL_ESPECIE_COBRANCA IS NULL)"
           " AND (D.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQ_CONDICAO_PAGAMENTO OR D.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL)"
           " AND (NVL(D.ID_SECAO_COMERCIAL, 0) = :ID_SECAO_COMERCIAL OR :ID_SECAO_COMERCIAL = 0)" +
           onde;
  };
  return "SELECT /*DB# 1325*/ X.* FROM (" + ramo("0", ":CODIGO_CLIENTE", "", "") + "\n UNION ALL\n" +
         ramo("1", "M.CODIGO_CLIENTE", ", TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE M",
              " AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND M.CGC = C.CGC_MATRIZ AND D.CODIGO_CLIENTE = M.CODIGO_CLIENTE"
              " AND D.INCLUIR_REDE = 1") +
         ") X\n ORDER BY X.ORDEM, X.CODIGO_EMPRESA DESC NULLS LAST, X.CODIGO_CLIENTE DESC NULLS LAST,"
         " X.CODIGO_REPRESENTANTE DESC NULLS LAST, X.SEQUENCIAL_ESPECIE_COBRANCA DESC NULLS LAST,"
         " X.SEQUENCIAL_CONDICAO_PAGAMENTO DESC NULLS LAST";
}

}  // namespace

void TF_DigitacaoPedido::MontaValidacao() {
  Q_EspecieCobranca = framework::CriaConsulta(this, "Q_EspecieCobranca", kSqlEspecieCobrancaRegiao);
  Q_AcordoComercial = framework::CriaConsulta(this, "Q_AcordoComercial", SqlAcordoComercial());
  MainTable->BeforePost = [this](data::TDataSet& d) { MainTableBeforePost(d); };
  MainTable->AfterPost = [this](data::TDataSet& d) { MainTableAfterPost(d); };
  MainTable->BeforeDelete = [this](data::TDataSet& d) { MainTableBeforeDelete(d); };
  MainTable->BeforeEdit = [this](data::TDataSet& d) { MainTableBeforeEdit(d); };
  MainTable->AfterCancel = [this](data::TDataSet& d) { MainTableAfterCancel(d); };
}

void TF_DigitacaoPedido::MainTableBeforePost(data::TDataSet& DataSet) {
  if (vSelecao) return;
  ValidaPartesPedido(DataSet);
  ValidaLimitesPedido(DataSet);
}

void TF_DigitacaoPedido::ValidaPartesPedido(data::TDataSet& pedido) {
  TF_DigitacaoPedidoDetalhe* detalhe = F_DigitacaoPedidoDetalhe;
  auto campo = [&pedido](const char* nome) -> data::TField& { return pedido.FieldByName(nome); };
  const bool inserindo = pedido.State() == data::dsInsert;
  auto visualiza_pedidos = [this] {
    if (!Q_VerificaPermissao->Active()) BuscaPermissaoUsuario();
    return !Q_VerificaPermissao->IsEmpty() && Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
  };

  // 1. An active category.
  if ((inserindo || Mudou(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")) &&
      !framework::CategoriaPedidoAtiva(campo("SEQUENCIAL_CATEGORIA_PEDIDO").AsFloat())) {
    if (detalhe != nullptr) Foca(detalhe->DBEdit3);
    rtl::Abort();
  }
  // 2. Freight type by the modality.
  const double modalidade = campo("CODIGO_MODALIDADE_FRETE").AsFloat();
  campo("TIPO_FRETE").SetAsString(modalidade == 1 || modalidade == 2 || modalidade == 4 ? "F" : "C");
  // 3. Every item's tax group serves the new category for the client's state.
  if (pedido.State() == data::dsEdit && !campo("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull() &&
      Mudou(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    auto q = Consulta({"SELECT PR.CODIGO_PRODUTO, PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO, G.CODIGO_GRUPO_ICMS,"
                       " (SELECT COUNT(*) FROM torva_ven.item_grupo_icms IG"
                       " WHERE IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS AND IG.DESTINO = :DESTINO"
                       " AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA) TEM_GRUPO"
                       "  FROM TORVA_VEN.ITEM_PEDIDO IT"
                       "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"
                       "  JOIN TORVA_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS"
                       " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO"});
    q->ParamByName("DESTINO").SetValue(campo("CODIGO_REGIAO_UF").Value());
    q->ParamByName("CATEGORIA").SetValue(campo("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
    q->ParamByName("SEQUENCIAL_PEDIDO").SetValue(campo("SEQUENCIAL_PEDIDO").Value());
    q->Open();
    std::string produtos;
    std::string grupo;
    for (q->First(); !q->Eof(); q->Next()) {
      grupo = q->FieldByName("CODIGO_GRUPO_ICMS").AsString();
      if (q->FieldByName("TEM_GRUPO").AsInteger() > 0) continue;
      if (!produtos.empty()) produtos += "\r";
      produtos += q->FieldByName("CODIGO_PRODUTO").AsString() + " " + q->FieldByName("DESCRICAO").AsString().substr(0, 20);
    }
    if (!produtos.empty()) {
      Application().MessageBox("Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a "
                               "categoria " +
                                   campo("SEQUENCIAL_CATEGORIA_PEDIDO").AsString() + " e destino " +
                                   campo("CODIGO_REGIAO_UF").AsString() + "\r" + "Grupo ICMS: " + grupo + "\r" +
                                   "Produtos: " + "\r" + produtos,
                               Caption, MB_OK | MB_ICONWARNING);
      rtl::Abort();
    }
  }
  // 4, 5. The postal codes of the client's entity and of the client.
  if (!campo("CODIGO_CLIENTE").IsNull()) VerificaCepCliente(campo("CODIGO_CLIENTE").AsFloat());
  // 6. A sales region, the client's when the order has none.
  if (Vazio(campo("SEQUENCIAL_REGIAO_VENDA"))) {
    const rtl::Variant regiao = framework::BuscaCampo("TORVA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE",
                                                      "", campo("CODIGO_CLIENTE").Value());
    if (regiao.IsNull() || regiao.IsEmpty())
      Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
             "uma região \r na tela de seleção de pedidos.",
             mtInformation);
    campo("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
  }
  // 7. The reserved invoice number.
  if (detalhe != nullptr && detalhe->pnlNumeroReservado->Visible()) {
    if (campo("NUMERO_RESERVADO_NOTA").AsFloat() > 0 && TiraEspacos(campo("SERIE_RESERVADO_NOTA").AsString()).empty())
      Recusa("O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
             mtWarning);
    geraRegistroNumeroReservado();
  }
  const rtl::Variant regiao = campo("SEQUENCIAL_REGIAO_VENDA").Value();
  // 8. The user may take orders of the region (region mode).
  if (vFiltro_digitacao_pedido == "R") {
    const bool permitida =
        visualiza_pedidos()
            ? Existe({"SELECT 1 FROM TORVA_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = :R"}, {{"R", regiao}})
            : Existe({"SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = :R AND USUARIO = USER"},
                     {{"R", regiao}});
    if (!permitida) Recusa("Região de Venda não permitida para o usuário! ", mtError);
  }
  // 9. The sales team (team mode).
  if (vFiltro_digitacao_pedido != "E") {
    campo("ID_EQUIPE_VENDA").Clear();
  } else {
    const std::string equipe = TiraEspacos(campo("CODIGO_EQUIPE_VENDA").AsString());
    if (equipe.empty())
      Recusa("Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.", mtInformation);
    auto q = Consulta({"SELECT EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO FROM TORVA_VEN.EQUIPE_VENDA EQP,"
                       " TORVA_VEN.EQUIPE_VENDA_USUARIO EQP_U WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA"
                       " AND TO_CHAR(EQP.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA AND EQP_U.USERNAME = USER"});
    q->ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("O usuário \"" + framework::UsuarioAtual() + "\" não possui permissão de cadastro de pedidos\r"
                 "na Equipe de Venda informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!",
                 mtInformation, {mbOK});
      if (detalhe != nullptr) Foca(detalhe->dbEquipeVenda);
      rtl::Abort();
    }
    campo("ID_EQUIPE_VENDA").SetValue(q->FieldByName("ID_EQUIPE_VENDA").Value());
    campo("DESCRICAO_EQUIPE_VENDA").SetValue(q->FieldByName("DESCRICAO").Value());
    if (!Existe({"SELECT 1 FROM torva_ven.entidade e, torva_fin.representante r, torva_ven.equipe_venda_membro m,"
                 " torva_ven.equipe_venda eqp, torva_ven.equipe_venda_usuario u"
                 " WHERE r.id_entidade = e.id_entidade AND m.codigo_representante = r.codigo_representante"
                 " AND eqp.id_equipe_venda = m.id_equipe_venda AND u.id_equipe_venda = eqp.id_equipe_venda"
                 " AND u.username = USER AND e.codigo_entidade = :codigo_entidade_representante"
                 " AND TO_CHAR(eqp.codigo_equipe_venda) = :codigo_equipe_venda"},
                {{"codigo_entidade_representante", campo("CODIGO_ENTIDADE_REPRESENTANTE").Value()},
                 {"codigo_equipe_venda", rtl::Variant(equipe)}})) {
      MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !", mtWarning,
                 {mbOK});
      if (detalhe != nullptr && !Foca(detalhe->DBEdit1)) Foca(detalhe->PageControl1);
      rtl::Abort();
    }
  }
  // 10. The representative, for other screens.
  codigo_agente = campo("CODIGO_REPRESENTANTE").AsFloat();
  // 11. A blocked client (card orders pass).
  if (campo("TIPO_ESPECIE_COBRANCA").AsString() != "CT") {
    auto q = Consulta({"SELECT H.TIPO FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.CODIGO_CLIENTE = :C"
                       " AND H.DATA = (SELECT MAX(H2.DATA) FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2"
                       " WHERE H2.CODIGO_CLIENTE = :C) ORDER BY H.ID_HISTORICO_BLOQUEIO DESC"});
    q->ParamByName("C").SetValue(campo("CODIGO_CLIENTE").Value());
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("TIPO").AsString() == "B")
      Recusa("Não é possível realizar esta operação com um Cliente Bloqueado!", mtError);
  }
  // 12. The client belongs to the representative.
  if (!Existe({"SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :C AND CODIGO_REPRESENTANTE = :R"},
              {{"C", campo("CODIGO_CLIENTE").Value()}, {"R", campo("CODIGO_REPRESENTANTE").Value()}}))
    Recusa("Esse Cliente não é deste Representante!", mtError);
  // 13. The price table's id by its number.
  const bool descentralizada = Q_Parametros->FieldByName("TABELA_PRECO_DESCENTRALIZADA").AsInteger() == 1;
  const rtl::Variant tabela = framework::BuscaCampo(
      "TORVA_VEN.TABELA_PRECO", "sequencial_tabela_preco", "numero_tabela",
      descentralizada ? "codigo_empresa = " + TextoNumero(Numero(ComboEmpresa->KeyValue())) : "",
      rtl::Variant(Numero(campo("NUMERO_TABELA").Value())));
  campo("SEQUENCIAL_TABELA_PRECO").SetAsFloat(Numero(tabela));
  // 14. A blocked price table.
  {
    auto q = Consulta({"SELECT O.SITUACAO FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O WHERE O.SEQUENCIAL_TABELA_PRECO = :T"
                       " ORDER BY O.DATA DESC, O.ID_OCORRENCIA_TABELA_PRECO DESC"});
    q->ParamByName("T").SetAsFloat(Numero(tabela));
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("SITUACAO").AsString() == "B")
      Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!", mtError);
  }
  // 15. The table is the representative's or the client's.
  if (detalhe != nullptr && detalhe->B_TabelaPreco->Enabled() &&
      !Existe({"SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_REPRESENTANTE"
               " WHERE SEQUENCIAL_TABELA_PRECO = :T AND CODIGO_REPRESENTANTE = :R)"
               " OR EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :C"
               " AND SEQUENCIAL_TABELA_PRECO = :T)"},
              {{"T", rtl::Variant(Numero(tabela))},
               {"R", campo("CODIGO_REPRESENTANTE").Value()},
               {"C", campo("CODIGO_CLIENTE").Value()}}))
    Recusa("Essa Tabela de Preço não pertence a este Representante!", mtWarning);
  // 16. The payment condition.
  const rtl::Variant condicao =
      framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO",
                            "", rtl::Variant(campo("CODIGO_CONDICAO_PAGAMENTO").AsString()));
  campo("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
  if (!Existe({"SELECT 1", CondicoesDoCliente(":C", ":E"), " AND P.SEQUENCIAL_CONDICAO_PAGAMENTO = :P"},
              {{"C", campo("CODIGO_CLIENTE").Value()}, {"E", campo("CODIGO_EMPRESA").Value()}, {"P", condicao}}))
    Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", mtError);
  if (!Existe({"SELECT 1 FROM TORVA_VEN.Parcela_Condicao WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :P"}, {{"P", condicao}}))
    Recusa("Esta Condição de Pagamento não possui parcelas cadastradas !", mtError);
  if (!Existe({"SELECT 1 FROM TORVA_VEN.CONDICAO_PAGAMENTO P WHERE P.SEQUENCIAL_CONDICAO_PAGAMENTO = :P AND ",
               CondicaoServeTabela(":N")},
              {{"P", condicao}, {"N", rtl::Variant(Numero(campo("NUMERO_TABELA").Value()))}}))
    Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", mtWarning);
  // 17. The charge type is the client's (or the representative's) and allowed for the condition.
  if (Q_Parametros->FieldByName("BUSCA_ESPECIE_COBRANCA_VENDA").AsInteger() == 0) {
    const bool do_cliente = detalhe != nullptr && detalhe->especie_pagamento_cliente != 0;
    const std::string tabela_especie = do_cliente ? "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE L WHERE L.CODIGO_CLIENTE = :CODIGO"
                                                  : "TORVA_FIN.ESPECIE_COBRANCA_REPRES L WHERE L.CODIGO_REPRESENTANTE = :CODIGO";
    if (!Existe({"SELECT 1 FROM ", tabela_especie,
                 " AND L.ID_ESPECIE_COBRANCA = :T"
                 " AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(L.ID_ESPECIE_COBRANCA, :P) = 1"},
                {{"CODIGO", campo(do_cliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").Value()},
                 {"T", campo("ID_ESPECIE_COBRANCA").Value()},
                 {"P", condicao}})) {
      if (!do_cliente)
        Recusa("Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
               mtError);
      MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de "
                 "Pagamento!",
                 mtError, {mbOK});
      detalhe->DBEdit11->SetEnabled(true);
      detalhe->DBEdit11->ReadOnly = false;
      detalhe->DBEdit11->Color = clWhite;
      Foca(detalhe->DBEdit11);
      rtl::Abort();
    }
  }
  // 18. Region mode: charge types of the region, the agent serves it, the user sees it.
  if (vFiltro_digitacao_pedido == "R") {
    Q_EspecieCobranca->Close();
    Q_EspecieCobranca->ParamByName("sequencial_regiao_venda").SetValue(regiao);
    Q_EspecieCobranca->ParamByName("id_especie_cobranca").SetAsFloat(0);
    Q_EspecieCobranca->Open();
    if (!Q_EspecieCobranca->IsEmpty()) {
      Q_EspecieCobranca->Close();
      Q_EspecieCobranca->ParamByName("id_especie_cobranca").SetAsFloat(campo("ID_ESPECIE_COBRANCA").AsFloat());
      Q_EspecieCobranca->Open();
      if (Q_EspecieCobranca->IsEmpty()) Recusa("Espécie de Cobrança não permitida para esta Região de Venda! ", mtError);
    }
    const char* const agente_da_regiao =
        "SELECT 1 FROM TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE E, TORVA_FIN.REGIAO_REPRESENTANTE RR,"
        " TORVA_FIN.REGIAO_VENDA RV WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :A"
        " AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA"
        " AND RR.SEQUENCIAL_REGIAO_VENDA = :R";
    const rtl::Variant agente = campo("CODIGO_ENTIDADE_REPRESENTANTE").Value();
    if (visualiza_pedidos()) {
      if (!Existe({agente_da_regiao}, {{"A", agente}, {"R", regiao}}))
        Recusa("Este agente não é permitido para a região do cliente!", mtInformation);
      if (Q_VerificaPermissao->FieldByName("VISUALIZAR_REGIOES").AsInteger() == 0 &&
          !Existe({"SELECT 1 FROM torva_fin.regiao_usuario WHERE sequencial_regiao_venda = :R AND usuario = TRIM(USER)"},
                  {{"R", regiao}}))
        Recusa("Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de "
               "venda",
               mtInformation);
    } else if (!Existe({agente_da_regiao,
                        " AND EXISTS (SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO RU"
                        " WHERE RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)"},
                       {{"A", agente}, {"R", regiao}})) {
      Recusa("Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ", mtInformation);
    }
  }
  // 19. The category is the agent's or the client's (by the company's mode) and allowed for
  // the company; the client is the agent's; a category returning goods processed for others
  // needs the client's third-party stock warehouse.
  {
    int modo = static_cast<int>(Numero(framework::BuscaCampo("TORVA_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO",
                                                             "CODIGO_EMPRESA", "", ComboEmpresa->KeyValue())));
    if (modo < 0 || modo > 3) modo = 0;
    const std::string do_agente =
        "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.DESCRICAO, CP.RETORNO_BENEF_TERCEIRO FROM TORVA_VEN.CATEGORIA_PEDIDO CP,"
        " TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO"
        " AND L.CODIGO_REPRESENTANTE = :R AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :CAT";
    const std::string do_cliente =
        "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.DESCRICAO, CP.RETORNO_BENEF_TERCEIRO FROM TORVA_VEN.CATEGORIA_PEDIDO CP,"
        " TORVA_VEN.CATEGORIA_PEDIDO_CLIENTE L WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO"
        " AND L.CODIGO_CLIENTE = :C AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :CAT";
    const std::string fonte = modo == 0 ? do_agente : modo == 1 ? do_cliente : do_agente + " UNION " + do_cliente;
    auto q = Consulta({"SELECT X.* FROM (", fonte, ") X, TORVA_VEN.CATEGORIA_PEDIDO CP"
                       " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = X.SEQUENCIAL_CATEGORIA_PEDIDO"
                       " AND (NVL(CP.PERMISSAO_EMPRESA, 0) = 0 OR (CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1"
                       " FROM TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO ="
                       " CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = :E)))"});
    if (modo != 1) q->ParamByName("R").SetValue(campo("CODIGO_REPRESENTANTE").Value());
    if (modo != 0) q->ParamByName("C").SetValue(campo("CODIGO_CLIENTE").Value());
    q->ParamByName("CAT").SetValue(campo("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
    q->ParamByName("E").SetValue(campo("CODIGO_EMPRESA").Value());
    q->Open();
    if (q->IsEmpty()) {
      const char* const textos[] = {
          "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!",
          "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
          "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!",
          "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!"};
      Recusa(textos[modo], mtInformation);
    }
    const bool retorno_terceiro = q->FieldByName("RETORNO_BENEF_TERCEIRO").AsInteger() == 1;
    auto cliente = Consulta({"SELECT E.CODIGO_ENTIDADE \"Código\", E.NOME \"Razão Social\", E.ID_ENTIDADE"
                             "  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_VEN.ENTIDADE E"
                             " WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :R"
                             "   AND E.ID_ENTIDADE = C.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :A"});
    cliente->ParamByName("R").SetValue(campo("CODIGO_REPRESENTANTE").Value());
    cliente->ParamByName("A").SetValue(campo("CODIGO_ENTIDADE_CLIENTE").Value());
    cliente->Open();
    if (cliente->IsEmpty()) Recusa("Este Cliente não pertence ao Agente informado! ", mtInformation);
    // The warehouse names its entity by id: the client's entity id, not its code.
    if (retorno_terceiro &&
        !Existe({"SELECT 1 FROM TORVA_MAT.V_ALMOXARIFADO WHERE ID_ENTIDADE_RELACIONADA = :ID"},
                {{"ID", cliente->FieldByName("ID_ENTIDADE").Value()}}))
      Recusa("Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro " +
                 cliente->FieldByName("Código").AsString() + " - " + cliente->FieldByName("Razão Social").AsString(),
             mtError);
  }
}

}  // namespace orv::orders
