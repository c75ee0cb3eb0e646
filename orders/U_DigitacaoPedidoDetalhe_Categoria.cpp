// The order category and the price table: their searches, exits and the defaults the client
// exit sets, the category row Q_Categoria, the price-table list other screens take
// (alimentaSqlTabelaPreco) and the configuration test ValidaTabelaPreco.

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

// One source of categories: the representative's links ('R') or the client's ('C').
std::string RamoCategorias(bool representante, double codigo, const std::string& filtro) {
  // Both branches select the same columns in the same order, which the UNION in ListaCategorias
  // needs. The fixed TIPO letter tells their rows apart, so a category linked to both sides comes
  // out as two rows, not one. filtro is glued to the end of the WHERE, so it must be empty or
  // begin with " AND", and it may use the aliases CP and L.
  return std::string("SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\","
                     " L.\"DEFAULT\" \"Padrão\", CP.CATEGORIA_DEFAULT, CP.FATURAMENTO_PRODUTO_FALTA, '") +
         (representante ? "R" : "C") + "' TIPO FROM TORVA_VEN.CATEGORIA_PEDIDO CP, " +
         (representante ? "TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L WHERE L.CODIGO_REPRESENTANTE = "
                        : "TORVA_VEN.CATEGORIA_PEDIDO_CLIENTE L WHERE L.CODIGO_CLIENTE = ") +
         TextoNumero(codigo) + " AND L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO" + filtro;
}

// The categories of the company's mode (FILTRO_CATEGORIA_PEDIDO): 0 the representative's,
// 1 the client's, 2 both with the representative's first, 3 both with the client's first.
// Other values count as 0. extra adds columns of the list's rows ("T.").
std::string ListaCategorias(int modo, double representante, double cliente, const std::string& filtro,
                            const std::string& extra = "") {
  if (modo < 0 || modo > 3) modo = 0;
  std::string fonte;
  if (modo == 0) fonte = RamoCategorias(true, representante, filtro);
  else if (modo == 1) fonte = RamoCategorias(false, cliente, filtro);
  else fonte = RamoCategorias(true, representante, filtro) + " UNION " + RamoCategorias(false, cliente, filtro);
  // The outer SELECT gives the union one alias, T, so the columns in extra and the sort keys read
  // the same for one source or two.
  std::string sql = "SELECT /*PRG#270*/ T.\"Código\", T.\"Descrição\", T.\"Padrão\"";
  if (modo >= 2) sql += ", T.CATEGORIA_DEFAULT \"Principal\"";
  sql += extra + " FROM (" + fonte + ") T ORDER BY ";
  // The sort is on the letter itself: 'R' comes after 'C', so descending order puts the
  // representative's rows first, and the plain ascending order of mode 3 puts the client's first.
  if (modo == 2) sql += "T.TIPO DESC, ";
  if (modo == 3) sql += "T.TIPO, ";
  // Within a source the default category comes first. CategoriaPadrao depends on this order,
  // because it looks at the first row and no other.
  return sql + "T.\"Padrão\" DESC, T.CATEGORIA_DEFAULT DESC";
}

// Active categories allowed for the company (a category without company restriction, Null
// included, is allowed everywhere).
std::string FiltroAtivasDaEmpresa(double empresa) {
  // The text uses the alias CP, so it fits inside RamoCategorias and not in the outer query.
  // PERMISSAO_EMPRESA 0 or Null passes at once, 1 passes with a CATEGORIA_PEDIDO_EMPRESA row for
  // the company, and another value such as 2 fails both halves and drops the category.
  return " AND CP.ATIVA = 1 AND (NVL(CP.PERMISSAO_EMPRESA, 0) = 0 OR (CP.PERMISSAO_EMPRESA = 1 AND EXISTS"
         " (SELECT 1 FROM TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE"
         " WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = " +
         TextoNumero(empresa) + ")))";
}

