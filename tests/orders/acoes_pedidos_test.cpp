// The order list's actions on the order fixture (server clock on Monday 16/03/2026), with the
// recording stand-ins of the load-list forms, the card client and the taxpayer lookup: load
// list, print, cancel and its dialog, move and its dialog, the load-list checks, the taxpayer
// check and the reserved invoice number.

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "binding/U_Biblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoCancelamento.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/orders/fixture/pedidos_fixture.h"
#include "tests/orders/fixture/vizinhos.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

const std::string kChave2 =
    " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

class AcoesPedidoTest : public PedidosFixture {
 protected:
  void SetUp() override {
    PedidosFixture::SetUp();
    Liga();
  }
  // Binds the library to the host's session, opens the list with the stand-ins and lists
  // today's orders.
  void Liga() {
    ActAs("TESTE");
    host->SetClockOffset(rtl::EncodeDate(2026, 3, 16) + 0.5 - rtl::Now());
    host->Execute(
        "INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (1, 'Automatico')");
    host->Execute(
        "INSERT INTO TORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (2, 'Desistencia')");
    binding::InicializaBiblioteca(app);
    binding::DBSync(host->handle());
    if (!servidor.empty()) {
      data::TDatabase& db = *framework::DataModule_Library->Database1;
      db.SetHandle(nullptr);
      db.SetParamValue("SERVER NAME", servidor);
      db.SetHandle(host->handle());
    }
    app.CreateForm(lista);
    lista->FabricaAdicionaPedidoRomaneio = viz.AdicionaPedidoRomaneio();
    lista->FabricaAdicionaPedidoRomaneioCarregamento = viz.AdicionaPedidoRomaneioCarregamento();
    lista->FabricaCieloCheckout = viz.CieloCheckout();
    viz.TrocaSEFAZ(lista->F_SEFAZ, lista);
    lista->Show();
    lista->B_Localiza->Click();
  }
  void TearDown() override {
    if (lista != nullptr) lista->Free();
    binding::LibExit();
  }
  // Makes the order (by id) the current one, searching by its number when it is not listed.
  void Atual(int id) {
    if (!lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(id))) {
      lista->ComboCampo->SetItemIndex(0);
      lista->ComboOperador->SetItemIndex(3);
      lista->Word_Search->SetText(std::to_string(5000 + id));
      lista->B_Localiza->Click();
      lista->Word_Search->SetText("");
    }
    ASSERT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), id);
  }
  std::string Um(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<none>";
  }
  std::set<int> Chave2() {
    std::set<int> ids;
    const std::string todos = Um("SELECT NVL(WM_CONCAT(NUMERO), '') FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2");
    std::stringstream s(todos);
    for (std::string n; std::getline(s, n, ',');)
      if (!n.empty()) ids.insert(std::stoi(n));
    return ids;
  }
  std::set<int> Listados() {
    std::set<int> ids;
    TcxGridDataController& dados = lista->view_Pedido->DataController();
    for (int r : dados.FilteredRecordIndexes()) ids.insert(dados.Values(r, "SEQUENCIAL_PEDIDO").AsInteger());
    return ids;
  }
  // The card operations called, without the clients' creation and end.
  std::vector<std::string> OperacoesCartao() {
    std::vector<std::string> ops;
    for (const Chamada& c : viz.chamadas)
      if (c.operacao.rfind("TCieloCheckout.", 0) == 0 && c.operacao != "TCieloCheckout.Cria" &&
          c.operacao != "TCieloCheckout.Libera")
        ops.push_back(c.operacao.substr(15));
    return ops;
  }

  ui::TApplication app;
  Vizinhos viz;
  TF_DigitacaoPedido* lista = nullptr;
  // The database file the library's connection names (a connection of its own needs it).
  std::string servidor;
};

// ---- load list ---------------------------------------------------------------------------------

TEST_F(AcoesPedidoTest, LoadListNeedsTheRight) {
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = 0 WHERE USERNAME = 'TESTE'");
  ScriptedUser user(app);
  user.ExpectBox("Atenção! Usuário sem permissão para gerar romaneio! Verifique!");
  user.On(*lista).Click("B_Carregamento");
  user.VerifyDone();
  EXPECT_TRUE(viz.chamadas.empty());
}

