// The session company's logo: decoded when there is one, none in every other case.

#include <gtest/gtest.h>

#include <string>

#include "framework/U_Logotipo.h"
#include "platform/data/query.h"
#include "platform/erp/database/database.h"

namespace orv::framework::test {
namespace {

// A 1 x 1 bitmap, 24 bits, one red pixel.
std::string RedPixel() {
  std::string b(54, '\0');
  auto put = [&](size_t at, unsigned v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, 58, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 1, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  b += std::string("\x00\x00\xFF\x00", 4);
  return b;
}

TEST(LogotipoTest, TheSessionCompanysLogoOrNone) {
  auto host = erp::CreateDatabase(":memory:", false);
  data::TDBSession session;
  data::TDatabase database(&session);
  database.DatabaseName = "Data_Base";
  database.SetHandle(host->handle());
  auto run = [&](const std::string& sql, const std::string& logo = {}) {
    data::TQuery q(&session);
    q.DatabaseName = "Data_Base";
    q.SQL().Add(sql);
    if (!logo.empty()) q.ParamByName("LOGO").SetAsBlob(logo);
    q.ExecSQL();
  };
  run("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'A', :LOGO)", RedPixel());
  run("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'B')");
  run("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (3, 'C', :LOGO)", "not a picture");

  run("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
  auto logo = LogotipoEmpresa(session);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width, 1);
  EXPECT_EQ(logo->Pixels.at(0), 0xFFFF0000u);
  for (int empresa : {2, 3, 9}) {
    run("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(" + std::to_string(empresa) + "); END;");
    EXPECT_EQ(LogotipoEmpresa(session), nullptr) << "company " << empresa;
  }
  data::TDBSession empty;  // no "Data_Base": the failure is swallowed too
  EXPECT_EQ(LogotipoEmpresa(empty), nullptr);
}

}  // namespace
}  // namespace orv::framework::test