// With this parameter at 1 the price tables belong to a company, and the queries on them below add
// a CODIGO_EMPRESA condition.
bool Descentralizada(TF_DigitacaoPedido& lista) {
  return lista.Q_Parametros->FieldByName("TABELA_PRECO_DESCENTRALIZADA").AsInteger() == 1;
}

}  // namespace

// ---- category -------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(TObject* Sender) {
  Foca(DBEdit3);
  // The list follows the same mode, representative and client as the check in DBEdit3Exit, and is
  // further narrowed to active categories allowed for the order's company.
  const std::string sql =
      ListaCategorias(vFiltroCategoriaVenda, CampoPedido("CODIGO_REPRESENTANTE").AsFloat(),
                      CampoPedido("CODIGO_CLIENTE").AsFloat(),
                      FiltroAtivasDaEmpresa(CampoPedido("CODIGO_EMPRESA").AsFloat()));
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(sql, 1, 2, 3, framework::pgWordSearch, "");
  // Leaving the search without a choice gives Null or an empty value, and the order keeps the
  // category it had.
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(escolhido);
  // Setting the field from code does not replace the exit: its call here runs the same check and
  // fill-in as for a typed code, and it may end in Abort.
  DBEdit3Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit3KeyDown(TObject*, Word& Key, TShiftState) {
  // Testing the button first makes its lock hold for the keyboard too: with B_Categoria disabled,
  // F3 does nothing.
  if (Key == VK_F3 && B_Categoria->Enabled()) B_Categoria->Click();
}

void TF_DigitacaoPedidoDetalhe::CategoriaPadrao() {
  data::TField& categoria = CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO");
  // An order that is unchanged and already has a category is left alone, and nothing is proposed
  // once sair is set.
  if ((categoria.IsNull() || framework::RegistroAlterado(Lista().MainTable)) && !sair) {
    // The count is of distinct codes because the union can list a category twice. In mode 2,
    // category 7 linked to both the representative and the client gives two rows but a count of 1,
    // so it still passes as the single choice. The filter is empty here; whether the category is
    // active is tested by DBEdit3Exit.
    auto q = Consulta({ListaCategorias(vFiltroCategoriaVenda, CampoPedido("CODIGO_REPRESENTANTE").AsFloat(),
                                       CampoPedido("CODIGO_CLIENTE").AsFloat(), "",
                                       ", COUNT(DISTINCT T.\"Código\") OVER () CATEGORIA_PEDIDO")});
    q->Open();
    // The first row is taken when it is the one category there is or is marked as default. With
    // three categories and "Padrão" 0 on the first row nothing is proposed, even if a later row,
    // say from the second source, has 1. On an existing order a category already filled in is not
    // replaced.
    if (!q->IsEmpty() &&
        (q->FieldByName("CATEGORIA_PEDIDO").AsInteger() == 1 || q->FieldByName("Padrão").AsInteger() == 1) &&
        (Inserindo() || categoria.IsNull())) {
      categoria.SetValue(q->FieldByName("Código").Value());
      CampoPedido("DESCRICAO_CATEGORIA").SetValue(q->FieldByName("Descrição").Value());
      // The exit checks the proposed category like a typed one. If it refuses, its Abort also
      // leaves this method, and Categoria_OK keeps the false set there.
      DBEdit3Exit(nullptr);
    }
  }
  // This covers the paths where nothing was proposed: a category already in the order counts as
  // given, a zero one does not.
  Categoria_OK = Numero(categoria.Value()) != 0;
}