TEST_F(AcoesPedidoTest, LoadListGetsTheOrdersTheGridShowsAndTheFormOfTheCompany) {
  // Ticked or not, what passes the grid's own filter goes; client 1's orders only here.
  lista->SelecionaPedidos(0);
  ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(6)));
  lista->MainTable->Edit();
  lista->vSelecao = true;  // as the grid's check box marks it
  lista->MainTable->FieldByName("SELECIONA").SetAsInteger(1);
  lista->MainTable->Post();
  TcxDataFilterCriteria& filtro = lista->view_Pedido->DataController().Filter();
  filtro.Root().AddItem("SEQUENCIAL_PEDIDO", foInList, rtl::Variant()).Values = {rtl::Variant(7), rtl::Variant(8),
                                                                                  rtl::Variant(12)};
  filtro.SetActive(true);
  const std::set<int> filtrados = Listados();
  ASSERT_EQ(filtrados, (std::set<int>{7, 8, 12}));

  struct Caso {
    int ordem_carregamento;
    const char* forma;
  };
  for (const Caso& c : {Caso{1, "TF_AdicionaPedidoRomaneioCarregamento"}, Caso{0, "TF_AdicionaPedidoRomaneio"}}) {
    SCOPED_TRACE(c.forma);
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = " +
                  std::to_string(c.ordem_carregamento) + " WHERE CODIGO_EMPRESA = 1");
    lista->Q_Parametros->Close();
    lista->Q_Parametros->Open();
    viz.chamadas.clear();
    std::set<int> na_chave;
    viz.aoMostrarRomaneio = [&](release::TF_AdicionaPedidoRomaneioBase&) { na_chave = Chave2(); };
    ScriptedUser user(app);
    user.On(*lista).Click("B_Carregamento");
    user.VerifyDone();
    EXPECT_EQ(na_chave, filtrados);
    ASSERT_EQ(viz.chamadas.size(), 3u);
    EXPECT_EQ(viz.chamadas[0], (Chamada{std::string(c.forma) + ".Cria", {"TApplication"}}));
    const Chamada& mostra = viz.chamadas[1];
    EXPECT_EQ(mostra.operacao, std::string(c.forma) + ".ShowModal");
    EXPECT_EQ(mostra.argumentos[0], "R");
    // The twin's order queries carry no marker: the listed orders do not narrow them.
    for (int q : {1, 2}) {
      EXPECT_EQ(mostra.argumentos[q].find(kChave2) != std::string::npos, c.ordem_carregamento == 0);
      EXPECT_EQ(mostra.argumentos[q].find("/*FILTRO_PEDIDOS*/"), std::string::npos);
    }
    EXPECT_EQ(viz.chamadas[2].operacao, std::string(c.forma) + ".Libera");
    EXPECT_EQ(release::F_AdicionaPedidoRomaneio, nullptr);
    EXPECT_EQ(release::F_AdicionaPedidoRomaneioCarregamento, nullptr);
    EXPECT_FALSE(lista->ChamadaTelaDetalhe);
  }
}

TEST_F(AcoesPedidoTest, LoadListWithoutListedOrdersOffersTheFormsOwnSelection) {
  lista->ComboCampo->SetItemIndex(0);
  lista->Word_Search->SetText("9999");
  lista->B_Localiza->Click();
  ASSERT_TRUE(lista->MainTable->IsEmpty());
  host->Execute("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 77)");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 0 WHERE CODIGO_EMPRESA = 1");
  lista->Q_Parametros->Close();
  lista->Q_Parametros->Open();
  ScriptedUser user(app);
  user.On(*lista).Click("B_Carregamento");
  ASSERT_EQ(viz.chamadas.size(), 3u);
  EXPECT_NE(viz.chamadas[1].argumentos[1].find("/*FILTRO_PEDIDOS*/"), std::string::npos);
  EXPECT_EQ(viz.chamadas[1].argumentos[1].find(kChave2), std::string::npos);
  EXPECT_TRUE(Chave2().empty());
}

// ---- print -------------------------------------------------------------------------------------

TEST_F(AcoesPedidoTest, PrintTheTickedOrdersTheGridShowsOrTheCurrentOne) {
  struct Caso {
    std::vector<int> marcados;
    std::set<int> impressos;
  };
  // The grid shows four orders; a ticked order it hides (22) is not printed.
  TcxDataFilterCriteria& filtro = lista->view_Pedido->DataController().Filter();
  filtro.Root().AddItem("SEQUENCIAL_PEDIDO", foInList, rtl::Variant()).Values = {
      rtl::Variant(1), rtl::Variant(6), rtl::Variant(7), rtl::Variant(8)};
  filtro.SetActive(true);
  ASSERT_EQ(Listados(), (std::set<int>{1, 6, 7, 8}));
  const Caso casos[] = {{{6, 8, 22}, {6, 8}}, {{}, {7}}};
  for (const Caso& c : casos) {
    lista->SelecionaPedidos(0);
    for (int id : c.marcados) {
      ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(id)));
      lista->MainTable->Edit();
      lista->vSelecao = true;
      lista->MainTable->FieldByName("SELECIONA").SetAsInteger(1);
      lista->MainTable->Post();
    }
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7)));
    ScriptedUser user(app);
    std::set<int> lidos;
    user.ExpectForm("F_DigitacaoPedidoParametroRelatorio", [&](FormUser& f) {
      auto& form = dynamic_cast<TF_DigitacaoPedidoParametroRelatorio&>(f.Form());
      EXPECT_EQ(form.Caption, "Impressão de Pedidos");
      EXPECT_EQ(F_DigitacaoPedidoParametroRelatorio, &form);
      EXPECT_NE(form.Q_Pedidos->SQL().Text().find(kChave2), std::string::npos);
      form.Q_Pedidos->Open();
      for (; !form.Q_Pedidos->Eof(); form.Q_Pedidos->Next())
        lidos.insert(form.Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
      f.Click("B_Sair");
    });
    user.On(*lista).Click("B_Print");
    user.VerifyDone();
    EXPECT_EQ(lidos, c.impressos);
    EXPECT_EQ(Chave2(), c.impressos);
    EXPECT_EQ(F_DigitacaoPedidoParametroRelatorio, nullptr);
  }
}

