// An order of an overdue client on its way into a load list: refused, released by a second
// user who holds the right (recorded as the account that proved its password), refused for a
// second user without it and for the session's own user. The database is a file, so that the
// confirmation opens a connection of its own.

#include <gtest/gtest.h>

#include "platform/rtl/format.h"
#include "tests/release/fixture/romaneio_fixture.h"

namespace orv::release::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;
using Ordens = std::vector<std::pair<int, int>>;

class RomaneioConfirmacaoTest : public RomaneioFixture {
 protected:
  void SetUp() override {
    NoArquivo();
    RomaneioFixture::SetUp();
    erp::CreateAccount(*host, "GERENTE", "gerente", 1000);
    erp::CreateAccount(*host, "AUXILIAR", "auxiliar", 1000);
    erp::CreateAccount(*host, "TESTE", "teste", 1000);
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('GERENTE', 1)");
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('AUXILIAR', 0)");
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'");
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 3");
    host->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE,"
                  " CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO, VALOR)"
                  " VALUES (77, 'T-77', 2, 3, 1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 500)");
    lista->BuscaPermissaoUsuario();
  }
};

TEST_F(RomaneioConfirmacaoTest, AnOverdueClientJoinsOnlyWithASecondUserWhoHoldsTheRight) {
  const BoxMatch aviso{"O cliente \"2 - Jose da Silva\" possui título vencido desde " +
                           rtl::DateToStr(rtl::EncodeDate(2026, 3, 10)) +
                           ". Confirma a inclusão deste pedido no Romaneio?",
                       false, mtConfirmation, std::string(".:Aviso:.")};
  struct Caso {
    const char* nome;
    const char* usuario;
    const char* senha;
    const char* recusa_login;  // the login's refusal, after which the user cancels it; null: it closes
    bool sem_direito;
    bool entra;
  };
  const Caso casos[] = {
      // The session's own user proves nothing: the login asks for another user.
      {"the session's own user", "TESTE", "teste", "Informe um usuário diferente do usuário atual!", false, false},
      {"a wrong password", "GERENTE", "errada", "Senha e usuário não combinam !", false, false},
      {"a second user without the right", "AUXILIAR", "auxiliar", nullptr, true, false},
      {"a second user with the right", "GERENTE", "gerente", nullptr, false, true},
  };
  const BoxMatch sem_direito{
      "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!", false,
      mtError, std::string(".:Aviso:.")};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TF_AdicionaPedidoRomaneioBase& f = AbreFormulario();
    ScriptedUser user(app);
    user.ExpectBox(aviso, mrYes).ExpectForm("F_Login_Confirmacao", [&](FormUser& login) {
      if (c.recusa_login != nullptr) user.ExpectBox(BoxMatch{c.recusa_login, false, mtError}, mrOk);
      login.Type("Usuario", c.usuario).Type("Senha", c.senha).Press(VK_RETURN);
      if (c.recusa_login != nullptr) login.Click("B_Cancela");
    });
    if (c.sem_direito) user.ExpectBox(sem_direito, mrOk);
    Seleciona(user, {301, 302});
    user.On(f).Click("b_Adiciona");
    user.VerifyDone();
    const std::string romaneio = f.sequencial_romaneio;
    EXPECT_EQ(Carga(std::stoi(romaneio)), c.entra ? (Ordens{{301, 1}, {302, 2}}) : (Ordens{{301, 1}}));
    EXPECT_EQ(Um("SELECT USUARIO_INCLUSAO_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 301"), "TESTE");
    EXPECT_EQ(Um("SELECT NVL(USUARIO_INCLUSAO_ROMANEIO, '-') FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 302"),
              c.entra ? "GERENTE" : "-");
    form->Free();
    form = nullptr;
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL,"
                  " USUARIO_INCLUSAO_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO IN (301, 302)");
  }
}

}  // namespace
}  // namespace orv::release::test