void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(TObject*) {
  TF_DigitacaoPedido& lista = Lista();
  // An emptied field ends the exit here, without the checks and defaults below. The description is
  // cleared only on an order in edit, so passing through the field of an order being viewed writes
  // nothing.
  if (TiraEspacos(DBEdit3->Text()).empty()) {
    if (EmEdicao(*lista.MainTable)) CampoPedido("DESCRICAO_CATEGORIA").Clear();
    return;
  }
  const rtl::Variant categoria = CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value();
  // The check and the fill-in run only on a changed order with a non-zero code. The numbering, the
  // panel heights and the collection kind further down lie outside this block.
  if (Numero(categoria) != 0 && framework::RegistroAlterado(lista.MainTable)) {
    ConfiguraAbasCategoria();
    const rtl::Variant descricao =
        framework::BuscaCampo("TORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1",
                              rtl::Variant(Numero(categoria)));
    CampoPedido("DESCRICAO_CATEGORIA").SetAsString(Texto(descricao));
    // The list is used here as a membership test: restricted to the one active code, it comes back
    // empty when the category is not linked to the side or sides the mode allows. In modes 2 and 3
    // :PEDIDO stands in both branches of the union and is set once by name.
    auto q = Consulta({ListaCategorias(vFiltroCategoriaVenda, CampoPedido("CODIGO_REPRESENTANTE").AsFloat(),
                                       CampoPedido("CODIGO_CLIENTE").AsFloat(),
                                       " AND CP.ATIVA = 1 AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO",
                                       ", T.FATURAMENTO_PRODUTO_FALTA")});
    q->ParamByName("PEDIDO").SetAsFloat(Numero(categoria));
    q->Open();
    // The flag is set before the refusal below, so it is already false when Abort leaves the
    // method.
    Categoria_OK = !q->IsEmpty();
    AtualizaCreditoCliente();
    // A category with FATURAMENTO_PRODUTO_FALTA at 1 asks for a return note: the panel opens and
    // NotaDevolucao_Ok goes to false, which makes CascataCliente stop on that value. For other
    // categories, and for a refused one, the note is emptied and counts as settled.
    if (q->IsEmpty() || q->FieldByName("FATURAMENTO_PRODUTO_FALTA").AsInteger() != 1) {
      CampoPedido("NOTA_DEVOLUCAO").Clear();
      pnlNotaDevolucao->Hide();
      NotaDevolucao_Ok = true;
    } else {
      pnlNotaDevolucao->Show();
      NotaDevolucao_Ok = false;
    }
    // The refusal comes after the panel has been put away, so a bad code leaves no return note
    // behind. Abort raises a silent exception: Q_Categoria is not reopened and the calling method
    // stops too, unless it catches it.
    if (q->IsEmpty()) {
      MessageDlg(
          "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está "
          "ativa!",
          mtWarning, {mbOK});
      Foca(DBEdit3);
      rtl::Abort();
    }
    // The query is closed first so that it runs again with the new code. Its opening is what
    // Q_CategoriaAfterOpen uses to refresh the flags taken from the category.
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(Numero(categoria));
    Q_Categoria->Open();
    gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(Numero(categoria)));
    // When this exit runs inside CascataCliente, by way of CategoriaPadrao, adia_primeiro_item_ is
    // true at this point, because the rest of the header is still being filled.
    RegraPrimeiroItem();
  }
  ConfiguraNumeracaoReservada();
  AjustaAlturaPaineis();
  // With this parameter on, the collection kind is derived from company, client, category and
  // payment condition, so a change of category has to look it up again. The category is read from
  // the text of DBEdit3, the other three from the order.
  if (lista.Q_Parametros->FieldByName("BUSCA_ESPECIE_COBRANCA_VENDA").AsInteger() == 1 &&
      framework::RegistroAlterado(lista.MainTable)) {
    // The client by its client code, not the entity code its field shows.
    const double especie = buscaEspecieCobrancaPadrao(
        CampoPedido("CODIGO_EMPRESA").AsFloat(), CampoPedido("CODIGO_CLIENTE").AsFloat(), NumeroTexto(DBEdit3->Text()),
        CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat());
    CampoPedido("ID_ESPECIE_COBRANCA").SetAsFloat(especie);
    CampoPedido("DESCRICAO_ESPECIE_COBRANCA")
        .SetValue(framework::BuscaCampo("TORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "",
                                        rtl::Variant(especie)));
    // The kind now comes from the rule, so its field and its search button are closed to the user.
    // This method does not open them again.
    DBEdit11->ReadOnly = true;
    B_EspeciePagamento->SetEnabled(false);
  }
}

