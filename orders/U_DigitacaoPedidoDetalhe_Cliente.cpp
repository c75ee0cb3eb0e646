// The order's client: its searches by order-entry mode, the fill-in of its region and single
// representative, the client exit with its representative and region rule and the cascade of
// the header's defaults, the postal-code checks and the client row Q_Cliente.

#include <optional>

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

// The join brings one row for each representative linked to the client, and DISTINCT folds them
// into one. The text ends inside the WHERE, so callers add conditions that begin with AND. The
// code shown is the entity's, which is what the order's client field holds, not CODIGO_CLIENTE.
const char* const kListaClientes =
    "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\","
    " E.CPF_CNPJ \"CNPJ\"\n"
    "  FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
    " WHERE C.ID_ENTIDADE = E.ID_ENTIDADE\n"
    "   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n";

// A link counts as live while both deletion columns are Null. It is kept apart from the list
// because B_ClienteClick leaves it out in some cases.
const char* const kLigacaoViva = "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n";

// The live link of the client (by entity code) to the order's representative.
const char* const kClienteDoRepresentante =
    "SELECT 1 FROM TORVA_VEN.ENTIDADE E, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR"
    " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND C.ID_ENTIDADE = E.ID_ENTIDADE"
    " AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"
    " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";

const char* const kSemRegiao =
    " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região"
    " \r na tela de seleção de pedidos.";

}  // namespace

void detalhe::RegioesDoRepresentanteNaChave2(const rtl::Variant& representante) {
  // The regions are handed to later SQL through the rows of TORVA.CLAUSULA_IN with key 2. They are
  // emptied first, otherwise the regions of the representative used before would still match. Call
  // this just before the query that reads them, since the search and the exit share the key.
  framework::ApagaClausulaIn(2);
  auto q = Consulta({"SELECT sequencial_regiao_venda FROM torva_fin.regiao_representante"
                     " WHERE codigo_representante = :codigo_representante"});
  q->ParamByName("codigo_representante").SetValue(representante);
  q->Open();
  // A representative without regions leaves the single value 0, which this code treats as "no
  // region", so the list is not left empty.
  if (q->IsEmpty()) framework::GravaClausulaIn(2, rtl::Variant(0));
  for (q->First(); !q->Eof(); q->Next())
    framework::GravaClausulaIn(2, rtl::Variant(q->FieldByName("sequencial_regiao_venda").AsFloat()));
}

// The entity is the client's own (by its ID_ENTIDADE), never the entity whose code happens to
// equal the client code.
void detalhe::VerificaCepCliente(double codigoCliente) {
  struct Verificacao {
    const char* sql;
    const char* sem_cep;
    const char* sem_cidade;
  };
  // Both queries return the same four columns, so one loop serves the entity's address and the
  // client's. The LEFT JOINs keep the row when the postal code or its city is not registered, and
  // the gap then shows as a Null ID_CIDADE.
  const Verificacao verificacoes[] = {
      {"SELECT E.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE"
       "  FROM TORVA_FIN.CLIENTE C JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
       "  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = E.CEP LEFT JOIN TORVA_FIN.CIDADE CI ON CE.CODIGO_CIDADE = CI.ID_CIDADE"
       " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
       "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: "},
      {"SELECT C.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE"
       "  FROM TORVA_FIN.CLIENTE C"
       "  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = C.CEP LEFT JOIN TORVA_FIN.CIDADE CI ON CE.CODIGO_CIDADE = CI.ID_CIDADE"
       " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
       "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: "}};
  // The entity's address is tested before the client's, and the first fault found ends the whole
  // check, so the user sees one message at a time.
  for (const Verificacao& v : verificacoes) {
    auto q = Consulta({v.sql});
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    q->Open();
    // No row means there is no such client, which is not a postal-code error. This is what happens
    // with the code 0 that CascataCliente stores for a client it did not find.
    if (q->IsEmpty()) continue;
    q->Last();
    const std::string cep = q->FieldByName("CEP").AsString();
    // The order of the tests matters: a blank postal code also has no city, and would be reported
    // as a missing city if that were tested first.
    if (cep.empty()) Recusa(v.sem_cep, mtWarning);
    // This covers both a postal code that is not registered and one registered without a city.
    if (q->FieldByName("ID_CIDADE").IsNull()) Recusa(v.sem_cidade + cep, mtWarning);
    if (q->FieldByName("CODIGO_MUNICIPIO_IBGE").IsNull())
      Recusa("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
                 q->FieldByName("ID_CIDADE").AsString() + " - " + q->FieldByName("DESCRICAO").AsString(),
             mtWarning);
  }
}