// ---- cancel ------------------------------------------------------------------------------------

TEST_F(AcoesPedidoTest, CancelRefusalsAndQuestions) {
  host->Execute(
      "INSERT INTO TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, "
      "SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (31, 3, 1, 1)");
  struct Caso {
    int pedido;
    std::vector<std::pair<std::string, TModalResult>> caixas;
  };
  const std::string pergunta = "Deseja cancelar o pedido selecionado ?";
  const Caso casos[] = {
      {6, {{pergunta, mrNo}}},
      {23, {{pergunta, mrYes}, {"Não é possivel Cancelar o Pedido 23, ele esta vinculado ao Boletim de Ocorrencia 1", mrOk}}},
      {10, {{pergunta, mrYes}, {"É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", mrOk}}},
      {22, {{pergunta, mrYes}, {"Confirma o cancelamento do pedido?", mrNo}}},
      {1,
       {{pergunta, mrYes},
        {"O pedido que está tentando cancelar está vinculado ao roteirizador 3, deseja realmente cancelar o pedido?",
         mrNo}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedido);
    Atual(c.pedido);
    ScriptedUser user(app);
    for (const auto& [texto, resposta] : c.caixas) user.ExpectBox(texto, resposta);
    user.On(*lista).Click("B_Cancela");
    user.VerifyDone();
  }
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SITUACAO = 'C'"), "1");  // only the fixture's 9
  EXPECT_EQ(lista->verificaPedidoTemRoteirizador(1, 1).idRoteirizadorPedido, 31);
  EXPECT_EQ(lista->verificaPedidoTemRoteirizador(2, 1).idRoteirizador, 0);
}

TEST_F(AcoesPedidoTest, CancelDialogAsksTheReasonAndCancelsInTheDatabase) {
  Atual(1);
  ScriptedUser user(app);
  user.ExpectBox("Deseja cancelar o pedido selecionado ?", mrYes);
  user.ExpectForm("F_DigitacaoPedidoCancelamento", [&](FormUser& f) {
    auto& dialogo = dynamic_cast<TF_DigitacaoPedidoCancelamento&>(f.Form());
    EXPECT_EQ(dialogo.pedido, 1);
    EXPECT_EQ(dialogo.Q_Motivo->RecordCount(), 2);  // the blank one and 2; never 1
    EXPECT_EQ(dialogo.cmbMotivo->KeyValue().AsInteger(), 0);
    EXPECT_LT(dialogo.btnConfirmar->Left, dialogo.B_Sair->Left);
    user.ExpectBox("É Necessário Informar o Motivo de Cancelamento!");
    f.Click("btnConfirmar");
    EXPECT_TRUE(dialogo.Visible());
    f.SelectKey("cmbMotivo", rtl::Variant(2)).Click("btnConfirmar");
  });
  user.On(*lista).Click("B_Cancela");
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoCancelamento, nullptr);
  EXPECT_EQ(Um("SELECT SITUACAO || '/' || SEQUENCIAL_MOTIVO_CANCELAMENTO || '/' || USUARIO_CANCELAMENTO || '/' || "
               "TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY') FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"),
            "C/2/TESTE/16/03/2026");
  // The list searched again and stays on the order.
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 1);
  EXPECT_EQ(lista->MainTable->FieldByName("CONDICAO_PEDIDO").AsString(), "CANCELADO");
  EXPECT_TRUE(OperacoesCartao().empty());
}

