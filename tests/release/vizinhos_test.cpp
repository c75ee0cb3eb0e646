// The neighbours of order entry on the order fixture, bound as the host binds the library:
// their creation and ownership, the release list's search and its dispatch on the Sender, the
// globals cleared, the default factories, the clear failures of what is not built yet, and that
// each recording stand-in logs and answers.

#include "tests/orders/fixture/vizinhos.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/U_RotinasGerais.h"
#include "binding/U_Biblioteca.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/orders/fixture/pedidos_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using release::F_LiberacaoPreco;
using release::F_LiberacaoPrecoDetalhe;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class VizinhosTest : public PedidosFixture {
 protected:
  void SetUp() override {
    PedidosFixture::SetUp();
    ActAs("TESTE");
    binding::InicializaBiblioteca(app);
    binding::DBSync(host->handle());
    dono = Create<TForm>(&app, "Dono");
  }
  void TearDown() override {
    dono->Free();
    binding::LibExit();
  }
  release::TF_LiberacaoPreco& CriaLiberacao() {
    F_LiberacaoPreco = Create<release::TF_LiberacaoPreco>(dono);
    return *F_LiberacaoPreco;
  }
  static std::vector<int> Ids(data::TQuery& q, const char* campo) {
    std::vector<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(campo).AsInteger());
    return ids;
  }

  ui::TApplication app;
  TForm* dono = nullptr;
};

TEST_F(VizinhosTest, LiberacaoPrecoCreatesItsRecordFormOpensTheUsersCompaniesAndClearsBothGlobals) {
  release::TF_LiberacaoPreco& lista = CriaLiberacao();
  ASSERT_NE(F_LiberacaoPrecoDetalhe, nullptr);
  EXPECT_EQ(F_LiberacaoPrecoDetalhe->Owner(), &lista);
  EXPECT_EQ(F_LiberacaoPrecoDetalhe->Caption, "Detalhes da Liberação de Preço");
  EXPECT_EQ(lista.Caption, "Liberação de Preço");
  EXPECT_EQ(lista.DBLookupComboBox1->ListItems(),
            (std::vector<std::string>{"( 01) Frigorifico Modelo Ltda",
                                      "( 02) Frigorifico Modelo Filial Sul Ltda"}));
  EXPECT_EQ(lista.Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString(), "R");  // company 1's
  EXPECT_FALSE(lista.MainTable->Active());

  lista.Free();
  EXPECT_EQ(F_LiberacaoPreco, nullptr);
  EXPECT_EQ(F_LiberacaoPrecoDetalhe, nullptr);

  // A user of company 1 only sees that one.
  ActAs("VEND_1");
  EXPECT_EQ(CriaLiberacao().DBLookupComboBox1->ListItems(),
            (std::vector<std::string>{"( 01) Frigorifico Modelo Ltda"}));
}

TEST_F(VizinhosTest, LiberacaoPrecoCreationFailsWithTheDatabaseErrorAndLeavesNothing) {
  host->FailOnTable("TORVA_FIS.EMPRESA", 942, "table or view does not exist");
  EXPECT_THROW(Create<release::TF_LiberacaoPreco>(dono), rtl::EDatabaseError);
  host->ClearFailures();
  EXPECT_EQ(F_LiberacaoPrecoDetalhe, nullptr);
  EXPECT_EQ(dono->ComponentCount(), 0);
}

