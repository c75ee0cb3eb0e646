#pragma once
// Translation: every form carries a translation component (TsiLang) with the texts of its
// components in each language, and the code's own messages by identifier ("IDS_0"). The
// components are linked to one language dispatcher (TsiLangDispatcher, in the library's
// data module); switching the dispatcher's language switches every linked form.
//
// Languages are numbered from 1 in the dispatcher's order: 1 Portuguese, 2 Spanish,
// 3 English. A text missing or empty in a language is that of language 1 (the language
// the form descriptions are written in).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/resource_strings.h"
#include "platform/ui/component.h"

namespace orv::i18n {

inline constexpr int kPortuguese = 1;
inline constexpr int kSpanish = 2;
inline constexpr int kEnglish = 3;

class TsiLang;

class TsiLangDispatcher : public ui::TComponent {
 public:
  explicit TsiLangDispatcher(ui::TComponent* owner);
  ~TsiLangDispatcher() override;

  std::vector<std::string> LangNames{"Portuguese", "Spanish", "English"};

  int ActiveLanguage() const { return active_language_; }
  // Makes language (1 or more) the active one of every linked component, which applies its
  // texts. Throws std::out_of_range below 1.
  void SetActiveLanguage(int language);

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  friend class TsiLang;
  void Link(TsiLang* lang);
  void Unlink(TsiLang* lang);

  int active_language_ = kPortuguese;
  std::vector<TsiLang*> links_;
};

class TsiLang : public ui::TComponent {
 public:
  explicit TsiLang(ui::TComponent* owner);
  ~TsiLang() override;

  // The texts, in language order, of a text property ("Caption", "Hint") of the owner's
  // component named component (the owner itself when component is empty or the owner's
  // name). Applied at the next change of language (or link to a dispatcher).
  void AddProperty(std::string component, std::string property, std::vector<std::string> texts);
  void AddCaption(std::string component, std::vector<std::string> texts) {
    AddProperty(std::move(component), "Caption", std::move(texts));
  }
  void AddHint(std::string component, std::vector<std::string> texts) {
    AddProperty(std::move(component), "Hint", std::move(texts));
  }
  // A message of the code, by identifier, in language order.
  void AddString(std::string id, std::vector<std::string> texts);
  // A message of the run-time layer (rtl/resource_strings.h), in language order: applied to
  // the library's run-time texts with every change of language, taken back when this goes.
  void AddResourceString(rtl::ResString id, std::vector<std::string> texts);

  // The identifier's text in the active language. Throws std::invalid_argument for an
  // identifier the component does not hold.
  std::string GetTextOrDefault(std::string_view id) const;

  int ActiveLanguage() const { return active_language_; }
  // Sets the language and applies its texts to the owner's components. Throws
  // std::invalid_argument when a component or property named in the texts does not exist;
  // std::out_of_range for a language below 1.
  void SetActiveLanguage(int language);

  TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
  // Links to dispatcher (null: unlinks) and takes its active language at once.
  void SetLangDispatcher(TsiLangDispatcher* dispatcher);

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  struct PropertyTexts {
    std::string component;
    std::string property;
    std::vector<std::string> texts;
  };
  std::string TextIn(const std::vector<std::string>& texts) const;

  int active_language_ = kPortuguese;
  TsiLangDispatcher* dispatcher_ = nullptr;
  std::vector<PropertyTexts> properties_;
  std::map<std::string, std::vector<std::string>, std::less<>> strings_;
  std::vector<std::pair<rtl::ResString, std::vector<std::string>>> resource_strings_;
};

}  // namespace orv::i18n