TEST_F(AcoesPedidoTest, CancelDialogUndoesTheCardPayment) {
  struct Caso {
    const char* nome;
    int especie;
    const char* link;
    const char* numero;
    std::map<std::string, std::deque<RespostaCielo>> respostas;
    std::vector<std::string> operacoes;
    bool cancelado;
    std::string erro;   // the error window's text contains it
    bool aviso = false;  // another integration: the user is told
  };
  const Caso casos[] = {
      {"payment found", 2, "L1", nullptr, {{"ConsultarPagamentoIDLink", {{"OK", "{\"orderNumber\":\"ON-9\"}"}}}},
       {"ConsultarPagamentoIDLink", "getCamposJsonString", "CancelarTransacao", "ExcluirLinkPagamento"}, true, ""},
      {"no payment found", 2, "L1", nullptr, {{"ConsultarPagamentoIDLink", {{"Pagamento não encontrado"}}}},
       {"ConsultarPagamentoIDLink", "ExcluirLinkPagamento"}, true, ""},
      {"order number known", 2, "L1", "ON-5", {}, {"CancelarTransacao", "ExcluirLinkPagamento"}, true, ""},
      {"no link", 2, nullptr, nullptr, {}, {}, true, ""},
      {"operator refuses", 2, "L1", "ON-5", {{"CancelarTransacao", {{"Transação não pode ser cancelada"}}}},
       {"CancelarTransacao"}, false, "Erro cancelamento Cielo (CancelarTransacao) \rTransação não pode ser cancelada"},
      {"link deletion raises", 2, "L1", "ON-5", {{"ExcluirLinkPagamento", {{"OK", "", "tempo esgotado"}}}},
       {"CancelarTransacao", "ExcluirLinkPagamento"}, false, "Erro cancelamento Cielo(ExcluirLinkPagamento) \rtempo esgotado"},
      {"query raises", 2, "L1", nullptr, {{"ConsultarPagamentoIDLink", {{"OK", "", "sem conexão"}}}},
       {"ConsultarPagamentoIDLink"}, false, "Erro cancelamento Cielo (ConsultarPagamentoIDLink) \rsem conexão"},
      {"another integration", 3, "L1", "ON-5", {}, {}, false, "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto texto = [](const char* t) { return t ? "'" + std::string(t) + "'" : std::string("NULL"); };
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, ID_ESPECIE_COBRANCA = " +
                  std::to_string(c.especie) + ", ID_LINK = " + texto(c.link) + ", ORDER_NUMBER_LINK = " +
                  texto(c.numero) + " WHERE SEQUENCIAL_PEDIDO = 1");
    lista->B_Localiza->Click();
    Atual(1);
    viz.chamadas.clear();
    viz.cielo = c.respostas;
    viz.camposJson = {"ON-9"};
    ScriptedUser user(app);
    user.ExpectBox("Deseja cancelar o pedido selecionado ?", mrYes);
    user.ExpectForm("F_DigitacaoPedidoCancelamento", [&](FormUser& f) {
      if (!c.erro.empty())
        user.ExpectForm("F_Erro", [&](FormUser& e) {
          // The rendering writes the carriage return escaped, as \n.
          const std::size_t cr = c.erro.find('\r');
          EXPECT_NE(e.Text().find(c.erro.substr(0, cr) + "\\n" + c.erro.substr(cr + 1)), std::string::npos) << e.Text();
          e.Click("SpeedButton1");
        });
      if (c.aviso) user.ExpectBox(BoxMatch{"O pedido não foi cancelado", true, mtWarning}, mrOk);
      f.SelectKey("cmbMotivo", rtl::Variant(2)).Click("btnConfirmar");
      if (!c.erro.empty()) f.Click("B_Sair");  // the failure keeps the dialog open
    });
    user.On(*lista).Click("B_Cancela");
    user.VerifyDone();
    EXPECT_EQ(OperacoesCartao(), c.operacoes);
    for (const Chamada& ch : viz.chamadas)
      if (ch.operacao == "TCieloCheckout.CancelarTransacao") EXPECT_EQ(ch.argumentos, std::vector<std::string>{"1"});
    // Each operation on a client of its own.
    int criados = 0;
    for (const Chamada& ch : viz.chamadas) criados += ch.operacao == "TCieloCheckout.Cria";
    EXPECT_EQ(criados, static_cast<int>(c.operacoes.size()));
    EXPECT_EQ(Um("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), c.cancelado ? "C" : "E");
  }
}

// ---- move --------------------------------------------------------------------------------------

TEST_F(AcoesPedidoTest, MoveRefusals) {
  struct Caso {
    int pedido;
    const char* texto;
  };
  const Caso casos[] = {
      {20, "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 1! Por favor verifique."},
      {9, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
      {24, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedido);
    Atual(c.pedido);
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{c.texto, false, mtWarning}, mrOk);
    user.On(*lista).Click("B_MoverPedido");
    user.VerifyDone();
  }
}

TEST_F(AcoesPedidoTest, MoveOnAnEmptyListDoesNothing) {
  lista->ComboCampo->SetItemIndex(0);
  lista->Word_Search->SetText("999999");
  lista->B_Localiza->Click();
  ASSERT_TRUE(lista->MainTable->IsEmpty());
  ScriptedUser user(app);  // no box, no dialog
  user.On(*lista).Click("B_MoverPedido");
  user.VerifyDone();
}

TEST_F(AcoesPedidoTest, MoveDialogMovesTheOrderAndTheListSearchesAgain) {
  Atual(1);
  const std::string empresa = lista->Q_Empresa->FieldByName("RAZAO_SOCIAL").AsString();
  ScriptedUser user(app);
  user.ExpectForm("F_DigitacaoPedidoMover", [&](FormUser& f) {
    EXPECT_EQ(f.Get<TEdit>("txtEmpresa").Text(), "1 - " + empresa);
    EXPECT_EQ(f.Get<TEdit>("txtPedido").Text(), "5001");
    EXPECT_EQ(f.Get<TEdit>("txtAgente").Text(), "1020 - Carlos Rep");
    EXPECT_EQ(f.Get<TEdit>("txtCliente").Text(), "1010 - Bom Preco");
    EXPECT_EQ(f.Get<TEdit>("txtCategoria").Text(), "1 - Venda");
    EXPECT_EQ(f.Get<TEdit>("txtTotalPedido").Text(), rtl::FloatToStr(690.82));
    EXPECT_EQ(f.Get<TDBLookupComboBox>("ComboEmpresa").KeyValue().AsInteger(), 2);  // the only other company
    const std::string pergunta =
        "O Pedido 5001 será cancelado na Empresa 1 e será movido para a Empresa 2. Confirma a operação?";
    user.ExpectBox(pergunta, mrNo);
    f.Click("B_Confirmar");
    EXPECT_TRUE(f.Form().Visible());
    user.ExpectBox(pergunta, mrYes);
    f.Click("B_Confirmar");
  });
  user.On(*lista).Click("B_MoverPedido");
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT SITUACAO || '/' || CODIGO_EMPRESA_DESTINO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"),
            "C/2");
  EXPECT_EQ(Um("SELECT CODIGO_EMPRESA || '/' || SEQUENCIAL_PEDIDO_ORIGEM || '/' || SITUACAO || '/' || NUMERO_PEDIDO "
               "FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"),
            "2/1/A/5001");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 100"), "3");
  EXPECT_EQ(lista->MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 1);
  EXPECT_EQ(lista->MainTable->FieldByName("CONDICAO_PEDIDO").AsString(), "CANCELADO");
}

// ---- a failure at any statement of a cancel or a move -------------------------------------

// Each statement of the confirmation, the package's own included, fails in turn: the orders
// and items are as they were, no transaction stays open, the database's error reaches the
// error window and the dialog stays open; leaving it, the list shows the order unchanged.
TEST_F(AcoesPedidoTest, AFailureAtAnyStatementOfACancelOrAMoveChangesNothing) {
  enum Acao { Cancela, Move };
  auto tabelas = [&] { return Conteudo(*host, {"TORVA_VEN.PEDIDO", "TORVA_VEN.ITEM_PEDIDO"}); };
  // Confirms the action on order 1; with `falha` > 0 that statement fails. Returns the
  // statements the confirmation ran.
  auto executa = [&](Acao acao, std::int64_t falha) -> std::int64_t {
    Atual(1);
    auto arma = [&] {
      if (falha == 0) host->CountStatements();
      else host->FailStatement(falha, 20001, "falha injetada", db::Statements::All);
    };
    std::int64_t n = 0;
    auto depois = [&](FormUser& f) {
      n = host->StatementCount(db::Statements::All);
      if (falha == 0) return;
      EXPECT_TRUE(f.Form().Visible());
      host->ClearFailures();
      f.Click("B_Sair");
    };
    ScriptedUser user(app);
    auto espera_erro = [&] {
      if (falha == 0) return;
      user.ExpectForm("F_Erro", [](FormUser& e) {
        EXPECT_NE(e.Text().find("falha injetada"), std::string::npos) << e.Text();
        e.Click("SpeedButton1");
      });
    };
    if (acao == Cancela) {
      user.ExpectBox("Deseja cancelar o pedido selecionado ?", mrYes);
      user.ExpectForm("F_DigitacaoPedidoCancelamento", [&](FormUser& f) {
        f.SelectKey("cmbMotivo", rtl::Variant(2));
        arma();
        espera_erro();
        f.Click("btnConfirmar");
        depois(f);
      });
      user.On(*lista).Click("B_Cancela");
    } else {
      user.ExpectForm("F_DigitacaoPedidoMover", [&](FormUser& f) {
        arma();
        user.ExpectBox(BoxMatch{"O Pedido 5001 será cancelado", true}, mrYes);
        espera_erro();
        f.Click("B_Confirmar");
        depois(f);
      });
      user.On(*lista).Click("B_MoverPedido");
    }
    user.VerifyDone();
    host->ClearFailures();
    EXPECT_FALSE(host->InTransaction());
    return n;
  };
  for (Acao acao : {Cancela, Move}) {
    SCOPED_TRACE(acao == Cancela ? "cancel" : "move");
    const std::vector<std::string> antes = tabelas();
    const std::int64_t n = executa(acao, 0);
    EXPECT_GE(n, acao == Cancela ? 5 : 8);  // the dialog's reads, the block, the package's own statements
    EXPECT_NE(tabelas(), antes);
    // The block committed: start again on a fresh database.
    TearDown();
    lista = nullptr;
    SetUp();
    ASSERT_EQ(tabelas(), antes);
    for (std::int64_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      executa(acao, i);
      EXPECT_EQ(tabelas(), antes);
      EXPECT_NE(lista->MainTable->FieldByName("CONDICAO_PEDIDO").AsString(), "CANCELADO");
    }
  }
}

// ---- load-list checks --------------------------------------------------------------------------

TEST_F(AcoesPedidoTest, FreightModalitiesOfALoadList) {
  for (int romaneio : {7, 8, 9})
    host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (" + std::to_string(romaneio) + ")");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 7, CODIGO_MODALIDADE_FRETE = NULL "
                "WHERE SEQUENCIAL_PEDIDO IN (2, 3)");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 8, CODIGO_MODALIDADE_FRETE = NULL "
                "WHERE SEQUENCIAL_PEDIDO = 4");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 8, CODIGO_MODALIDADE_FRETE = 1 "
                "WHERE SEQUENCIAL_PEDIDO = 5");
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 9, CODIGO_MODALIDADE_FRETE = 1 "
                "WHERE SEQUENCIAL_PEDIDO IN (11, 12)");
  struct Caso {
    int valida;
    double romaneio;
    bool resultado;
  };
  const Caso casos[] = {{1, 7, true},  {1, 8, false}, {1, 9, true},
                        {1, 99, true},  // a load list without orders
                        {0, 8, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.valida) + "/" + std::to_string(c.romaneio));
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = " + std::to_string(c.valida));
    lista->Q_Parametros->Close();
    ScriptedUser user(app);
    if (!c.resultado)
      user.ExpectBox(BoxMatch{"Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de "
                              "Frete diferentes. Verifique!",
                              false, mtWarning, std::string("Atenção")},
                     mrOk);
    EXPECT_EQ(lista->ValidaTipoFretePedidoRomaneio(c.romaneio), c.resultado);
    user.VerifyDone();
  }
}