TEST_F(VizinhosTest, LiberacaoPrecoSearchListsTheChosenCompanysReleasesAndSavesNothing) {
  release::TF_LiberacaoPreco& lista = CriaLiberacao();
  lista.DBLookupComboBox1->SetKeyValue(2);
  lista.B_LocalizaClick(nullptr);
  EXPECT_TRUE(lista.MainTable->IsEmpty());
  EXPECT_EQ(lista.Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString(), "E");

  lista.DBLookupComboBox1->SetKeyValue(1);
  lista.B_Localiza->Click();
  EXPECT_EQ(Ids(*lista.MainTable, "ID_LIBERACAO_PRECO"), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(lista.Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString(), "R");
  ASSERT_TRUE(lista.MainTable->Locate("ID_LIBERACAO_PRECO", 1));
  EXPECT_EQ(lista.MainTable->FieldByName("Cliente").AsString(), "Bom Preco");
  EXPECT_DOUBLE_EQ(lista.MainTable->FieldByName("Preço Liberado").AsFloat(), 10.005);
  EXPECT_EQ(lista.MainTable->FieldByName("VENDA_LIBERADA").AsInteger(), 1);  // Null reads as released
  EXPECT_TRUE(lista.MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").IsNull());
}

TEST_F(VizinhosTest, LiberacaoPrecoNovoClickActsByItsSender) {
  release::TF_LiberacaoPreco& lista = CriaLiberacao();
  lista.DBLookupComboBox1->SetKeyValue(1);
  lista.B_LocalizaClick(nullptr);
  ASSERT_TRUE(lista.B_Exclui->Enabled());

  enum class Espera { Nada, Insere, Altera, Pergunta };
  struct Caso {
    const char* nome;
    TObject* sender;
    Espera espera;
    bool exclui_desabilitado = false;
  };
  const Caso casos[] = {
      {"B_Novo", lista.B_Novo, Espera::Insere},
      {"B_Altera", lista.B_Altera, Espera::Altera},
      {"DBGrid1", lista.DBGrid1, Espera::Altera},
      {"B_Exclui", lista.B_Exclui, Espera::Pergunta},
      {"B_Exclui disabled", lista.B_Exclui, Espera::Nada, true},
      {"B_Localiza", lista.B_Localiza, Espera::Nada},
      {"no Sender", nullptr, Espera::Nada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_TRUE(lista.MainTable->Locate("ID_LIBERACAO_PRECO", 2));
    lista.B_Exclui->SetEnabled(!c.exclui_desabilitado);
    data::TDataSetState estado = data::dsInactive;
    int id = 0;
    {
      ScriptedUser user(app);
      if (c.espera == Espera::Insere || c.espera == Espera::Altera)
        user.ExpectForm("F_LiberacaoPrecoDetalhe", [&](FormUser& f) {
          estado = lista.MainTable->State();
          id = lista.MainTable->FieldByName("ID_LIBERACAO_PRECO").AsInteger();
          f.Click("B_Sair");
        });
      // A new release carries its defaults: leaving asks, and "No" drops it.
      if (c.espera == Espera::Insere) user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
      if (c.espera == Espera::Pergunta) user.ExpectBox("Deseja excluir registro?", mrNo);
      lista.B_NovoClick(c.sender);
    }
    if (c.espera == Espera::Insere) {
      EXPECT_EQ(estado, data::dsInsert);
    } else if (c.espera == Espera::Altera) {
      EXPECT_EQ(estado, data::dsEdit);
      EXPECT_EQ(id, 2);
    }
    EXPECT_EQ(lista.MainTable->State(), data::dsBrowse);
    EXPECT_EQ(Ids(*lista.MainTable, "ID_LIBERACAO_PRECO").size(), 4u);
  }
}

TEST_F(VizinhosTest, CreditRequestListCreatesItsRecordForm) {
  release::TF_Solicita_Alteracao_Limite_Credito* lista = release::TFabricaSolicitaLimiteCredito{}(&app);
  EXPECT_TRUE(typeid(*lista) == typeid(release::TF_Solicita_Alteracao_Limite_Credito));
  EXPECT_EQ(lista->Owner(), &app);
  EXPECT_EQ(lista->Caption, "Solicitação de Limite de Crédito");
  EXPECT_EQ(lista->edtDataInicial->Date(), rtl::Date());
  EXPECT_EQ(lista->edtDataFinal->Date(), rtl::Date());
  auto*& detalhe = release::F_Solicita_Alteracao_Limite_Credito_Detalhe;
  ASSERT_NE(detalhe, nullptr);
  EXPECT_EQ(detalhe->Owner(), lista);
  EXPECT_EQ(detalhe->Caption, "Detalhes Solicitação de Limite de Crédito");
  EXPECT_EQ(lista->edtCliente->Value(), 0);
  EXPECT_EQ(lista->lblCliente->Caption, "< Todos >");
  lista->Free();
  EXPECT_EQ(detalhe, nullptr);
}

// Each stand-in, driven through the real class's interface (its factory or the reference it
// replaced), logs its calls and gives the scripted answer.
TEST_F(VizinhosTest, EachStandInLogsItsCallsAndGivesTheScriptedAnswer) {
  struct Caso {
    const char* nome;
    // Scripts viz, drives the stand-in and returns its answer as text.
    std::function<std::string(Vizinhos& viz)> roda;
    std::string resposta;
    std::vector<Chamada> chamadas;
  };
  services::TF_SEFAZ* sefaz = nullptr;
  const Caso casos[] = {
      {"TF_SEFAZ",
       [&](Vizinhos& viz) {
         services::TXMLCadastro cadastro;
         cadastro.Nome = "Bom Preco";
         viz.sefaz.push_back({0, cadastro});
         viz.sefaz.push_back({-1, {}, "ORA-00942: table or view does not exist"});
         viz.TrocaSEFAZ(sefaz, dono);
         const int r = sefaz->ConsultaCNPJ(1, "22.333.444/0001-05", "SP");
         const std::string nome = sefaz->XMLCadastro.Nome;
         std::string erro;
         try {
           sefaz->ConsultaCNPJ(2, "x", "PR");
         } catch (const rtl::EDatabaseError& e) {
           erro = e.Message();
         }
         return std::to_string(r) + " " + nome + " | " + erro;
       },
       "0 Bom Preco | ORA-00942: table or view does not exist",
       {{"TF_SEFAZ.ConsultaCNPJ", {"1", "22.333.444/0001-05", "SP"}},
        {"TF_SEFAZ.ConsultaCNPJ", {"2", "x", "PR"}}}},
      {"TCieloCheckout",
       [](Vizinhos& viz) {
         viz.cielo["ConsultarPagamentoIDLink"].push_back({"OK", "{\"orderNumber\":\"77\"}"});
         viz.cielo["CancelarTransacao"].push_back({"", "", "timeout"});
         viz.camposJson.push_back("77");
         const services::TFabricaCieloCheckout fabrica = viz.CieloCheckout();
         std::string json;
         std::string r = fabrica()->ConsultarPagamentoIDLink("15", json);
         r += " " + fabrica()->getCamposJsonString(json, "orderNumber");
         try {
           fabrica()->CancelarTransacao("15", json);
         } catch (const rtl::Exception& e) {
           r += " " + e.Message();
         }
         std::string vazio = "x";
         return r + " " + fabrica()->ExcluirLinkPagamento("15", vazio) + " [" + vazio + "]";
       },
       "OK 77 timeout OK []",
       {{"TCieloCheckout.Cria", {""}},
        {"TCieloCheckout.ConsultarPagamentoIDLink", {"15"}},
        {"TCieloCheckout.Libera", {}},
        {"TCieloCheckout.Cria", {""}},
        {"TCieloCheckout.getCamposJsonString", {"{\"orderNumber\":\"77\"}", "orderNumber"}},
        {"TCieloCheckout.Libera", {}},
        {"TCieloCheckout.Cria", {""}},
        {"TCieloCheckout.CancelarTransacao", {"15"}},
        {"TCieloCheckout.Libera", {}},
        {"TCieloCheckout.Cria", {""}},
        {"TCieloCheckout.ExcluirLinkPagamento", {"15"}},
        {"TCieloCheckout.Libera", {}}}},
      {"TF_HistoricoTransacaoPagamento",
       [&](Vizinhos& viz) {
         double visto = 0;
         viz.aoMostrarHistorico = [&](services::TF_HistoricoTransacaoPagamento& f) {
           visto = f.VSequencialPedido;
         };
         services::TF_HistoricoTransacaoPagamento* f = viz.HistoricoTransacaoPagamento()(dono);
         f->SetSequencialPedido(15);
         const TModalResult r = f->ShowModal();
         f->Free();
         return std::to_string(r == mrOk) + " " + Texto(visto);
       },
       "1 15",
       {{"TF_HistoricoTransacaoPagamento.Cria", {"TForm"}},
        {"TF_HistoricoTransacaoPagamento.SetSequencialPedido", {"15"}},
        {"TF_HistoricoTransacaoPagamento.ShowModal", {}},
        {"TF_HistoricoTransacaoPagamento.Libera", {}}}},
      {"TF_AdicionaPedidoRomaneio and its twin",
       [&](Vizinhos& viz) {
         std::string visto;
         viz.aoMostrarRomaneio = [&](release::TF_AdicionaPedidoRomaneioBase& f) { visto += f.Name() + ";"; };
         release::TF_AdicionaPedidoRomaneio* f = viz.AdicionaPedidoRomaneio()(&app);
         release::TF_AdicionaPedidoRomaneioCarregamento* g = viz.AdicionaPedidoRomaneioCarregamento()(&app);
         for (release::TF_AdicionaPedidoRomaneioBase* form :
              {static_cast<release::TF_AdicionaPedidoRomaneioBase*>(f),
               static_cast<release::TF_AdicionaPedidoRomaneioBase*>(g)}) {
           form->vFiltro_digitacao_pedido = "R";
           form->Q_PedidosRegiao->SQL().SetText("SELECT 1 FROM DUAL /*FILTRO_PEDIDOS*/");
           form->Q_PedidosEquipe->SQL().SetText("SELECT 2 FROM DUAL");
         }
         f->ShowModal();
         g->ShowModal();
         f->Free();
         g->Free();
         return visto;
       },
       "F_AdicionaPedidoRomaneio;F_AdicionaPedidoRomaneioCarregamento;",
       {{"TF_AdicionaPedidoRomaneio.Cria", {"TApplication"}},
        {"TF_AdicionaPedidoRomaneioCarregamento.Cria", {"TApplication"}},
        {"TF_AdicionaPedidoRomaneio.ShowModal",
         {"R", "SELECT 1 FROM DUAL /*FILTRO_PEDIDOS*/\r\n", "SELECT 2 FROM DUAL\r\n"}},
        {"TF_AdicionaPedidoRomaneioCarregamento.ShowModal",
         {"R", "SELECT 1 FROM DUAL /*FILTRO_PEDIDOS*/\r\n", "SELECT 2 FROM DUAL\r\n"}},
        {"TF_AdicionaPedidoRomaneio.Libera", {}},
        {"TF_AdicionaPedidoRomaneioCarregamento.Libera", {}}}},
      {"TF_Solicita_Alteracao_Limite_Credito",
       [&](Vizinhos& viz) {
         viz.aoDadosCliente = [](double, const std::string&) { throw rtl::Exception("recusada"); };
         release::TF_Solicita_Alteracao_Limite_Credito* lista = viz.SolicitaLimiteCredito()(&app);
         std::string r;
         try {
           release::F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(3, "PD");
         } catch (const rtl::Exception& e) {
           r = e.Message();
         }
         lista->Free();
         return r + (release::F_Solicita_Alteracao_Limite_Credito_Detalhe == nullptr ? " cleared" : " kept");
       },
       "recusada cleared",
       {{"TF_Solicita_Alteracao_Limite_Credito.Cria", {"TApplication"}},
        {"TF_Solicita_Alteracao_Limite_Credito_Detalhe.DadosCliente", {"3", "PD"}},
        {"TF_Solicita_Alteracao_Limite_Credito.Libera", {}}}},
      {"TF_LiberacaoPreco",
       [&](Vizinhos& viz) {
         int novos = 0;
         viz.aoNovoLiberacao = [&](release::TF_LiberacaoPreco&, TObject*) { ++novos; };
         viz.TrocaLiberacaoPreco(dono);
         release::TF_LiberacaoPreco& lista = *F_LiberacaoPreco;
         release::TLiberacaoTelaPedido item;
         item.PRECO_LIBERADO = 9.5;
         F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido = {item};
         lista.DBLookupComboBox1->SetKeyValue(1);
         lista.B_LocalizaClick(nullptr);
         lista.MainTable->Locate("ID_LIBERACAO_PRECO", 2);
         lista.B_NovoClick(lista.B_Altera);
         F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.clear();
         lista.B_Novo->Click();
         return Texto(viz.entregas.at(0).PRECO_LIBERADO) + " " + Texto(viz.entregas.at(1).PRECO_LIBERADO) +
                " " + std::to_string(novos) + " " + std::to_string(lista.MainTable->RecordCount());
       },
       "9.5 0 2 4",
       {{"TF_LiberacaoPreco.B_LocalizaClick", {"1"}},
        {"TF_LiberacaoPreco.B_NovoClick", {"B_Altera", "2"}},
        {"TF_LiberacaoPreco.B_NovoClick", {"B_Novo", "2"}}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Vizinhos viz;
    ScriptedUser user(app);  // nothing modal may appear
    EXPECT_EQ(c.roda(viz), c.resposta);
    EXPECT_EQ(viz.chamadas, c.chamadas);
  }
}

}  // namespace
}  // namespace orv::orders::test