// ---- search ---------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_ClienteClick(TObject* Sender) {
  Foca(DBEdit4);
  // Mode "R" works by sales region. With no representative it lists clients of any link, with a
  // region on the order it lists the representative's clients there, and with no region those in
  // all the representative's regions. In the other modes the representative, if given, is the one
  // restriction.
  const bool regiao_modo = vFiltro_digitacao_pedido == "R";
  const data::TField& representante = CampoPedido("CODIGO_REPRESENTANTE");
  const double regiao = CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat();
  std::string sql = kListaClientes;
  bool sai_direto = false;
  if (!regiao_modo) {
    if (!representante.IsNull())
      sql += std::string(kLigacaoViva) + "   AND CR.CODIGO_REPRESENTANTE = " + TextoNumero(representante.AsFloat()) + "\n";
  } else if (CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").IsNull()) {
    // every client with any link, deleted links included
  } else if (regiao != 0) {
    sql += std::string(kLigacaoViva) + "   AND CR.CODIGO_REPRESENTANTE = " + TextoNumero(representante.AsFloat()) +
           "\n   AND C.SEQUENCIAL_REGIAO_VENDA = " + TextoNumero(regiao) + "\n";
    // Representative and region rule are already settled by the list, so the choice can go
    // straight to the exit. On the other paths PreencheClienteRepresentante first has to find the
    // region and perhaps the representative.
    sai_direto = true;
  } else {
    // The regions must be stored before the search opens, because its SQL reads them from the
    // key-2 list.
    RegioesDoRepresentanteNaChave2(representante.Value());
    sql += std::string(kLigacaoViva) + "   AND CR.CODIGO_REPRESENTANTE = " + TextoNumero(representante.AsFloat()) +
           "\n   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)\n";
    sai_direto = true;
  }
  sql += " ORDER BY E.FANTASIA";
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(sql, 1, 2, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  // The search returns the entity code; CODIGO_CLIENTE is filled later from Q_Cliente.
  CampoPedido("CODIGO_ENTIDADE_CLIENTE").SetValue(escolhido);
  if (sai_direto) DBEdit4Exit(Sender == nullptr ? B_Cliente : Sender);
  else PreencheClienteRepresentante();
}

void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && B_Cliente->Enabled()) B_Cliente->Click();
  // Escape goes back to the representative, or to the panel when DBEdit1 can't take the focus.
  if (Key == VK_ESCAPE && !Foca(DBEdit1)) Foca(Panel_AgenteCliente);
}

void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(TObject*) {
  // The code on entry is kept so that DBEdit4Exit can tell a new client from the same one. An exit
  // called from code compares with whatever the last entry left here.
  vcodClienteAntigo = CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsFloat();
}

// ---- fill-in --------------------------------------------------------------------------------