// ---- taxpayer check ----------------------------------------------------------------------------

TEST_F(AcoesPedidoTest, TaxpayerCheckByTheRegistrysAnswer) {
  struct Caso {
    RespostaSEFAZ resposta;
    char situacao;
    int ocorrencias, bloqueios;
  };
  const Caso casos[] = {
      {{0, {"<ok/>"}}, 'H', 1, 0},
      {{1, {"<inativo/>"}}, 'B', 1, 1},
      {{-1, {}}, 'N', 1, 0},  // no usable answer is no consultation, not an enabled client
      {{2, {"<dois/>"}}, 'N', 1, 0},
      {{9, {"<nove/>"}}, 'N', 0, 0},
      {{0, {}, "ORA-03113: end-of-file on communication channel"}, 'N', 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta.resultado);
    host->Execute("DELETE FROM TORVA_FIN.OCORRENCIA_CLIENTE");
    host->Execute("DELETE FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE");
    viz.chamadas.clear();
    viz.sefaz = {c.resposta};
    EXPECT_EQ(lista->ConsultaSituacaoSefazCliente(1, 1), c.situacao);
    EXPECT_EQ(viz.chamadas, (std::vector<Chamada>{{"TF_SEFAZ.ConsultaCNPJ", {"1", "22.333.444/0001-05", "SP"}}}));
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_FIN.OCORRENCIA_CLIENTE"), std::to_string(c.ocorrencias));
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE"), std::to_string(c.bloqueios));
  }
  // The rows of an inactive registration.
  host->Execute("DELETE FROM TORVA_FIN.OCORRENCIA_CLIENTE");
  viz.sefaz = {{1, {"<retorno>inativo</retorno>"}}};
  ASSERT_EQ(lista->ConsultaSituacaoSefazCliente(1, 1), 'B');
  EXPECT_EQ(Um("SELECT CODIGO_CLIENTE || '/' || TIPO_CONSULTA || '/' || TIPO_OCORRENCIA || '/' || HISTORICO || '/' || "
               "USUARIO || '/' || TO_CHAR(DATA, 'DD/MM/YYYY') || '/' || NOME_ARQUIVO || '/' || ARQUIVO "
               "FROM TORVA_FIN.OCORRENCIA_CLIENTE"),
            "1/Z/0/Consulta Automática Sefaz/TESTE/16/03/2026/22.333.444/0001-05" +
                rtl::FormatDateTime("ddmmyyyy", rtl::Now()) + ".xml/<retorno>inativo</retorno>");
  EXPECT_EQ(Um("SELECT MOTIVO || '/' || TIPO || '/' || CODIGO_CLIENTE || '/' || USUARIO || '/' || TIPO_MOTIVO FROM "
               "TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ROWNUM = 1 ORDER BY ID_HISTORICO_BLOQUEIO DESC"),
            "NEGATIVADO - INATIVO NA SEFAZ/B/1/TESTE/7");
  // A natural person is enabled without asking the registry.
  viz.chamadas.clear();
  EXPECT_EQ(lista->ConsultaSituacaoSefazCliente(1, 2), 'H');
  EXPECT_TRUE(viz.chamadas.empty());
}

