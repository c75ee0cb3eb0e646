// The shared database routines on the library's "Data_Base", bound to a host session whose
// number format has ',' as the decimal separator, and the text and date routines.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "platform/db/sqlite_backend.h"
#include "platform/report/picture.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/binding/fixture.h"
#include "tests/platform/report/bitmap.h"

namespace orv::framework::test {
namespace {

class RotinasTest : public binding::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Bind();
  }
};

TEST_F(RotinasTest, GravaClausulaInFillsTheColumnOfTheValueType) {
  const rtl::TDateTime dia = rtl::EncodeDate(2024, 3, 15);
  const struct {
    rtl::Variant valor;
    const char* coluna;  // nullptr: refused
    const char* gravado;
  } cases[] = {
      {rtl::Variant::FromSmallInt(7), "NUMERO", "7"},
      {rtl::Variant(123456), "NUMERO", "123456"},
      {rtl::Variant(1.5f), "NUMERO", "1.5"},
      {rtl::Variant(2.25), "NUMERO", "2.25"},
      {rtl::Variant(rtl::Currency::FromScaled(12345)), "NUMERO", "1.2345"},
      {rtl::Variant::FromByte(200), "NUMERO", "200"},
      {rtl::Variant::FromDateTime(dia), "DATA", "2024-03-15"},
      {rtl::Variant("ABC"), "CARACTER", "ABC"},
      {rtl::Variant(true), nullptr, ""},
      {rtl::Variant::Null(), nullptr, ""},
      {rtl::Variant(), nullptr, ""},
      {rtl::Variant(5LL), nullptr, ""},
      {rtl::Variant::FromWord(5), nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rtl::VarTypeName(c.valor.Type()));
    ApagaClausulaIn(4);
    if (c.coluna == nullptr) {
      try {
        GravaClausulaIn(4, c.valor);
        ADD_FAILURE() << "accepted";
      } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
      }
      EXPECT_EQ(One("select count(*) from torva.clausula_in where chave = 4"), "0");
      continue;
    }
    GravaClausulaIn(4, c.valor);
    const std::string col = c.coluna;
    const std::string expr = col == "NUMERO" ? "to_char(numero, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''')"
                             : col == "DATA" ? "to_char(data, 'YYYY-MM-DD')"
                                             : "caracter";
    EXPECT_EQ(One("select " + expr + " from torva.clausula_in where chave = 4"), c.gravado);
    EXPECT_EQ(One("select count(*) from torva.clausula_in where chave = 4 and numero is null and data is null "
                  "and caracter is null"),
              "0");
  }
  ApagaClausulaIn(4);
  EXPECT_EQ(One("select count(*) from torva.clausula_in"), "0");
}

TEST_F(RotinasTest, ProximoSequencialChecksTheName) {
  const double a = ProximoSequencial("  TORVA.SQ_PREFERENCIA_USUARIO ");
  EXPECT_EQ(ProximoSequencial("torva.sq_preferencia_usuario"), a + 1);
  for (const char* nome : {" TORVA.SQ_NAO_EXISTE ", "DUAL", "TORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL X FROM DUAL --",
                           "X; DROP TABLE T", ""}) {
    try {
      ProximoSequencial(nome);
      ADD_FAILURE() << nome;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "Sequence " + rtl::Trim(nome) + " não existe!");
    }
  }
}

TEST_F(RotinasTest, ProximoSequencialKeepsOtherFailures) {
  // A database that cannot be written: the draw says so, not that the sequence is missing.
  ASSERT_EQ(sqlite3_exec(db::SqliteConnection(*host), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    ProximoSequencial("TORVA.SQ_PREFERENCIA_USUARIO");
    ADD_FAILURE() << "no failure";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).find("não existe"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("readonly"), std::string::npos) << e.what();
  }
  ASSERT_EQ(sqlite3_exec(db::SqliteConnection(*host), "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);
  // The library loses the host's connection: the failure says so, not that the sequence is missing.
  framework::DataModule_Library->Database1->SetHandle(nullptr);
  try {
    ProximoSequencial("TORVA.SQ_PREFERENCIA_USUARIO");
    ADD_FAILURE() << "no failure";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).find("não existe"), std::string::npos) << e.what();
  }
}

