// Two clerks on one database file. While one is asked anything on the way of an add step or a
// dispatch, the other saves orders without waiting (his session waits for no lock: a wait would
// be ORA-00054 at once); a reader does not wait for a writer; and what the other clerk did
// meanwhile, a load list sent to dispatch or deleted, stops the step with a message and writes
// nothing of it.

#include <gtest/gtest.h>

#include <memory>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/format.h"
#include "tests/orders/fixture/outro_balconista.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using orders::test::TOutroBalconista;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;
using Ordens = std::vector<std::pair<int, int>>;

const char* const kNaoConsultados =
    "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?";
const char* const kExpedido = "Atenção! O Romaneio (900) já foi enviado para a expedição.";
const char* const kExcluido = "Atenção! O Romaneio (900) não existe mais: outro usuário o excluiu.";

class RomaneioOutroUsuarioTest : public RomaneioFixture {
 protected:
  void SetUp() override {
    NoArquivo();
    RomaneioFixture::SetUp();
    erp::CreateAccount(*host, "GERENTE", "gerente", 1000);
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('GERENTE', 1)");
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1 WHERE USERNAME = 'TESTE'");
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 3");
    host->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE,"
                  " CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, VALOR)"
                  " VALUES (77, 'T-77', 2, 3, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 500)");
    lista->BuscaPermissaoUsuario();
    outro = std::make_unique<TOutroBalconista>(arquivo);
  }
  void TearDown() override {
    outro.reset();
    RomaneioFixture::TearDown();
  }
  // What the other clerk does while this one is asked: a save, which must not wait.
  std::function<void()> Salva() {
    return [this] { EXPECT_NO_THROW(outro->GravaPedido()); };
  }
  // Load list 900 (312, 313) shown, as "Romaneio" opens it.
  void Mostra900() {
    ScriptedUser user(app);
    user.ExpectForm("F_PesquisaGlobal5", [](FormUser& p) {
      ASSERT_TRUE(dynamic_cast<framework::TF_PesquisaGlobal5&>(p.Form()).Query->Locate("Romaneio", rtl::Variant(900)));
      p.Click("B_OK");
    });
    user.On(*form).Click("b_Romaneio");
    user.VerifyDone();
  }
  std::string Expedido() {
    return Um("SELECT NVL(EXPEDIDO, 0) || '|' || OBSERVACOES FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900");
  }
  // The step ended with the message after its rollback: nothing of it written, no load list shown.
  void ConfereRecusa(const std::vector<std::string>& antes) {
    EXPECT_EQ(Conteudo(), antes);
    EXPECT_FALSE(host->InTransaction());
    EXPECT_FALSE(form->Q_Pedido_Romaneio->Active());
    EXPECT_EQ(form->sequencial_romaneio, "");
    EXPECT_EQ(form->GroupBox2->Caption, "Romaneio");
  }
  const BoxMatch kVencido{"O cliente \"2 - Jose da Silva\" possui título vencido desde " +
                              rtl::DateToStr(rtl::EncodeDate(2026, 3, 10)) +
                              ". Confirma a inclusão deste pedido no Romaneio?",
                          false, mtConfirmation, std::string(".:Aviso:.")};
  std::unique_ptr<TOutroBalconista> outro;
};

TEST_F(RomaneioOutroUsuarioTest, AnotherClerkSavesWhileTheUserIsAskedAtEveryQuestionOfAnAddStepAndADispatch) {
  AbreFormulario();
  {
    // The add step: a new or a chosen load list, the chooser, the overdue client, the second user.
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{"Deseja gerar um novo romaneio? ", false, mtConfirmation}, mrNo, Salva())
        .ExpectForm("F_DigitacaoPedidoSelecionaRomaneio",
                    [&](FormUser& s) {
                      Salva()();
                      s.Type("NumEdit1", "900");
                      s.Click("B_Sair");
                    })
        .ExpectBox(kVencido, mrYes, Salva())
        .ExpectForm("F_Login_Confirmacao", [&](FormUser& login) {
          Salva()();
          login.Type("Usuario", "GERENTE").Type("Senha", "gerente").Press(VK_RETURN);
        });
    Seleciona(user, {301, 302});
    user.On(*form).Click("b_Adiciona");
    user.VerifyDone();
  }
  EXPECT_EQ(Carga(900), (Ordens{{312, 1}, {313, 2}, {301, 3}, {302, 4}}));
  EXPECT_EQ(Um("SELECT USUARIO_INCLUSAO_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 302"), "GERENTE");
  {
    // The dispatch: without sales parameters it stops at their warning; then the orders the
    // registry could not consult are released on the user's answer.
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET CODIGO_EMPRESA = 33 WHERE CODIGO_EMPRESA = 3");
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{"É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ",
                            false, mtWarning},
                   mrOk, Salva());
    user.On(*form).Click("b_enviar");
    user.VerifyDone();
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET CODIGO_EMPRESA = 3 WHERE CODIGO_EMPRESA = 33");
    expedicao.qtdeNaoConsultado = 1;
    user.ExpectBox(BoxMatch{kNaoConsultados}, mrYes, Salva());
    user.On(*form).Click("b_enviar");
    user.VerifyDone();
  }
  EXPECT_EQ(Expedido(), "1|");
  EXPECT_EQ(outro->Gravados(), 6);
  EXPECT_FALSE(host->InTransaction());
}