// ---- reserved invoice number -------------------------------------------------------------------

TEST_F(AcoesPedidoTest, ReservedInvoiceNumber) {
  auto reserva = [&](int pedido, const char* serie, int numero) {
    host->Execute("INSERT INTO TORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
                  "MOTIVO, SEQUENCIAL_PEDIDO) VALUES (TORVA_MAT.SQ_INUTILIZACAO_NFE.NEXTVAL, '" +
                  std::string(serie) + "', " + std::to_string(numero) + ", " + std::to_string(numero) +
                  ", 'Numeração Reservada para o Pedido " + std::to_string(pedido) + "', " + std::to_string(pedido) +
                  ")");
  };
  auto do_pedido1 = [&] { return Um("SELECT NVL(WM_CONCAT(NUMERO_INICIAL), '-') FROM TORVA_MAT.INUTILIZACAO_NFE "
                                    "WHERE SEQUENCIAL_PEDIDO = 1"); };
  Atual(1);
  data::TQuery& q = *lista->MainTable;
  reserva(2, "1", 777);
  for (const char* vazio : {"0", ""}) {
    SCOPED_TRACE(vazio);
    reserva(1, "1", 500);
    q.Edit();
    q.FieldByName("SERIE_RESERVADO_NOTA").SetAsString("1");
    if (*vazio) q.FieldByName("NUMERO_RESERVADO_NOTA").SetAsInteger(0);
    else q.FieldByName("NUMERO_RESERVADO_NOTA").Clear();
    lista->geraRegistroNumeroReservado();
    q.Cancel();
    EXPECT_EQ(do_pedido1(), "-");
  }
  // Another order's number: refused, and the caller stops.
  reserva(1, "1", 500);
  q.Edit();
  q.FieldByName("SERIE_RESERVADO_NOTA").SetAsString("1");
  q.FieldByName("NUMERO_RESERVADO_NOTA").SetAsInteger(777);
  {
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{
                       "Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido 2! Verifique!",
                       false, mtWarning},
                   mrOk);
    EXPECT_THROW(lista->geraRegistroNumeroReservado(), rtl::EAbort);
    user.VerifyDone();
  }
  // The same number in another series is free.
  q.FieldByName("SERIE_RESERVADO_NOTA").SetAsString("2");
  lista->geraRegistroNumeroReservado();
  q.Cancel();
  EXPECT_EQ(Um("SELECT SERIE || '/' || NUMERO_INICIAL || '/' || NUMERO_FINAL || '/' || MOTIVO || '/' || "
               "USUARIO_CRIACAO || '/' || TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY') || '/' || CODIGO_EMPRESA "
               "FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 1"),
            "2/777/777/Numeração Reservada para o Pedido 1/TESTE/16/03/2026/1");
}

