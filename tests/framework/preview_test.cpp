// The report parameter form's one-request guard, and the viewer window on a three-page report.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/U_Preview.h"
#include "framework/U_Print_Form5.h"
#include "platform/data/memory_dataset.h"
#include "platform/report/printer.h"
#include "platform/rtl/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/input.h"
#include "platform/ui/testing/scripted_user.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// A report screen as the order printing builds one: its own B_VisualizaClick bound in its
// form description.
class TF_Relatorio : public TF_Print_Form5 {
 public:
  explicit TF_Relatorio(TComponent* owner) : TF_Print_Form5(owner) {
    SetName("F_Relatorio");
    B_Visualiza->OnClick = [this](TObject* sender) {
      ++runs;
      EXPECT_EQ(sender, B_Visualiza);
      if (runs == 1) input::Click(*B_Visualiza);  // clicked again while the report is prepared
      if (fail) throw std::runtime_error("ORA-00942: table or view does not exist");
    };
  }
  int runs = 0;
  bool fail = false;
};

TEST(PrintFormTest, ASecondClickWhileTheFirstRunsIsIgnoredAndAFailureFreesTheButton) {
  TApplication app;
  std::vector<std::string> errors;
  app.OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  auto* form = Create<TF_Relatorio>(&app);
  form->Show();
  ScriptedUser user(app);
  user.On(*form).Click("B_Visualiza");
  EXPECT_EQ(form->runs, 1);
  EXPECT_FALSE(form->BotaoClicado);

  form->fail = true;
  user.On(*form).Click("B_Visualiza");
  EXPECT_EQ(form->runs, 2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(form->BotaoClicado);
  user.On(*form).Click("B_Visualiza");
  EXPECT_EQ(form->runs, 3) << "works again after the error";
}

TEST(PrintFormTest, EnterFollowsTheSingleFormsRule) {
  TApplication app;
  auto* form = Create<TF_Print_Form5>(&app);
  Create<TEdit>(form, "E1", form);
  auto* memo = Create<TMemo>(form, "M1", form);
  form->Show();
  ScriptedUser user(app);
  user.On(*form).Focus("E1").Press(VK_RETURN);
  EXPECT_EQ(form->ActiveControl(), memo) << "an edit moves on";
  user.On(*form).TypeKeys("a").Press(VK_RETURN).TypeKeys("b");
  EXPECT_EQ(memo->Lines.Count(), 2) << "a memo breaks the line";
  EXPECT_EQ(form->ActiveControl(), memo);
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.FieldDefs().Add("NOME", data::ftString, 20);
    rows.CreateDataSet();
    for (int i = 1; i <= 90; ++i) rows.AppendRecord({rtl::Variant("linha " + std::to_string(i))});
    report.DataSet = &rows;
    report.Title = "Lista";
    auto* detail = report.AddBand(report::BandType::Detail);
    detail->Height = 30;
    detail->Add<report::TDBText>("Nome")->DataField = "NOME";
    report.Printer = &sink;
    preview = Create<TF_Preview>(&app);
    preview->ppViewer1->Width = 800;
    preview->ppViewer1->Height = 600;
  }
  struct Capture : report::PrintSink {
    std::vector<report::PrintJob> jobs;
    void Submit(const report::PrintJob& job) override { jobs.push_back(job); }
  } sink;
  TApplication app;
  data::TClientDataSet rows;
  report::TReport report;
  TF_Preview* preview = nullptr;
};

TEST_F(PreviewTest, PageBoxAndKeysOnAThreePageReport) {
  ScriptedUser user(app);
  user.ExpectForm("F_Preview", [this](FormUser& f) {
        report::TViewer& v = *preview->ppViewer1;
        ASSERT_TRUE(preview->Executed) << "generated when the page box got the focus";
        ASSERT_EQ(v.PageCount(), 3);
        EXPECT_EQ(preview->L_Status->Caption, "Página 1 de 3");
        EXPECT_EQ(preview->AdrockComboBox1->Text(), "Largura da Página");
        EXPECT_EQ(v.MaxScroll(), 507);

        f.Type("NumEdit1", "3").Press(VK_RETURN);
        EXPECT_EQ(v.AbsolutePageNo(), 3);
        EXPECT_EQ(preview->L_Status->Caption, "Página 3 de 3");
        f.Press(VK_END);
        EXPECT_TRUE(v.AtBottom());
        f.Press(VK_NEXT);
        EXPECT_EQ(v.AbsolutePageNo(), 3) << "the last page stays ...";
        EXPECT_EQ(v.ScrollPosition(), 0) << "... shown from its top again";

        f.Press(VK_HOME, {ssCtrl});
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        EXPECT_EQ(preview->NumEdit1->Text(), "1");
        f.Press(VK_PRIOR);
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        for (int scroll : {200, 400, 507}) {
          f.Press(VK_NEXT);
          EXPECT_EQ(v.ScrollPosition(), scroll);
        }
        f.Press(VK_NEXT);
        EXPECT_EQ(v.AbsolutePageNo(), 2);
        EXPECT_TRUE(v.AtTop());
        f.Press(VK_DOWN).Press(VK_DOWN);
        EXPECT_EQ(v.ScrollPosition(), 40);
        f.Press(VK_UP).Press(VK_UP).Press(VK_PRIOR);
        EXPECT_EQ(v.AbsolutePageNo(), 1) << "up from the top of a page ...";
        EXPECT_TRUE(v.AtBottom()) << "... shows the previous one from its bottom";
        f.Press(VK_END, {ssCtrl});
        EXPECT_EQ(v.AbsolutePageNo(), 3);

        f.Click("SpeedButton4");
        EXPECT_EQ(preview->NumEdit1->Value(), 2);
        f.Click("SpeedButton3").Click("SpeedButton6");
        EXPECT_EQ(v.AbsolutePageNo(), 3);
        f.Click("SpeedButton5");
        EXPECT_EQ(v.AbsolutePageNo(), 3);

        f.Select("AdrockComboBox1", "50%");
        EXPECT_EQ(v.ZoomPercentage(), 50);
        EXPECT_TRUE(preview->NumEdit1->Focused());
        f.Press('Z', {ssCtrl});
        EXPECT_TRUE(preview->AdrockComboBox1->Focused());
        f.Select("AdrockComboBox1", "Página Inteira");
        EXPECT_EQ(v.MaxScroll(), 0);
        f.Press('G', {ssCtrl});
        EXPECT_TRUE(preview->NumEdit1->Focused());

        f.Press('P', {ssCtrl});
        f.Press(VK_ESCAPE);
      })
      .ExpectPrintDialog(true);
  preview->Execute(report);
  ASSERT_EQ(sink.jobs.size(), 1u);
  EXPECT_EQ(sink.jobs[0].PageCount, 3);
  EXPECT_FALSE(preview->Visible());
}

}  // namespace
}  // namespace orv::framework::test