namespace {

// The client's region onto the order, or the message and the silent stop when it has none.
void RegiaoDoCliente(TF_DigitacaoPedidoDetalhe& form) {
  // The lookup goes by CODIGO_CLIENTE, so that field must be filled from Q_Cliente before this is
  // called.
  const rtl::Variant regiao = framework::BuscaCampo("TORVA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "",
                                                    form.CampoPedido("CODIGO_CLIENTE").Value());
  if (regiao.IsNull() || regiao.IsEmpty()) Recusa(kSemRegiao, mtInformation);
  form.CampoPedido("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
  form.CampoPedido("REGIAO_VENDA")
      .SetValue(framework::BuscaCampo("TORVA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao));
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::PreencheClienteRepresentante() {
  data::TQuery& pedido = *Lista().MainTable;
  // On a changed order the client row is read again and its code and name copied, because the
  // region lookup that follows needs the client code.
  if (!CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull() && framework::RegistroAlterado(&pedido) && !sair) {
    AbreCliente(true);
    CampoPedido("CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
    CampoPedido("NOME_CLIENTE").SetValue(Q_Cliente->FieldByName("NOME").Value());
    vUf_Cliente = Q_Cliente->FieldByName("UF").AsString();
  }
  RegiaoDoCliente(*this);
  // The region tables are joined to require that the representative serves the region and that the
  // region has users. That multiplies the rows, so the inner DISTINCT comes before the count: one
  // representative in a region with three users gives three raw rows, one pair, and QTDE_AGENTE 1.
  auto q = Consulta(
      {"SELECT V.CODIGO_ENTIDADE, V.ENTIDADE_REPRESENTANTE,"
       " COUNT(V.CODIGO_ENTIDADE) OVER (PARTITION BY V.CODIGO_ENTIDADE) QTDE_AGENTE"
       "  FROM (SELECT DISTINCT EC.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE"
       "          FROM TORVA_VEN.ENTIDADE EC, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR,"
       "               TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE ER, TORVA_FIN.REGIAO_REPRESENTANTE RR,"
       "               TORVA_FIN.REGIAO_VENDA RV, TORVA_FIN.REGIAO_USUARIO RU"
       "         WHERE C.ID_ENTIDADE = EC.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
       "           AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL"
       "           AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE AND ER.ID_ENTIDADE = R.ID_ENTIDADE"
       "           AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
       "           AND RR.SEQUENCIAL_REGIAO_VENDA = :regiao_venda AND RV.SEQUENCIAL_REGIAO_VENDA = :regiao_venda"
       "           AND RU.SEQUENCIAL_REGIAO_VENDA = :regiao_venda AND EC.CODIGO_ENTIDADE = :codigo_entidade) V"});
  // This is the region RegiaoDoCliente has just written, not the one the order had on entry.
  q->ParamByName("regiao_venda").SetValue(CampoPedido("SEQUENCIAL_REGIAO_VENDA").Value());
  q->ParamByName("codigo_entidade").SetValue(CampoPedido("CODIGO_ENTIDADE_CLIENTE").Value());
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("Não existe Representante relacionado com este cliente!", mtWarning, {mbOK});
    if (!Foca(DBEdit4)) Foca(Panel_AgenteCliente);
    rtl::Abort();
  }
  // With two or more representatives nothing is filled in and the choice stays with the user.
  if (!TiraEspacos(DBEdit1->Text()).empty() && q->FieldByName("QTDE_AGENTE").AsInteger() == 1) {
    CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(q->FieldByName("ENTIDADE_REPRESENTANTE").Value());
    // The representative's exit runs before the client's, whose rule compares the two. As the
    // representative's entity code is now filled, the nested DBEdit4Exit normally does not come
    // back into this method.
    DBEdit1Exit(nullptr);
    DBEdit4Exit(nullptr);
  }
}

// ---- exit -----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(TObject*) {
  data::TQuery& pedido = *Lista().MainTable;
  if (TiraEspacos(DBEdit4->Text()).empty()) {
    if (EmEdicao(pedido)) {
      CampoPedido("CODIGO_CLIENTE").Clear();
      CampoPedido("NOME_CLIENTE").Clear();
    }
    // The state is cleared even on an order not in edit, because it belongs to the form and not to
    // the record.
    vUf_Cliente.clear();
    return;
  }
  // The state of the record is asked anew at each use, since the calls in between can change it.
  auto alterado = [&pedido] { return framework::RegistroAlterado(&pedido); };
  // Without a representative the rule below can't be tested, so the fill-in is tried first. It may
  // set the representative and run this exit once itself before returning here.
  if (CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() && !CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull() &&
      alterado())
    PreencheClienteRepresentante();
  // The code is read after the fill-in, so the comparison uses the client now on the order.
  vcodClienteNovo = CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsFloat();
  const bool mesmo_cliente = vcodClienteAntigo == vcodClienteNovo;
  const double regiao = CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat();
  if (!CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() && !CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull() &&
      alterado()) {
    // The representative and region rule.
    const rtl::Variant entidade = CampoPedido("CODIGO_ENTIDADE_CLIENTE").Value();
    const rtl::Variant representante = CampoPedido("CODIGO_REPRESENTANTE").Value();
    if (vFiltro_digitacao_pedido != "R") {
      // Outside region mode a live link between client and representative is enough; the region
      // plays no part.
      if (!Existe({kClienteDoRepresentante}, {{"CODIGO_ENTIDADE", entidade}, {"CODIGO_REPRESENTANTE", representante}})) {
        MessageDlg("Este Cliente não é deste Representante!", mtWarning, {mbOK});
        Foca(DBEdit4);
        rtl::Abort();
      }
    } else {
      bool permitido = false;
      // An unchanged client must match the order's region exactly. A changed one may be in any
      // region of the representative: going from client 310 in region 4 to client 325 in region 7
      // passes if the representative serves 7, and CascataCliente then moves the order to region
      // 7.
      if (regiao != 0 && mesmo_cliente) {
        permitido = Existe({kClienteDoRepresentante, " AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO"},
                           {{"CODIGO_ENTIDADE", entidade},
                            {"CODIGO_REPRESENTANTE", representante},
                            {"REGIAO", rtl::Variant(regiao)}});
      } else {
        RegioesDoRepresentanteNaChave2(representante);
        permitido = Existe({kClienteDoRepresentante,
                            " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)"},
                           {{"CODIGO_ENTIDADE", entidade}, {"CODIGO_REPRESENTANTE", representante}});
      }
      if (!permitido) {
        MessageDlg("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
                   mtWarning, {mbOK});
        // In region mode the refused code is also removed from the order, while the other modes
        // leave it in the field.
        CampoPedido("CODIGO_ENTIDADE_CLIENTE").Clear();
        Foca(DBEdit4);
        rtl::Abort();
      }
    }
    // regiao is the value read before the cascade, which may itself write a new region to the
    // order.
    if (!CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull() && alterado() && !sair) CascataCliente(mesmo_cliente, regiao);
    AtualizaBotaoFechar();
  }
  Visualiza_Descontos();
  if (vcodClienteAntigo != vcodClienteNovo) {
    // A new client needs its credit limit worked out again, so the flag is dropped before
    // AtualizaCreditoCliente is called below.
    vExecutouAtualizacaoLimiteCredCliente = false;
    CarregaModalidadeFrete();
  }
  if (!TiraEspacos(CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsString()).empty()) AtualizaCreditoCliente();
  if (Cliente_OK) {
    // EntidadeAtiva is given the entity's id, so the client code is first turned into ID_ENTIDADE.
    const rtl::Variant entidade = framework::BuscaCampo("TORVA_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                                        CampoPedido("CODIGO_CLIENTE").Value());
    if (framework::EntidadeAtiva(Numero(entidade)) == 0)
      Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", mtError);
  }
}

void TF_DigitacaoPedidoDetalhe::CascataCliente(bool mesmo_cliente, double regiao) {
  // The guard holds adia_primeiro_item_ at true while the defaults run and puts the earlier value
  // back when it is destroyed. That also happens when a refusal leaves by exception, so the form
  // is not left with the first item postponed.
  struct Adia {
    bool& adia;
    const bool antes;
    explicit Adia(bool& a) : adia(a), antes(a) { adia = true; }
    ~Adia() { adia = antes; }
  };
  // The optional lets the guard end before the method does. It is built in place because a
  // temporary copied into it would restore the flag on its own destruction, right at the start.
  std::optional<Adia> adia(std::in_place, adia_primeiro_item_);
  // The kind of the previous client is dropped first, so it can't survive if no default is found
  // for the new one.
  CampoPedido("ID_ESPECIE_COBRANCA").Clear();
  AbreCliente(true);
  const bool tem_cliente = !Q_Cliente->IsEmpty();
  // A client that is not found gives code 0 with a Null name and an empty state, so nothing of the
  // previous client stays in the header.
  if (tem_cliente) CampoPedido("CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  else CampoPedido("CODIGO_CLIENTE").SetAsFloat(0);
  CampoPedido("NOME_CLIENTE").SetValue(tem_cliente ? Q_Cliente->FieldByName("NOME").Value() : rtl::Variant::Null());
  vUf_Cliente = tem_cliente ? Q_Cliente->FieldByName("UF").AsString() : std::string();
  Tab_Exp->TabVisible = vUf_Cliente == "EX";
  if (tem_cliente) {
    ConfiguraLimiteRede();
    Label20->Caption = Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D" ? "Limite p/ Dia"
                                                                                       : "Limite p/ Pedido";
  }
  Visualiza_Descontos();
  Cliente_OK = true;
  // A delivery place already on the order decides which of the two boxes is marked; they are set
  // to opposite values.
  const bool outro_local = !CampoPedido("SEQUENCIAL_LOCAL_ENTREGA").IsNull();
  MarcaSemEvento(*check_enderecoprincipal, !outro_local);
  MarcaSemEvento(*check_outro, outro_local);
  AbreLocalEntrega();
  // The order's region is kept only for the same client with a region already given. In the other
  // cases the client's own region replaces it, and a client without one stops the cascade here.
  if (!(regiao != 0 && mesmo_cliente)) RegiaoDoCliente(*this);
  CategoriaPadrao();
  // With no sections there is nothing to choose, so the section counts as given and the table can
  // be proposed at once. For a client with sections both are left open.
  if (tem_cliente && Q_Cliente->FieldByName("TEM_SECAO").AsInteger() == 0) {
    Secao_OK = true;
    TabelaPrecoPadrao();
  }
  CondicaoPagamentoPadrao();
  EspecieCobrancaPadrao();
  if (!CampoPedido("CODIGO_CLIENTE").IsNull()) VerificaCepCliente(CampoPedido("CODIGO_CLIENTE").AsFloat());
  pnlSituacaoPagamento->SetVisible(CampoPedido("TIPO_ESPECIE_COBRANCA").AsString() == "CT");
  AjustaPainelSituacaoCliente();
  // The postponement ends here because the click on B_Adiciona below is the cascade's own request
  // for the first item.
  adia.reset();
  if (!Inserindo() || !Agente_OK) return;
  // The focus goes to the control just before the first value still missing; a complete
  // header asks for the first item.
  const std::pair<bool, TWinControl*> pendentes[] = {
      {Cliente_OK, DBEdit1},           {Secao_OK, DBEdit4},           {Categoria_OK, DBEdit9},
      {TabelaPreco_OK, DBEdit3},       {CondicaoPagamento_OK, DBEdit5}, {EspeciePagamento_OK, DBEdit6},
      {NotaDevolucao_Ok, DBEdit11},    {DataEntrega_OK, DBNotaDevolucao},
      {QuantidadePrevista_OK, edtQuantidadePrevista}};
  // The first false flag in the list decides, so its order must follow the header's. With the
  // category given and the price table missing, the focus goes to DBEdit3, the category, and
  // moving on from there reaches the table in DBEdit5.
  for (const auto& [ok, controle] : pendentes)
    if (!ok) {
      Foca(controle);
      return;
    }
  B_Adiciona->Click();
}

// Both queries go by the entity code on the order. Passing false reopens Q_Cliente alone and
// leaves Q_Entidade on the row it had.
void TF_DigitacaoPedidoDetalhe::AbreCliente(bool entidade) {
  const rtl::Variant codigo = CampoPedido("CODIGO_ENTIDADE_CLIENTE").Value();
  if (entidade) {
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetValue(codigo);
    Q_Entidade->Open();
  }
  // Closing first makes the query run again with the new values. The client row also depends on
  // the company, so this must be called again if either changes.
  Q_Cliente->Close();
  Q_Cliente->ParamByName("CODIGO_ENTIDADE").SetValue(codigo);
  Q_Cliente->ParamByName("CODIGO_EMPRESA").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  Q_Cliente->Open();
}

void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(data::TDataSet& DataSet) {
  if (EmEdicao(*Lista().MainTable)) {
    // No client row counts as no sections, which hides the panel.
    const int secoes = DataSet.IsEmpty() ? 0 : DataSet.FieldByName("TEM_SECAO").AsInteger();
    Panel_Secao->SetVisible(secoes > 0);
    // On a new order with sections the table field is locked until a section is dealt with;
    // without sections it is opened. TabelaPrecoPadrao runs later in the cascade and may lock it
    // again when there is a single table.
    if (Inserindo()) Libera(*DBEdit5, B_TabelaPreco, secoes <= 0);
  }
  // This flag is refreshed outside the edit test, so it also follows the client of an order that
  // is only being viewed, and goes back to 0 when there is no row.
  vExigeInfPedidoCompraXML = DataSet.IsEmpty() ? 0 : DataSet.FieldByName("EXIGE_INF_PEDIDO_COMPRA_XML").AsInteger();
}

}  // namespace orv::orders
