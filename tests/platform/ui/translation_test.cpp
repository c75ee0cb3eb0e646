// Translation components and the language dispatcher.

#include <gtest/gtest.h>

#include "platform/i18n/silang.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::ui::test {
namespace {

using i18n::TsiLang;
using i18n::TsiLangDispatcher;

class TDataModule_Sample : public TDataModule {
 public:
  explicit TDataModule_Sample(TComponent* owner) : TDataModule(owner) {
    SetName("DataModule_Sample");
    siLangDispatcher_Main = Create<TsiLangDispatcher>(this, "siLangDispatcher_Main");
  }
  TsiLangDispatcher* siLangDispatcher_Main;
};

// A list form with its translation component, linked to the data module's dispatcher (as
// the system's forms link to the library-wide one).
class TF_Lista : public TForm {
 public:
  explicit TF_Lista(TComponent* owner) : TForm(owner) {
    SetName("F_Lista");
    Caption = "Pedidos";
    B_Novo = Create<TSpeedButton>(this, "B_Novo", this);
    B_Novo->Caption = "&Novo";
    B_Novo->Hint = "Cria um novo registro";
    Sair1 = Create<TMenuItem>(this, "Sair1");
    Sair1->Caption = "&Sair";
    siLang_F_Lista = Create<TsiLang>(this, "siLang_F_Lista");
    siLang_F_Lista->AddCaption("", {"Pedidos", "Pedidos de venta", "Orders"});
    siLang_F_Lista->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
    siLang_F_Lista->AddHint("B_Novo", {"Cria um novo registro", "", "Creates a new record"});
    siLang_F_Lista->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
    siLang_F_Lista->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
    if (auto* module = dynamic_cast<TDataModule_Sample*>(Application().FindComponent("DataModule_Sample"))) {
      siLang_F_Lista->SetLangDispatcher(module->siLangDispatcher_Main);
    }
  }
  TSpeedButton* B_Novo;
  TMenuItem* Sair1;
  TsiLang* siLang_F_Lista;
};

class TranslationTest : public ::testing::Test {
 protected:
  TApplication app;
  TDataModule_Sample* module = Create<TDataModule_Sample>(&app);
  TsiLangDispatcher* dispatcher = module->siLangDispatcher_Main;
};

TEST_F(TranslationTest, SwitchingTheDispatchersLanguageSwitchesEveryForm) {
  auto* first = Create<TF_Lista>(&app);
  auto* second = Create<TF_Lista>(&app);
  EXPECT_EQ(first->siLang_F_Lista->GetTextOrDefault("IDS_0"), "Listagem ");

  dispatcher->SetActiveLanguage(i18n::kEnglish);
  for (TF_Lista* form : {first, second}) {
    EXPECT_EQ(form->Caption, "Orders");
    EXPECT_EQ(form->B_Novo->Caption, "&New");
    EXPECT_EQ(form->B_Novo->Hint, "Creates a new record");
    EXPECT_EQ(form->Sair1->Caption, "E&xit");
    EXPECT_EQ(form->siLang_F_Lista->GetTextOrDefault("IDS_0"), "Report");
  }

  dispatcher->SetActiveLanguage(i18n::kSpanish);
  EXPECT_EQ(first->B_Novo->Caption, "&Nuevo");
  EXPECT_EQ(first->B_Novo->Hint, "Cria um novo registro")
      << "a text missing in Spanish is the Portuguese one";

  dispatcher->SetActiveLanguage(i18n::kPortuguese);
  EXPECT_EQ(second->Caption, "Pedidos");
  EXPECT_EQ(second->Sair1->Caption, "&Sair");
}

TEST_F(TranslationTest, AFormMadeLaterTakesTheActiveLanguageAndLinksEndWithTheirEnds) {
  dispatcher->SetActiveLanguage(i18n::kEnglish);
  auto* form = Create<TF_Lista>(&app);
  EXPECT_EQ(form->B_Novo->Caption, "&New");
  EXPECT_THROW(form->siLang_F_Lista->GetTextOrDefault("IDS_9"), std::invalid_argument);

  form->Free();
  dispatcher->SetActiveLanguage(i18n::kSpanish);  // the freed form's component is no longer linked
  auto* other = Create<TF_Lista>(&app);
  module->Free();
  EXPECT_EQ(other->siLang_F_Lista->LangDispatcher(), nullptr);
  EXPECT_EQ(other->Caption, "Pedidos de venta");
}

TEST_F(TranslationTest, TextsForAComponentTheFormLacksAreRefused) {
  auto* form = Create<TF_Lista>(&app);
  form->siLang_F_Lista->AddCaption("B_Inexistente", {"X", "X", "X"});
  EXPECT_THROW(dispatcher->SetActiveLanguage(i18n::kEnglish), std::invalid_argument);
}

// The run-time layer's messages follow the dispatcher like the forms' texts, and come back in
// English when the component that translated them goes.
TEST_F(TranslationTest, TheRunTimeLayersMessagesFollowTheLanguage) {
  auto* lang = Create<TsiLang>(module, "siLang_DataModule_Sample");
  lang->AddResourceString(rtl::ResString::InvalidFloat,
                          {"'%s' não é um valor numérico válido", "'%s' no es un valor numérico válido", ""});
  lang->SetLangDispatcher(dispatcher);
  auto mensagem = [] {
    try {
      rtl::StrToFloat("ABC");
    } catch (const rtl::EConvertError& e) {
      return std::string(e.what());
    }
    return std::string("converted");
  };
  EXPECT_EQ(mensagem(), "'ABC' não é um valor numérico válido");
  dispatcher->SetActiveLanguage(i18n::kSpanish);
  EXPECT_EQ(mensagem(), "'ABC' no es un valor numérico válido");
  dispatcher->SetActiveLanguage(i18n::kEnglish);
  EXPECT_EQ(mensagem(), "'ABC' não é um valor numérico válido") << "an empty text is language 1's";
  lang->Free();
  EXPECT_EQ(mensagem(), "'ABC' is not a valid floating point value");
}

}  // namespace
}  // namespace orv::ui::test