void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen(data::TDataSet& DataSet) {
  // The category's number is kept as it stands, but only under the calculation method METODO_M.
  // With another method, or with no category row, it falls back to 0, so nothing is left over from
  // the category before.
  vExigeInfQtdeAuxiliar = !DataSet.IsEmpty() && Lista().vCalculoFaturamento == "METODO_M"
                              ? DataSet.FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").AsInteger()
                              : 0;
  vValidarCotaEstoqueComercial = !DataSet.IsEmpty() && DataSet.FieldByName("UTILIZA_COTA_ESTOQUE").AsInteger() == 1;
}

// ---- price table ----------------------------------------------------------------------------

namespace {

// The mix flags of the order list and the two grid columns follow the table.
void SegueTabela(TF_DigitacaoPedidoDetalhe& form, const std::string& tipo_qtde, int variacao) {
  TF_DigitacaoPedido& lista = form.Lista();
  // The two flags exclude each other, since the type is either "P" or "I", and both need a
  // variation of exactly 1. The columns need just a variation above 0. So "P" with 1 sets the
  // first flag and shows the columns, "I" with 2 shows the columns with both flags off, and an
  // empty type with 0 turns everything off.
  lista.vExibirQtdeNegociadaMixProduto = tipo_qtde == "P" && variacao == 1;
  lista.vQtdeNegociadaPorItem = tipo_qtde == "I" && variacao == 1;
  form.cxGridItensDBTVUNIDADES_VENDIDAS->Visible = variacao > 0;
  form.cxGridItensDBTVPRECO_MINIMO->Visible = variacao > 0;
}

// Puts the table of the row into the header.
void TomaTabela(TF_DigitacaoPedidoDetalhe& form, data::TDataSet& q) {
  // The row must carry NUMERO_TABELA, DESCRICAO, TIPO_QTDE_NEGOCIADA and VARIACAO_UNIDADE_VENDIDA;
  // both queries of TabelaPrecoPadrao select them. TIPO_PRECO is not among them and is filled by
  // DBEdit5Exit.
  form.CampoPedido("NUMERO_TABELA").SetValue(q.FieldByName("NUMERO_TABELA").Value());
  form.CampoPedido("DESCRICAO_TABELA_PRECO").SetValue(q.FieldByName("DESCRICAO").Value());
  form.CampoPedido("TIPO_QTDE_NEGOCIADA").SetValue(q.FieldByName("TIPO_QTDE_NEGOCIADA").Value());
  form.CampoPedido("VARIACAO_UNIDADE_VENDIDA").SetValue(q.FieldByName("VARIACAO_UNIDADE_VENDIDA").Value());
  SegueTabela(form, q.FieldByName("TIPO_QTDE_NEGOCIADA").AsString(), q.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger());
}

}  // namespace

