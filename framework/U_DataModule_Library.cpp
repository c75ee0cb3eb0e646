#include "framework/U_DataModule_Library.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/lexer.h"
#include "platform/rtl/deployment.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/inifile.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace orv::framework {

TDataModule_Library* DataModule_Library = nullptr;

data::TDBSession* SessaoBiblioteca() { return DataModule_Library != nullptr ? DataModule_Library->Session : nullptr; }

data::TQuery* CriaConsulta(rtl::TComponent* dono, std::string_view nome, std::string_view sql) {
  auto* q = rtl::Create<data::TQuery>(dono, nome);
  q->DatabaseName = "Data_Base";
  q->SetSession(SessaoBiblioteca());
  if (!sql.empty()) q->SQL().SetText(std::string(sql));
  return q;
}

i18n::TsiLang* CriaTraducao(rtl::TComponent* form, std::string_view nome) {
  auto* lang = rtl::Create<i18n::TsiLang>(form, nome);
  if (DataModule_Library != nullptr) lang->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
  return lang;
}

namespace {

// What a clerk may meet of the run-time layer: a text that is no number or date, a field left
// empty or out of its range; in Portuguese, Spanish and English.
void TraduzMensagensDaPlataforma(i18n::TsiLang& lang) {
  using rtl::ResString;
  const struct {
    ResString id;
    const char* pt;
    const char* es;
    const char* en;
  } kTextos[] = {
      {ResString::InvalidFloat, "'%s' não é um valor numérico válido", "'%s' no es un valor numérico válido",
       "'%s' is not a valid floating point value"},
      {ResString::InvalidInteger, "'%s' não é um número inteiro válido", "'%s' no es un número entero válido",
       "'%s' is not a valid integer value"},
      {ResString::InvalidBoolean, "'%s' não é um valor lógico válido", "'%s' no es un valor lógico válido",
       "'%s' is not a valid boolean value"},
      {ResString::InvalidDate, "'%s' não é uma data válida", "'%s' no es una fecha válida", "'%s' is not a valid date"},
      {ResString::InvalidTime, "'%s' não é uma hora válida", "'%s' no es una hora válida", "'%s' is not a valid time"},
      {ResString::InvalidDateTime, "'%s' não é uma data e hora válida", "'%s' no es una fecha y hora válida",
       "'%s' is not a valid date and time"},
      {ResString::FieldRequired, "O campo '%s' deve ser preenchido", "El campo '%s' debe tener un valor",
       "Field '%s' must have a value"},
      {ResString::FieldRange, "%s não é um valor válido para o campo '%s'. Os valores permitidos vão de %s a %s",
       "%s no es un valor válido para el campo '%s'. Los valores permitidos van de %s a %s",
       "%s is not a valid value for field '%s'. The allowed range is %s to %s"},
      {ResString::FieldBoolean, "'%s' não é um valor lógico válido para o campo '%s'",
       "'%s' no es un valor lógico válido para el campo '%s'", "'%s' is not a valid boolean value for field '%s'"},
      {ResString::FieldReadOnly, "O campo '%s' não pode ser alterado", "El campo '%s' no se puede modificar",
       "Field '%s' cannot be modified"},
      {ResString::NotEditing, "Os dados não estão em edição ou inclusão", "Los datos no están en edición o inclusión",
       "Dataset not in edit or insert mode"},
  };
  for (const auto& t : kTextos) lang.AddResourceString(t.id, {t.pt, t.es, t.en});
}

}  // namespace

std::string PastaExecutavelHost() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string() + "/";
}

void TcxLocalizer::LoadFromFile(const std::string& path) {
  rtl::TMemIniFile ini;
  ini.SetText(rtl::ReadFileWhole(path, rtl::TMemoryStream::kMaxFileBytes, "the translation file"));
  rtl::TStringList sections;
  ini.ReadSections(sections);
  languages_.clear();
  for (const std::string& name : sections) {
    Language lang{name, {}};
    rtl::TStringList values;
    ini.ReadSectionValues(name, values);
    for (int i = 0; i < values.Count(); ++i) lang.texts.emplace_back(values.Names(i), values.ValueFromIndex(i));
    languages_.push_back(std::move(lang));
  }
  language_ = -1;
}

