#pragma once
// The one data module of a library: the database object "Data_Base" through which every query
// of the system runs, the language dispatcher every form follows, and the grid pack's
// localizer. Created by the start-up block into DataModule_Library, freed by LibExit.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/i18n/silang.h"
#include "platform/ui/form.h"

namespace orv::framework {

// The grid pack's localizer: its texts by resource name, per language, from an INI file
// whose sections are the languages (in file order) and whose keys are the resource names.
// Inactive (built-in texts) until a file is loaded and a language chosen.
class TcxLocalizer {
 public:
  // Reads the file. Throws rtl::EFOpenError when it exists but cannot be read.
  void LoadFromFile(const std::string& path);
  int LanguageCount() const { return static_cast<int>(languages_.size()); }
  // -1 for none.
  int LanguageIndex() const { return language_; }
  void SetLanguageIndex(int index);
  bool Active = false;
  // The text of the active language, or the built-in text when inactive or not translated.
  std::string Text(std::string_view resource, std::string_view builtin) const;

 private:
  struct Language {
    std::string name;
    std::vector<std::pair<std::string, std::string>> texts;
  };
  std::vector<Language> languages_;
  int language_ = -1;
};

class TDataModule_Library : public ui::TDataModule {
 public:
  explicit TDataModule_Library(ui::TComponent* owner);
  ~TDataModule_Library() override;

  // The library's registry of database aliases; every query of the library looks "Data_Base"
  // up here. Both are owned by the data module.
  data::TDBSession* Session;
  data::TDatabase* Database1;
  i18n::TsiLangDispatcher* siLangDispatcher_Main;
  // The run-time layer's conversion and validation messages in the session's language.
  i18n::TsiLang* siLang_DataModule_Library;
  TcxLocalizer cxLocalizer;

  // A new query on "Data_Base" of Session, held by the caller.
  rtl::Unowned<data::TQuery> NovaQuery();

  void DataModuleCreate(ui::TObject* Sender);
  void Database1AfterConnect(data::TDatabase& Sender);
};

// The library-wide instance (each library has its own); null before start-up and after LibExit.
extern TDataModule_Library* DataModule_Library;

// The data module's session; null before start-up and after LibExit (a query on it then fails
// with "Unknown database").
data::TDBSession* SessaoBiblioteca();
// A query named nome on "Data_Base" of the library's session, owned by dono, with the SQL text
// given (none when empty). The screens' own queries are made this way.
data::TQuery* CriaConsulta(rtl::TComponent* dono, std::string_view nome, std::string_view sql = {});

// A form's translation component named nome, owned by the form and linked to the library's
// dispatcher when the data module exists, so that it takes the language DBSync set (and every
// later change) at once.
i18n::TsiLang* CriaTraducao(rtl::TComponent* form, std::string_view nome);

// A connection of the library's own (never the host's session) enables the application role
// with the deployment's role password; without that setting nothing of the system's schemas
// could be read on it, so the connection fails at once naming the setting.
void HabilitaPapelAplicacao(data::TDatabase& conexao);
inline constexpr const char* kPapelSemSenha =
    "A conexão própria da biblioteca não pode habilitar o papel TORVA_USER: a configuração ORV_TORVA_ROLE_PASSWORD "
    "(senha do papel da aplicação) não está definida nesta instalação.";

// The folder of the process's main executable (the host's, not the library's), with a
// trailing '/'; empty when unknown.
std::string PastaExecutavelHost();

}  // namespace orv::framework