// ---- overdue client ----------------------------------------------------------------------------

// The same fixture in a database file, with two more accounts, so the second-user
// confirmation can open a connection of its own.
class InadimplenteTest : public AcoesPedidoTest {
 protected:
  void SetUp() override {
    caminho = (std::filesystem::temp_directory_path() /
               (std::string("orv_inadimplente_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "_" + std::to_string(::getpid()) + ".db"))
                  .string();
    Remove();
    erp::InstallDatabaseSide();
    std::ifstream in(ORV_ORDERS_FIXTURE_SQL, std::ios::binary);
    std::ostringstream texto;
    texto << in.rdbuf();
    host = erp::CreateDatabase(caminho, false);
    host->StartTransaction();
    erp::RunScript(*host, "pedidos.sql", texto.str());
    host->Commit();
    erp::CreateAccount(*host, "GERENTE", "gerente", 1000);
    erp::CreateAccount(*host, "AUXILIAR", "auxiliar", 1000);
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('GERENTE', 1)");
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('AUXILIAR', 0)");
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    // Client 1 in company 1: a receivable due 10/03 and a cheque returned, due 05/03; the rest
    // does not count (settled, not yet due, a card title, another company, a cheque only deposited).
    const char* titulos[] = {
        "(1, 'T-1', 1, 1, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), NULL, 100)", "(2, 'T-2', 1, 1, 1, TO_DATE('01/03/2026', 'DD/MM/YYYY'), TO_DATE('02/03/2026', 'DD/MM/YYYY'), 50)",
        "(3, 'T-3', 1, 1, 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'), NULL, 60)",  "(4, 'T-4', 1, 1, 2, TO_DATE('01/02/2026', 'DD/MM/YYYY'), NULL, 70)",
        "(5, 'T-5', 1, 2, 1, TO_DATE('01/02/2026', 'DD/MM/YYYY'), NULL, 80)"};
    for (const char* t : titulos)
      host->Execute(std::string("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                                "CODIGO_CLIENTE, CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, "
                                "DATA_BAIXA, VALOR) VALUES ") +
                    t);
    host->Execute("INSERT INTO TORVA_FIN.MOTIVO_DEVOLUCAO (SEQUENCIAL_MOTIVO_DEVOLUCAO, DESCRICAO) VALUES (1, 'Sem fundos')");
    host->Execute("INSERT INTO TORVA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, NUMERO_CHEQUE, CODIGO_CLIENTE, "
                  "CODIGO_EMPRESA_LOCAL, VENCIMENTO, VALOR) VALUES (1, 901, 1, 1, TO_DATE('05/03/2026', 'DD/MM/YYYY'), 300)");
    host->Execute("INSERT INTO TORVA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, NUMERO_CHEQUE, CODIGO_CLIENTE, "
                  "CODIGO_EMPRESA_LOCAL, VENCIMENTO, VALOR) VALUES (2, 902, 1, 1, TO_DATE('05/02/2026', 'DD/MM/YYYY'), 300)");
    host->Execute("INSERT INTO TORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_MOVIMENTO_CHEQUE, SEQUENCIAL_CHEQUE_PRE, TIPO, "
                  "DATA, SEQUENCIAL_MOTIVO_DEVOLUCAO) VALUES (1, 1, 2, TO_DATE('06/03/2026', 'DD/MM/YYYY'), 1)");
    host->Execute("INSERT INTO TORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_MOVIMENTO_CHEQUE, SEQUENCIAL_CHEQUE_PRE, TIPO, "
                  "DATA, SEQUENCIAL_MOTIVO_DEVOLUCAO) VALUES (2, 2, 1, TO_DATE('06/02/2026', 'DD/MM/YYYY'), 1)");
    servidor = caminho;
    Liga();
  }
  void TearDown() override {
    AcoesPedidoTest::TearDown();
    host.reset();
    Remove();
  }
  void Remove() {
    for (const char* sufixo : {"", "-wal", "-shm"}) std::filesystem::remove(caminho + sufixo);
  }

  std::string caminho;
};

TEST_F(InadimplenteTest, OverdueClientNeedsASecondUsersApproval) {
  const std::string pergunta =
      "O cliente \"1 - Supermercado Bom Preco Ltda\" possui título vencido desde " +
      rtl::DateToStr(rtl::EncodeDate(2026, 3, 5)) + ". Confirma a inclusão deste pedido no Romaneio?";
  const BoxMatch aviso{pergunta, false, mtConfirmation, std::string(".:Aviso:.")};
  struct Caso {
    const char* nome;
    TModalResult resposta;
    const char* usuario;  // typed in the confirmation; null: not asked, "": cancelled
    const char* senha;
    bool resultado;
    bool sem_permissao;
  };
  const Caso casos[] = {
      {"no", mrNo, nullptr, nullptr, false, false},
      {"approved", mrYes, "gerente", "gerente", true, false},
      {"without the right", mrYes, "auxiliar", "auxiliar", false, true},
      {"cancelled", mrYes, "", nullptr, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    lista->usuarioInclusaoRomaneio = "antes";
    ScriptedUser user(app);
    user.ExpectBox(aviso, c.resposta);
    if (c.usuario != nullptr)
      user.ExpectForm("F_Login_Confirmacao", [&](FormUser& f) {
        if (*c.usuario == '\0') {
          f.Click("B_Cancela");
          return;
        }
        f.Type("Usuario", c.usuario).Type("Senha", c.senha).Press(VK_RETURN);
      });
    if (c.sem_permissao)
      user.ExpectBox(BoxMatch{"O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem "
                              "de Romaneio!",
                              false, mtError, std::string(".:Aviso:.")},
                     mrOk);
    EXPECT_EQ(lista->validaClienteInadimplenteRomaneio(1, 1), c.resultado);
    user.VerifyDone();
    EXPECT_EQ(lista->usuarioInclusaoRomaneio, c.resultado ? "GERENTE" : "antes");
  }
  // No debt (client 2; company 2 does not check): the session's user, now.
  for (auto [cliente, empresa] : {std::pair{2.0, 1.0}, std::pair{1.0, 2.0}}) {
    lista->usuarioInclusaoRomaneio.clear();
    EXPECT_TRUE(lista->validaClienteInadimplenteRomaneio(cliente, empresa));
    EXPECT_EQ(lista->usuarioInclusaoRomaneio, "TESTE");
    EXPECT_EQ(rtl::DateOf(lista->dataInclusaoRomaneio), rtl::EncodeDate(2026, 3, 16));
  }
}

}  // namespace
}  // namespace orv::orders::test
