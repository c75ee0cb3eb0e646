// The grid localizer's file lives in the host executable's folder. This test writes it there,
// so it runs from a folder of its own: the other host tests must never see the file appear.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/U_DataModule_Library.h"
#include "platform/ui/application.h"

namespace orv::binding::test {
namespace {

TEST(DataModuleTest, LocalizerFileInTheHostFolder) {
  const std::string path = framework::PastaExecutavelHost() + "traducaodevexpress.ini";
  {
    ui::TApplication app;
    framework::TDataModule_Library* dm = nullptr;
    app.CreateForm(dm);
    EXPECT_FALSE(dm->cxLocalizer.Active);
  }
  {
    std::ofstream(path) << "[English]\nsdxGridNoDataInfo=<No data>\n[Portuguese]\nsdxGridNoDataInfo=<Sem dados>\n";
    ui::TApplication app;
    framework::TDataModule_Library* dm = nullptr;
    app.CreateForm(dm);
    std::filesystem::remove(path);
    EXPECT_TRUE(dm->cxLocalizer.Active);
    EXPECT_EQ(dm->cxLocalizer.Text("sdxGridNoDataInfo", "<No data to display>"), "<Sem dados>");
  }
}

}  // namespace
}  // namespace orv::binding::test
