// Secrets stored by the database, sealed under the deployment's key: they open with that key
// only; a value stored before sealing is taken as it stands; no failure shows the secret.

#include "platform/net/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/exceptions.h"

namespace orv::net {
namespace {

const char* const kChave = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
const char* const kOutra = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

class SecretsTest : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("ORV_SECRET_KEY"); }
  static void Chave(const char* chave) {
    if (chave == nullptr) {
      ::unsetenv("ORV_SECRET_KEY");
    } else {
      ::setenv("ORV_SECRET_KEY", chave, 1);
    }
  }
  // The failure's text: it never holds the secret.
  static std::string Falha(const std::string& guardado) {
    try {
      OpenSecret(guardado);
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos) << e.what();
      return e.what();
    }
    return "<opened>";
  }
};

TEST_F(SecretsTest, ASealedSecretOpensOnlyWithItsKey) {
  Chave(kChave);
  const std::string guardado = SealSecret("segredo-edoc \"com\" tudo");
  EXPECT_EQ(guardado.rfind("orvsec1:", 0), 0u);
  EXPECT_EQ(guardado.find("segredo"), std::string::npos);
  EXPECT_NE(SealSecret("segredo-edoc \"com\" tudo"), guardado) << "a nonce of its own each time";
  EXPECT_EQ(OpenSecret(guardado), "segredo-edoc \"com\" tudo");
  EXPECT_EQ(OpenSecret(SealSecret("")), "");
  // Stored before sealing: taken as it stands.
  EXPECT_EQ(OpenSecret("segredo-antigo"), "segredo-antigo");

  std::string mudado = guardado;
  mudado[mudado.size() - 3] = mudado[mudado.size() - 3] == 'A' ? 'B' : 'A';
  const std::string nao_abre = "A stored secret does not open with the deployment's ORV_SECRET_KEY";
  EXPECT_EQ(Falha(mudado).rfind(nao_abre, 0), 0u);
  EXPECT_EQ(Falha("orvsec1:curto").rfind(nao_abre, 0), 0u);
  Chave(kOutra);
  EXPECT_EQ(Falha(guardado).rfind(nao_abre, 0), 0u);
  Chave("123");
  EXPECT_EQ(Falha(guardado), "ORV_SECRET_KEY must be 64 hexadecimal digits");
  Chave(nullptr);
  EXPECT_EQ(Falha(guardado), "A stored secret is sealed and the deployment sets no ORV_SECRET_KEY");
  // Without a key a secret is stored as it is, as before.
  EXPECT_EQ(SealSecret("segredo"), "segredo");
}

}  // namespace
}  // namespace orv::net