void TcxLocalizer::SetLanguageIndex(int index) {
  language_ = index >= 0 && index < LanguageCount() ? index : -1;
}

std::string TcxLocalizer::Text(std::string_view resource, std::string_view builtin) const {
  if (!Active || language_ < 0) return std::string(builtin);
  for (const auto& [name, text] : languages_[static_cast<std::size_t>(language_)].texts)
    if (rtl::SameText(name, resource)) return text;
  return std::string(builtin);
}

TDataModule_Library::TDataModule_Library(ui::TComponent* owner) : ui::TDataModule(owner) {
  SetName("DataModule_Library");
  Session = rtl::Create<data::TDBSession>(this, "Session");
  Database1 = rtl::Create<data::TDatabase>(this, "Database1");
  Database1->SetSession(Session);
  Database1->DatabaseName = "Data_Base";
  Database1->DriverName = "ORACLE";
  Database1->SessionName = "Default";
  Database1->LoginPrompt = false;
  // The driver settings of the design-time list; the server, user and password are the
  // deployment's and DBSync replaces the whole list by the host's values.
  rtl::TStringList params;
  for (const char* line :
       {"NET PROTOCOL=TNS", "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8", "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER", "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
        "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE", "ROWSET SIZE=20", "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192", "DEFAULT COMPANY=1", "SERVER NAME=", "USER NAME=", "PASSWORD="})
    params.Add(line);
  Database1->SetParams(params);
  Database1->AfterConnect = [this](data::TDatabase& db) { Database1AfterConnect(db); };
  siLangDispatcher_Main = rtl::Create<i18n::TsiLangDispatcher>(this, "siLangDispatcher_Main");
  siLang_DataModule_Library = rtl::Create<i18n::TsiLang>(this, "siLang_DataModule_Library");
  TraduzMensagensDaPlataforma(*siLang_DataModule_Library);
  siLang_DataModule_Library->SetLangDispatcher(siLangDispatcher_Main);
  OnCreate = [this](ui::TObject* sender) { DataModuleCreate(sender); };
}

TDataModule_Library::~TDataModule_Library() = default;

rtl::Unowned<data::TQuery> TDataModule_Library::NovaQuery() {
  auto q = rtl::CreateUnowned<data::TQuery>();
  q->SetSession(Session);
  q->DatabaseName = "Data_Base";
  return q;
}

void TDataModule_Library::DataModuleCreate(ui::TObject*) {
  const std::string path = PastaExecutavelHost() + "traducaodevexpress.ini";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  cxLocalizer.LoadFromFile(path);
  const int n = cxLocalizer.LanguageCount();
  if (n == 0) return;
  cxLocalizer.SetLanguageIndex(n > 1 ? 1 : n - 1);
  cxLocalizer.Active = true;
}

void TDataModule_Library::Database1AfterConnect(data::TDatabase& Sender) {
  // Runs only on a connection of the library's own, never on the host's attached session.
  HabilitaPapelAplicacao(Sender);
  Sender.Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  const double empresa = rtl::StrToFloatDef(Sender.Params().Values("DEFAULT COMPANY"), 1);
  data::TParams p;
  p.CreateParam(data::ftFloat, "empresa", data::ptInput).SetAsFloat(empresa);
  Sender.Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", &p);
}

void HabilitaPapelAplicacao(data::TDatabase& conexao) {
  const std::optional<std::string> role = rtl::Deployment(rtl::kRolePassword);
  if (!role) throw rtl::EDatabaseError(kPapelSemSenha);
  conexao.Execute("SET ROLE TORVA_USER IDENTIFIED BY " + db::QuotedName(*role));
}

}  // namespace orv::framework