TEST_F(RotinasTest, Lookups) {
  host->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Frigorífico Sul')");
  host->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (8, 'Frigorífico Sul')");
  EXPECT_TRUE(BuscaCampo("TORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", rtl::Variant(99)).IsNull());
  EXPECT_EQ(BuscaCampo("TORVA_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "", rtl::Variant("Frigorífico Sul"))
                .AsInteger(),
            7);
  EXPECT_EQ(BuscaCampo("TORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "CODIGO_EMPRESA > 7", rtl::Variant(7.0))
                .IsNull(),
            true);
  auto reg = BuscaRegistro("TORVA_FIS.EMPRESA", "CODIGO_EMPRESA, NOME_FANTASIA", "CODIGO_EMPRESA", "", rtl::Variant(8));
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->Items(0).AsString(), "8");
  EXPECT_EQ(reg->Items(1).Name, "NOME_FANTASIA");
  EXPECT_EQ(reg->Items(1).AsString(), "");
  EXPECT_EQ(BuscaRegistro("TORVA_FIS.EMPRESA", "*", "CODIGO_EMPRESA", "", rtl::Variant(99)), nullptr);
  EXPECT_EQ(RazaoSocialEmpresa(7), "FRIGORÍFICO SUL");
  EXPECT_EQ(RazaoSocialEmpresa(0), "<Todas>");
  EXPECT_EQ(RazaoSocialEmpresa(99), "");
  EXPECT_EQ(UsuarioAtual(), "TORVA");
  EXPECT_EQ(EmpresaAtual().AsInteger(), 1);
  EXPECT_THROW(BuscaConfiguracao("COLUNA_QUE_NAO_HA"), rtl::EDatabaseError);
}

// A 1 x 1 bitmap, one red pixel.
std::string RedPixel() { return report::test::Bitmap24(1, 1, {0xFF0000}); }

TEST_F(RotinasTest, LogotipoEmpresaIsTheSessionCompanysLogoOrNone) {
  auto run = [&](const std::string& sql, const std::string& logo = {}) {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add(sql);
    if (!logo.empty()) q->ParamByName("LOGO").SetAsBlob(logo);
    q->ExecSQL();
  };
  run("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'A', :LOGO)", RedPixel());
  run("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'B')");
  run("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (3, 'C', :LOGO)", "not a picture");

  run("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
  auto logo = LogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width, 1);
  EXPECT_EQ(logo->Pixels.at(0), 0xFFFF0000u);
  for (int empresa : {2, 3, 9}) {
    run("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(" + std::to_string(empresa) + "); END;");
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "company " << empresa;
  }
  framework::DataModule_Library->Database1->SetHandle(nullptr);  // no connection: the failure is swallowed too
  EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

TEST_F(RotinasTest, RegistroAlteradoComparesTexts) {
  host->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'A')");
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add("select codigo_empresa, razao_social from torva_fis.empresa");
  EXPECT_FALSE(RegistroAlterado(nullptr));
  EXPECT_FALSE(RegistroAlterado(q.get()));
  q->SetCachedUpdates(true);
  q->Open();
  q->Edit();
  q->FieldByName("RAZAO_SOCIAL").SetAsString("A");
  EXPECT_FALSE(RegistroAlterado(q.get()));
  q->FieldByName("RAZAO_SOCIAL").SetAsString("B");
  EXPECT_TRUE(RegistroAlterado(q.get()));
  q->Cancel();
  q->Insert();
  EXPECT_FALSE(RegistroAlterado(q.get()));
  q->FieldByName("CODIGO_EMPRESA").SetAsInteger(9);
  EXPECT_TRUE(RegistroAlterado(q.get()));
  q->Cancel();
}

TEST(TextoTest, SubstituicaoEJuncao) {
  EXPECT_EQ(SubstituiTexto("a /*F*/ b /*F*/", "/*F*/", "x"), "a x b x");
  EXPECT_EQ(SubstituiTexto("aaa", "aa", "a"), "aa");
  EXPECT_EQ(SubstituiTexto("abc", "z", "y"), "abc");
  EXPECT_EQ(SubstituiTexto("abc", "", "y"), "abc");
  EXPECT_EQ(UneLinhas(" a \r\n\r\nb"), "a  b");
}

TEST(TextoTest, ArredondaMoedaInteiro) {
  const std::pair<double, int> cases[] = {{2.5, 3}, {2.4999, 2}, {0.4999, 0}, {-2.5, -2}, {-2.7, -2}, {3, 3}};
  for (const auto& [v, r] : cases) EXPECT_EQ(ArredondaMoedaInteiro(rtl::Currency::FromDouble(v)), r) << v;
}

TEST(TextoTest, JustificaTexto) {
  const struct {
    const char* texto;
    int largura;
    const char* r;
  } cases[] = {{"a b c", 7, "a  b  c"},   {"a b c", 10, "a  b     c"}, {"abc", 10, "abc"},
               {"abcdef", 4, "abcd"},      {"a b", 3, "a b"},           {"a  b", 6, "a    b"},
               {"um dois", 9, "um   dois"}};
  for (const auto& c : cases) EXPECT_EQ(JustificaTexto(c.texto, c.largura), c.r) << c.texto << " " << c.largura;
}

TEST(TextoTest, ArredondaDecimaisTiesGoToEven) {
  const struct {
    int decimais;
    double valor, r;
  } cases[] = {{2, 0.125, 0.12}, {2, 0.375, 0.38}, {0, 2.5, 2}, {0, 3.5, 4}, {0, -2.5, -2}, {2, 2.675, 2.67}, {2, 1.005, 1.0}};
  for (const auto& c : cases)
    EXPECT_EQ(ArredondaDecimais(static_cast<std::uint8_t>(c.decimais), c.valor), c.r) << c.valor;
}

TEST(TextoTest, AlinhamentoEspacosEDigitos) {
  EXPECT_EQ(AlinhaDireita("1.234,50", 10), "  1.234,50");
  EXPECT_EQ(AlinhaDireita("  12  ", 6), "    12");
  EXPECT_EQ(AlinhaDireita("123456789012", 10), "123456789012");
  EXPECT_EQ(TiraEspacosEsquerda("   x"), "x");
  EXPECT_EQ(TiraEspacos(" \tx "), "\tx");
  EXPECT_EQ(ApenasDigitos("12.345.678/0001-90"), "12345678000190");
  EXPECT_EQ(ApenasDigitos("abc"), "");
  EXPECT_EQ(ReplicaCaractere('-', 0), "");
  EXPECT_EQ(ReplicaCaractere('-', -3), "");
  EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
  EXPECT_EQ(NomeMes(3), "Março");
  EXPECT_EQ(NomeMes(13), "");
}

TEST(TextoTest, Datas) {
  const rtl::TDateTime v = rtl::EncodeDate(2024, 3, 31) + rtl::EncodeTime(15, 30, 0, 0);
  EXPECT_EQ(PrimeiroDiaMes(v), rtl::EncodeDate(2024, 3, 1));
  const TDataHoraDecodificada d = DecodificaDataHora(v);
  EXPECT_EQ(d.Ano, 2024);
  EXPECT_EQ(d.Dia, 31);
  EXPECT_EQ(d.Hora, 15);
  EXPECT_EQ(d.Minuto, 30);
}

}  // namespace
}  // namespace orv::framework::test