// The result is SQL text for another screen to run, not a list of rows, so the values are written
// into it as numbers and no parameter is left for the caller to set. A client with tables of its
// own gets the client query, the others the representative's tables.
std::string TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const std::string& pTipo) {
  TF_DigitacaoPedido& lista = Lista();
  const double cliente = CampoPedido("CODIGO_CLIENTE").AsFloat();
  Q_VerificaTabelaPrecoCliente->Close();
  Q_VerificaTabelaPrecoCliente->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
  Q_VerificaTabelaPrecoCliente->Open();
  // The text is put in upper case first so that the parameter is found however it was typed; for
  // client 1520, ":CODIGO_CLIENTE" becomes 1520. Quoted text in that query is raised too. pTipo
  // has no effect on this path, so the columns are those of the query itself.
  if (!Q_VerificaTabelaPrecoCliente->IsEmpty())
    return framework::SubstituiTexto(rtl::AnsiUpperCase(Q_VerificaTabelaPrecoCliente->SQL().Text()), ":CODIGO_CLIENTE",
                                     TextoNumero(cliente));
  // "L" gives the two captioned columns of the search window. Another value gives the plain column
  // names with the table's key, variation and negotiated-quantity type, for a caller that reads
  // the fields.
  std::string sql = pTipo == "L" ? "SELECT /*PRG#270*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\""
                                 : "SELECT /*PRG#270*/ T.DESCRICAO, T.NUMERO_TABELA, T.SEQUENCIAL_TABELA_PRECO,"
                                   " T.VARIACAO_UNIDADE_VENDIDA, T.TIPO_QTDE_NEGOCIADA";
  sql += " FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR"
         " WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND TR.CODIGO_REPRESENTANTE = " +
         TextoNumero(CampoPedido("CODIGO_REPRESENTANTE").AsFloat()) + " AND NVL(T.CANCELADO, 0) <> 1";
  if (Descentralizada(lista))
    sql += " AND T.CODIGO_EMPRESA = " + TextoNumero(lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").AsFloat());
  return sql;
}

bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco() {
  try {
    // The configuration turns price tables on with the value 1; other values mean they are not
    // used.
    return Numero(framework::BuscaConfiguracao("UTILIZA_TABELA_PRECO")) == 1;
  } catch (const FrontEndError&) {
    // Handlers are tried in order, so this one must stay ahead of the general one. A FrontEndError
    // has to reach the caller instead of being turned into a plain "no".
    throw;
  } catch (const std::exception&) {
    // If the configuration can't be read for another reason, the order goes on as if price tables
    // were not in use.
    return false;
  }
}

void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(TObject* Sender) {
  Foca(DBEdit5);
  // The list comes from alimentaSqlTabelaPreco, so a client with its own tables is offered those
  // and not the representative's.
  const rtl::Variant escolhido =
      framework::F_PesquisaGlobal5->Open(alimentaSqlTabelaPreco("L"), 2, 1, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("NUMERO_TABELA").SetValue(escolhido);
  // As with the category, the exit is called by hand so that a picked table goes through the block
  // and ownership checks.
  DBEdit5Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && B_TabelaPreco->Enabled()) B_TabelaPreco->Click();
}

void TF_DigitacaoPedidoDetalhe::TabelaPrecoPadrao() {
  TF_DigitacaoPedido& lista = Lista();
  // The default is looked for when the table is missing or the order has changed. An unchanged
  // order with a table keeps it, as does a form that is closing.
  if (!(CampoPedido("NUMERO_TABELA").IsNull() || framework::RegistroAlterado(lista.MainTable)) || sair) return;
  // The company condition is built once as text because both queries below need it, and stays
  // empty when the tables are not split by company.
  const std::string empresa =
      Descentralizada(lista) ? " AND T.CODIGO_EMPRESA = " + TextoNumero(lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").AsFloat())
                             : std::string();
  {
    // The client's own tables are tried first, the one marked PADRAO at the top.
    auto q = Consulta({"SELECT T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA"
                       "  FROM TORVA_FIN.CLIENTE_TABELA_PRECO C, TORVA_VEN.TABELA_PRECO T"
                       " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO"
                       "   AND NVL(T.CANCELADO, 0) <> 1",
                       empresa, " ORDER BY NVL(C.PADRAO, 0) DESC"});
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(CampoPedido("CODIGO_CLIENTE").AsFloat());
    q->Open();
    if (!q->IsEmpty()) {
      // The first row is taken even when there are several, and on a changed order it replaces the
      // number already there. With one table the field is then locked; with three the marked one
      // is proposed and the field stays open for another choice.
      TomaTabela(*this, *q);
      Libera(*DBEdit5, B_TabelaPreco, q->RecordCount() != 1);
      TabelaPreco_OK = true;
    } else {
      Libera(*DBEdit5, B_TabelaPreco, true);
    }
  }
  // The representative's tables are a fallback for an order that still has no number. A number
  // kept from before also ends the search here.
  if (!CampoPedido("NUMERO_TABELA").IsNull()) return;
  // COUNT(1) OVER () repeats the total on the first row, so one read tells a single table from
  // several.
  auto q = Consulta({"SELECT T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA,"
                     " COUNT(1) OVER () QTDE_TABELA"
                     "  FROM TORVA_VEN.TABELA_PRECO_REPRESENTANTE R, TORVA_VEN.TABELA_PRECO T"
                     " WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"
                     "   AND T.SEQUENCIAL_TABELA_PRECO = R.SEQUENCIAL_TABELA_PRECO AND NVL(T.CANCELADO, 0) <> 1",
                     empresa});
  q->ParamByName("CODIGO_REPRESENTANTE").SetAsFloat(CampoPedido("CODIGO_REPRESENTANTE").AsFloat());
  q->Open();
  if (q->IsEmpty()) {
    Libera(*DBEdit5, B_TabelaPreco, true);
  } else if (q->FieldByName("QTDE_TABELA").AsInteger() == 1) {
    // Only a single table is proposed, and the field is then locked. With two or more nothing is
    // chosen, and the field stays open as the client step above left it.
    TomaTabela(*this, *q);
    Libera(*DBEdit5, B_TabelaPreco, false);
    TabelaPreco_OK = true;
  }
}

void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(TObject*) {
  TF_DigitacaoPedido& lista = Lista();
  if (TiraEspacos(DBEdit5->Text()).empty()) {
    if (EmEdicao(*lista.MainTable)) CampoPedido("DESCRICAO_TABELA_PRECO").Clear();
    return;
  }
  const double numero = Numero(CampoPedido("NUMERO_TABELA").Value());
  // An unchanged order is not checked again, so looking at an old order whose table has since been
  // blocked raises no message.
  if (numero == 0 || !framework::RegistroAlterado(lista.MainTable)) return;
  const bool descentralizada = Descentralizada(lista);
  const double empresa = lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").AsFloat();
  {
    // The newest occurrence comes first, with the higher id deciding between equal dates, and that
    // row alone gives the state. An old "B" followed by a later occurrence of another kind does
    // not block; a table with no occurrences is not blocked either.
    auto q = Consulta({"SELECT O.SITUACAO FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O"
                       " WHERE O.SEQUENCIAL_TABELA_PRECO IN (SELECT T.SEQUENCIAL_TABELA_PRECO FROM TORVA_VEN.TABELA_PRECO T"
                       " WHERE T.NUMERO_TABELA = :NUMERO_TABELA)"
                       " ORDER BY O.DATA DESC, O.ID_OCORRENCIA_TABELA_PRECO DESC"});
    q->ParamByName("NUMERO_TABELA").SetAsFloat(numero);
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("SITUACAO").AsString() == "B") {
      MessageDlg("Não é possível realizar esta operação com uma Tabela Bloqueada!", mtWarning, {mbOK});
      Foca(DBEdit5);
      rtl::Abort();
    }
  }
  // The client's own tables take the place of the representative's. If the client has tables 10
  // and 12 and the representative has 15, then 12 is accepted and 15 refused; for a client with
  // none, 15 is accepted. A Null type reads as 'I' and a Null variation as 0.
  auto q = Consulta({"SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,"
                     " NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA"
                     "  FROM TORVA_VEN.TABELA_PRECO T"
                     " WHERE T.NUMERO_TABELA = :NUMERO_TABELA",
                     descentralizada ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "",
                     " AND ((EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_REPRESENTANTE R"
                     " WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"
                     " AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"
                     " AND NOT EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE))"
                     " OR EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO C"
                     " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO))"});
  q->ParamByName("NUMERO_TABELA").SetAsFloat(numero);
  // The parameter is in the text only for decentralised tables, so it may be set only then.
  if (descentralizada) q->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  q->ParamByName("CODIGO_REPRESENTANTE").SetAsFloat(CampoPedido("CODIGO_REPRESENTANTE").AsFloat());
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(CampoPedido("CODIGO_CLIENTE").AsFloat());
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!", mtWarning, {mbOK});
    Foca(DBEdit5);
    rtl::Abort();
  }
  // From here on the table is accepted, and the list's flags, the grid columns and the header are
  // brought into line with it.
  SegueTabela(*this, q->FieldByName("TIPO_QTDE_NEGOCIADA").AsString(), q->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger());
  CampoPedido("TIPO_PRECO").SetValue(q->FieldByName("TIPO_PRECO").Value());
  CampoPedido("VARIACAO_UNIDADE_VENDIDA").SetValue(q->FieldByName("VARIACAO_UNIDADE_VENDIDA").Value());
  CampoPedido("TIPO_QTDE_NEGOCIADA").SetValue(q->FieldByName("TIPO_QTDE_NEGOCIADA").Value());

  // This one country value switches on the index handling further down. It also makes the
  // description be looked up within the company, even when the tables are not decentralised.
  const bool pais_indice = Texto(framework::BuscaConfiguracao("codigo_pais_empresa")) == "5860";
  const bool na_empresa = descentralizada || pais_indice;
  CampoPedido("DESCRICAO_TABELA_PRECO")
      .SetValue(framework::BuscaCampo("TORVA_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA",
                                      na_empresa ? "CODIGO_EMPRESA = " + TextoNumero(empresa) : "",
                                      rtl::Variant(numero)));
  // This second pass reads the company's own row and joins its index, so its type and variation
  // overwrite the ones set just above.
  if (pais_indice) {
    auto indice = Consulta({"SELECT I.DESCRICAO, I.CODIGO_INDICE, NVL(P.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,"
                            " NVL(P.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA"
                            "  FROM TORVA_VEN.TABELA_PRECO P, TORVA_FIN.INDICE I"
                            " WHERE P.NUMERO_TABELA = :NUMERO_TABELA AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                            "   AND I.CODIGO_INDICE = P.CODIGO_INDICE"});
    indice->ParamByName("NUMERO_TABELA").SetAsFloat(numero);
    indice->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    indice->Open();
    // 0 stands for no index. The value is written only on this path.
    IndiceTabelaPreco = indice->IsEmpty() ? 0 : indice->FieldByName("CODIGO_INDICE").AsFloat();
    // The index name is added to the description just read from the table, so repeated exits don't
    // pile it up: "Tabela A" with index "X" gives "Tabela A - X" each time.
    if (!indice->IsEmpty())
      CampoPedido("DESCRICAO_TABELA_PRECO")
          .SetAsString(CampoPedido("DESCRICAO_TABELA_PRECO").AsString() + " - " + indice->FieldByName("DESCRICAO").AsString());
    const std::string tipo_qtde = indice->IsEmpty() ? std::string() : indice->FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
    const int variacao = indice->IsEmpty() ? 0 : indice->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger();
    // With no index row, the empty type and the 0 turn off the flags and columns set earlier, and
    // the two header fields are emptied to match.
    SegueTabela(*this, tipo_qtde, variacao);
    if (indice->IsEmpty()) {
      CampoPedido("VARIACAO_UNIDADE_VENDIDA").Clear();
      CampoPedido("TIPO_QTDE_NEGOCIADA").Clear();
    } else {
      CampoPedido("VARIACAO_UNIDADE_VENDIDA").SetAsInteger(variacao);
      CampoPedido("TIPO_QTDE_NEGOCIADA").SetAsString(tipo_qtde);
    }
  }
  // Reached only when both checks have passed; a refusal leaves through Abort and the flag stays
  // as it was.
  TabelaPreco_OK = true;
  AtualizaBotaoFechar();
  RegraPrimeiroItem();
}

}  // namespace orv::orders