// The user searches the order list and opens the load-list form while another clerk is in the
// middle of a save: nothing the reader does waits for the lock (the library's session would
// fail at once if it did).
TEST_F(RomaneioOutroUsuarioTest, AReaderDoesNotWaitForAWriter) {
  host->SetLockTimeout(0);
  outro->Segura();
  ScriptedUser user(app);
  user.On(*lista).Click("B_Localiza");
  user.VerifyDone();
  EXPECT_FALSE(lista->MainTable->IsEmpty());
  AbreFormulario();
  Mostra900();
  EXPECT_EQ(Ids(*form->Q_Pedido_Romaneio), (std::vector<int>{312, 313}));
  outro->Solta();
  host->SetLockTimeout(30000);
}

// Another clerk sends the load list to dispatch, or empties and deletes it, while the user picks
// it in the chooser or has it shown: the orders do not join it, the user is told.
TEST_F(RomaneioOutroUsuarioTest, AnOrderCannotJoinALoadListAnotherClerkDispatchedOrDeletedMeanwhile) {
  struct Caso {
    const char* nome;
    std::vector<const char*> sql;  // the other clerk's
    const char* mensagem;
    std::vector<const char*> restaura;
  };
  const Caso casos[] = {
      {"dispatched", {"UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 900"}, kExpedido,
       {"UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0 WHERE SEQUENCIAL_ROMANEIO = 900"}},
      {"deleted",
       {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_ROMANEIO = 900",
        "DELETE FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"},
       kExcluido,
       {"INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO,"
        " SEQUENCIAL_REGIAO_VENDA, EXPEDIDO, CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE)"
        " VALUES (900, 3, TO_DATE('14/03/2026 10:00:00', 'DD/MM/YYYY HH24:MI:SS'), 'TESTE', 1, 0, 100, 1)",
        "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 900 WHERE SEQUENCIAL_PEDIDO IN (312, 313)"}},
  };
  for (const Caso& c : casos) {
    for (const bool escolhido : {true, false}) {
      SCOPED_TRACE(std::string(c.nome) + (escolhido ? ", chosen in the chooser" : ", shown"));
      AbreFormulario();
      auto faz = [&] {
        for (const char* sql : c.sql) outro->Executa(sql);
      };
      std::vector<std::string> antes;
      ScriptedUser user(app);
      if (escolhido) {
        user.ExpectBox("Deseja gerar um novo romaneio? ", mrNo)
            .ExpectForm("F_DigitacaoPedidoSelecionaRomaneio", [&](FormUser& s) {
              s.Type("NumEdit1", "900");
              s.Click("B_Sair");
              faz();
              antes = Conteudo();
            });
      } else {
        Mostra900();
        faz();
        antes = Conteudo();
      }
      user.ExpectBox(BoxMatch{c.mensagem, false, mtWarning}, mrOk);
      Seleciona(user, {301});
      user.On(*form).Click("b_Adiciona");
      user.VerifyDone();
      ConfereRecusa(antes);
      EXPECT_EQ(Um("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 301"), "0");
      form->Free();
      form = nullptr;
      for (const char* sql : c.restaura) host->Execute(sql);
    }
  }
}

// A load list sent to dispatch is closed: the chooser no longer offers it, and one still shown
// on the form is neither dispatched again (its loading sequence reversed twice) nor emptied.
TEST_F(RomaneioOutroUsuarioTest, ALoadListSentToDispatchIsNeitherOfferedNorDispatchedNorEmptiedAgain) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1 WHERE CODIGO_EMPRESA = 3");
  host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 900");
  AbreFormulario();
  {
    ScriptedUser user(app);
    user.ExpectBox("Deseja gerar um novo romaneio? ", mrNo)
        .ExpectForm("F_DigitacaoPedidoSelecionaRomaneio", [&](FormUser& s) {
          user.ExpectBox(BoxMatch{"Atenção! Romaneio não encontrado.", false, mtInformation}, mrOk);
          s.Type("NumEdit1", "900");
          s.Click("B_Sair");
          s.Click("SpeedButton3");
        });
    Seleciona(user, {301});
    user.On(*form).Click("b_Adiciona");
    user.VerifyDone();
  }
  host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0 WHERE SEQUENCIAL_ROMANEIO = 900");
  const Ordens carga = Carga(900);
  for (const char* botao : {"b_enviar", "b_Remove_Todos"}) {
    SCOPED_TRACE(botao);
    Mostra900();
    outro->Executa("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 1, OBSERVACOES = 'do outro' WHERE SEQUENCIAL_ROMANEIO = 900");
    const std::vector<std::string> antes = Conteudo();
    ScriptedUser user(app);
    user.ExpectBox(BoxMatch{kExpedido, false, mtWarning}, mrOk);
    user.On(*form).Click(botao);
    user.VerifyDone();
    ConfereRecusa(antes);
    EXPECT_EQ(Carga(900), carga) << "the loading sequence as the first dispatch left it";
    EXPECT_EQ(Expedido(), "1|do outro");
    host->Execute("UPDATE TORVA_VEN.ROMANEIO SET EXPEDIDO = 0, OBSERVACOES = NULL WHERE SEQUENCIAL_ROMANEIO = 900");
  }
}

}  // namespace
}  // namespace orv::release::test
