#include "binding/FrontEndRoteiro.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/report/pdf.h"
#include "platform/report/viewer.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/input.h"
#include "platform/ui/menus.h"
#include "platform/ui/render.h"
#include "platform/ui/stdctrls.h"

namespace orv::binding {

namespace {

std::pair<std::string, std::string> PrimeiraPalavra(std::string_view s) {
  s = s.substr(std::min(s.find_first_not_of(' '), s.size()));
  const std::size_t fim = std::min(s.find(' '), s.size());
  std::string_view resto = s.substr(fim);
  if (!resto.empty()) resto.remove_prefix(1);
  return {std::string(s.substr(0, fim)), std::string(resto)};
}

// What each action takes: its first argument (none, required or optional) and whether a text
// follows it.
enum class Argumento { Nenhum, Exigido, Opcional };
struct Verbo {
  const char* nome;
  Argumento argumento;
  bool texto;
  const char* espera;  // what the line must hold after the action, for the refusal
};
constexpr Verbo kVerbos[] = {
    {"form", Argumento::Exigido, false, "NAME"},
    {"type", Argumento::Exigido, true, "CONTROL TEXT"},
    {"leave", Argumento::Nenhum, false, "nothing"},
    {"click", Argumento::Exigido, false, "CONTROL"},
    {"select", Argumento::Exigido, true, "CONTROL TEXT"},
    {"check", Argumento::Exigido, false, "CONTROL"},
    {"uncheck", Argumento::Exigido, false, "CONTROL"},
    {"cell", Argumento::Exigido, true, "VIEW ROW [COLUMN]"},
    {"dblcell", Argumento::Exigido, true, "VIEW ROW [COLUMN]"},
    {"expand", Argumento::Exigido, true, "VIEW ROW or all"},
    {"collapse", Argumento::Exigido, true, "VIEW ROW or all"},
    {"nav", Argumento::Exigido, true, "NAVIGATOR BUTTON"},
    {"title", Argumento::Exigido, true, "GRID COLUMN"},
    {"show", Argumento::Opcional, true, "[CONTROL [COLUMN,...]]"},
    {"pages", Argumento::Nenhum, false, "nothing"},
    {"pdf", Argumento::Exigido, true, "PATH"},
    {"key", Argumento::Exigido, false, "KEY"},
    {"menu", Argumento::Exigido, false, "ITEM"},
    {"close", Argumento::Nenhum, false, "nothing"},
    {"answer", Argumento::Exigido, false, "BUTTON"},
    {"file", Argumento::Exigido, true, "PATH"},
    {"print", Argumento::Opcional, true, "[COPIES] [to PATH]"},
    {"setup", Argumento::Nenhum, false, "nothing"},
    {"cancel", Argumento::Nenhum, false, "nothing"},
    {"wait", Argumento::Exigido, false, "SECONDS"},
};

const Verbo* AchaVerbo(const std::string& nome) {
  for (const Verbo& v : kVerbos)
    if (nome == v.nome) return &v;
  return nullptr;
}

struct Tecla {
  const char* nome;
  ui::Word codigo;
};

constexpr Tecla kTeclas[] = {
    {"Enter", ui::VK_RETURN}, {"Esc", ui::VK_ESCAPE},   {"Tab", ui::VK_TAB},      {"Space", ui::VK_SPACE},
    {"Backspace", ui::VK_BACK}, {"Delete", ui::VK_DELETE}, {"Insert", ui::VK_INSERT}, {"Home", ui::VK_HOME},
    {"End", ui::VK_END},      {"PageUp", ui::VK_PRIOR}, {"PageDown", ui::VK_NEXT}, {"Up", ui::VK_UP},
    {"Down", ui::VK_DOWN},    {"Left", ui::VK_LEFT},    {"Right", ui::VK_RIGHT}};

constexpr const char* kTeclasEsperadas =
    "expects a key: Enter, Esc, Tab, Space, Backspace, Delete, Insert, Home, End, PageUp, PageDown, Up, Down, Left, "
    "Right, F1..F12, a letter or a digit, after Shift+, Ctrl+ or Alt+";

void LeTecla(std::string nome, ui::Word& codigo, ui::TShiftState& shift) {
  const std::string dada = nome;
  for (;;) {
    const auto mais = nome.find('+');
    if (mais == std::string::npos || mais + 1 == nome.size()) break;
    const std::string mod = nome.substr(0, mais);
    if (rtl::SameText(mod, "Shift")) shift.Include(ui::ssShift);
    else if (rtl::SameText(mod, "Ctrl")) shift.Include(ui::ssCtrl);
    else if (rtl::SameText(mod, "Alt")) shift.Include(ui::ssAlt);
    else throw ui::FrontEndError(std::string(kTeclasEsperadas) + ", not \"" + dada + "\"");
    nome = nome.substr(mais + 1);
  }
  for (const Tecla& t : kTeclas)
    if (rtl::SameText(nome, t.nome)) {
      codigo = t.codigo;
      return;
    }
  if ((nome.size() == 2 || nome.size() == 3) && (nome[0] == 'F' || nome[0] == 'f')) {
    const int n = rtl::StrToIntDef(nome.substr(1), 0);
    if (n >= 1 && n <= 12) {
      codigo = static_cast<ui::Word>(ui::VK_F1 + n - 1);
      return;
    }
  }
  if (nome.size() == 1 && std::isalnum(static_cast<unsigned char>(nome[0]))) {
    codigo = static_cast<ui::Word>(std::toupper(static_cast<unsigned char>(nome[0])));
    return;
  }
  throw ui::FrontEndError(std::string(kTeclasEsperadas) + ", not \"" + dada + "\"");
}

struct RespostaBox {
  const char* nome;
  ui::TModalResult r;
};
constexpr RespostaBox kRespostas[] = {{"OK", ui::mrOk},         {"Yes", ui::mrYes},     {"No", ui::mrNo},
                                      {"Cancel", ui::mrCancel}, {"Abort", ui::mrAbort}, {"Retry", ui::mrRetry},
                                      {"Ignore", ui::mrIgnore}};

bool RespostaConhecida(const std::string& nome) {
  if (rtl::SameText(nome, "Esc")) return true;
  for (const auto& r : kRespostas)
    if (rtl::SameText(nome, r.nome)) return true;
  return false;
}

ui::TModalResult Resposta(const std::string& nome, const ui::MessageBoxInfo& box) {
  if (rtl::SameText(nome, "Esc")) {
    if (box.EscapeResult == ui::mrNone) throw ui::FrontEndError("the box cannot be dismissed with Esc: " + ui::RenderText(box));
    return box.EscapeResult;
  }
  for (const auto& r : kRespostas)
    if (rtl::SameText(nome, r.nome)) {
      if (!box.HasButton(r.r)) throw ui::FrontEndError("the box has no button " + nome + ": " + ui::RenderText(box));
      return r.r;
    }
  throw ui::FrontEndError("unknown answer " + nome);
}

// ROW [COLUMN] of cell and dblcell, ROW|all of expand and collapse (-1: all).
struct Celula {
  int linha = -1;
  std::string coluna;
};

Celula LeCelula(const std::string& texto, bool todas) {
  const auto [linha, coluna] = PrimeiraPalavra(texto);
  Celula c;
  c.coluna = rtl::Trim(coluna);
  if (todas && rtl::SameText(linha, "all") && c.coluna.empty()) return c;
  const bool numero = !linha.empty() && linha.size() <= 9 && linha.find_first_not_of("0123456789") == std::string::npos;
  if (!numero || (todas && !c.coluna.empty()))
    throw ui::FrontEndError(std::string("expects ") + (todas ? "ROW or all" : "ROW [COLUMN]") + ", not \"" + texto +
                            "\"");
  c.linha = rtl::StrToIntDef(linha, -1);
  return c;
}

// [COPIES] [to PATH] of print.
struct Impressao {
  int copias = 0;  // 0: the dialog's own
  std::string arquivo;
};

Impressao LeImpressao(const std::string& argumento, const std::string& texto) {
  Impressao r;
  std::string resto = texto;
  std::string primeira = argumento;
  if (!primeira.empty() && !rtl::SameText(primeira, "to")) {
    const bool numero = primeira.size() <= 3 && primeira.find_first_not_of("0123456789") == std::string::npos;
    const int n = numero ? rtl::StrToIntDef(primeira, 0) : 0;
    if (n < 1 || n > 999)
      throw ui::FrontEndError("expects COPIES as a whole number from 1 to 999, not \"" + primeira + "\"");
    r.copias = n;
    std::tie(primeira, resto) = PrimeiraPalavra(texto);
  }
  if (primeira.empty()) return r;
  if (!rtl::SameText(primeira, "to") || rtl::Trim(resto).empty())
    throw ui::FrontEndError("expects [COPIES] [to PATH], not \"" + rtl::Trim(argumento + " " + texto) + "\"");
  r.arquivo = rtl::Trim(resto);
  return r;
}

// SECONDS of wait: more than 0 and at most a day, with up to three decimals ("0.5", "45").
constexpr double kEsperaMaxima = 86400;

double LeSegundos(const std::string& texto) {
  const std::size_t ponto = texto.find('.');
  const std::string inteira = texto.substr(0, ponto);
  const std::string fracao = ponto == std::string::npos ? std::string() : texto.substr(ponto + 1);
  const auto digitos = [](const std::string& d) { return d.find_first_not_of("0123456789") == std::string::npos; };
  const bool forma = !inteira.empty() && inteira.size() <= 5 && digitos(inteira) && digitos(fracao) &&
                     fracao.size() <= 3 && (ponto == std::string::npos || !fracao.empty());
  const double s = forma ? rtl::StrToIntDef(inteira, 0) + (fracao.empty() ? 0.0 : rtl::StrToIntDef(fracao, 0) /
                                                                                   std::pow(10.0, fracao.size()))
                         : 0;
  if (s <= 0 || s > kEsperaMaxima)
    throw ui::FrontEndError("expects SECONDS as a number above 0 and at most 86400 (up to three decimals), not \"" +
                            texto + "\"");
  return s;
}

// The comma-separated column names of show.
std::vector<std::string> Colunas(const std::string& texto) {
  std::vector<std::string> r;
  std::stringstream in(texto);
  for (std::string c; std::getline(in, c, ',');)
    if (!rtl::Trim(c).empty()) r.push_back(rtl::Trim(c));
  return r;
}

template <class T>
T& Como(rtl::TComponent& componente, const std::function<std::string()>& onde, const char* tipo) {
  auto* c = dynamic_cast<T*>(&componente);
  if (c == nullptr) throw ui::FrontEndError(onde() + componente.Name() + " is no " + tipo);
  return *c;
}

// The form's report preview: its first viewer, depth first.
report::TViewer* Visualizador(const rtl::TComponent& dono) {
  for (rtl::TComponent* c : dono.ComponentList()) {
    if (auto* v = dynamic_cast<report::TViewer*>(c)) return v;
    if (report::TViewer* dentro = Visualizador(*c)) return dentro;
  }
  return nullptr;
}

std::string NomeDe(const rtl::TComponent& c) { return c.Name().empty() ? c.ClassName() : c.Name(); }

// The dialog's kind as the script's actions name it.
const char* VerboDoDialogo(const ui::TCommonDialog& dialog) {
  if (dynamic_cast<const ui::TOpenDialog*>(&dialog)) return "file";
  if (dynamic_cast<const ui::TPrintDialog*>(&dialog)) return "print";
  if (dynamic_cast<const ui::TPrinterSetupDialog*>(&dialog)) return "setup";
  return nullptr;
}

// Puts the focus on the grid of view, ready to type over its focused cell; false when the
// focus did not arrive. Refused when the cell cannot take a typed value.
bool FocaCelula(ui::TcxCustomGridTableView& view, ui::UserActs& atos, const std::function<std::string()>& onde) {
  ui::TcxGrid* grid = view.Control();
  if (grid == nullptr || grid->FocusedView() != &view) throw ui::FrontEndError(onde() + view.Name() + " is not shown");
  atos.Focus(*grid);
  if (!grid->Focused()) return false;
  ui::TcxGridDBColumn* coluna = view.FocusedColumn();
  if (view.FocusedRowIndex() < 0 || coluna == nullptr)
    throw ui::FrontEndError(onde() + view.Name() + " has no focused cell (click one first)");
  if (coluna->Properties.Kind == ui::ekCheckBox || !view.CanEditColumn(*coluna))
    throw ui::FrontEndError(onde() + "the focused cell of " + view.Name() + " (" + coluna->Name() +
                            ") cannot be edited");
  view.DropEditor();  // what is typed replaces the cell's text
  return true;
}

}  // namespace

// The start of the failure of a script line that met something else than its action.
std::string TFrontEndRoteiro::Esperava(const Acao& a) {
  return "script line " + std::to_string(a.linha) + " expects " + rtl::Trim(a.verbo + " " + a.argumento);
}

TFrontEndRoteiro::TFrontEndRoteiro(const std::string& script, Transcricao transcricao, ui::UserActs* atos)
    : atos_(atos != nullptr ? atos : &no_modelo_), transcricao_(std::move(transcricao)),
      relogio_(rtl::TheSystemClock().Now()) {
  if (ui::HasApplication()) clipboard_ = ui::Clipboard().AsText;
  std::istringstream in(script);
  std::string linha;
  for (int n = 1; std::getline(in, linha); ++n) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const auto [verbo, resto] = PrimeiraPalavra(linha);
    if (verbo.empty() || verbo[0] == '#') continue;
    const Verbo* v = AchaVerbo(verbo);
    if (v == nullptr) throw ui::FrontEndError("script line " + std::to_string(n) + ": unknown action " + verbo);
    Acao a{n, verbo, "", ""};
    if (v->texto) {
      auto [controle, texto] = PrimeiraPalavra(resto);
      a.argumento = controle;
      a.texto = texto;
    } else {
      a.argumento = rtl::Trim(resto);
    }
    const std::string onde = "script line " + std::to_string(n) + " (" + verbo + "): ";
    const std::string dado = rtl::Trim(resto);
    if ((v->argumento == Argumento::Exigido && a.argumento.empty()) ||
        (v->argumento == Argumento::Nenhum && !dado.empty()))
      throw ui::FrontEndError(onde + "expects " + v->espera + ", not \"" + dado + "\"");
    if (!v->texto && a.argumento.find(' ') != std::string::npos)
      throw ui::FrontEndError(onde + "expects " + v->espera + ", not \"" + dado + "\"");
    try {
      if (verbo == "cell" || verbo == "dblcell" || verbo == "expand" || verbo == "collapse")
        LeCelula(a.texto, verbo == "expand" || verbo == "collapse");
      if (verbo == "nav" && !ui::NavigateBtnByName(rtl::Trim(a.texto)))
        throw ui::FrontEndError("expects a navigator button (First, Prior, Next, Last, Insert, Delete, Edit, Post, "
                                "Cancel, Refresh), not \"" + rtl::Trim(a.texto) + "\"");
      if (verbo == "title" && rtl::Trim(a.texto).empty()) throw ui::FrontEndError("expects GRID COLUMN");
      if (verbo == "key") {
        ui::Word codigo = 0;
        ui::TShiftState shift;
        LeTecla(a.argumento, codigo, shift);
      }
      if (verbo == "answer" && !RespostaConhecida(a.argumento))
        throw ui::FrontEndError("expects OK, Yes, No, Cancel, Abort, Retry, Ignore or Esc, not \"" + a.argumento + "\"");
      if (verbo == "print") LeImpressao(a.argumento, a.texto);
      if (verbo == "wait") LeSegundos(a.argumento);
      if (verbo == "pdf" || verbo == "file") a.argumento = rtl::Trim(resto);
    } catch (const ui::FrontEndError& e) {
      throw ui::FrontEndError(onde + e.what());
    }
    acoes_.push_back(std::move(a));
  }
}

const TFrontEndRoteiro::Acao& TFrontEndRoteiro::Proxima(const std::function<std::string()>& visto) {
  if (proxima_ >= acoes_.size()) throw ui::FrontEndError("the script has ended, but " + visto());
  return acoes_[proxima_++];
}

void TFrontEndRoteiro::RelataForm(const ui::TForm& form, const char* modo) {
  relatados_.insert(&form);
  transcricao_("form " + NomeDe(form) + " (" + modo + ")");
  std::istringstream in(ui::RenderText(form));
  for (std::string l; std::getline(in, l);) transcricao_("  " + l);
}

void TFrontEndRoteiro::RelataClipboard() {
  if (!ui::HasApplication() || ui::Clipboard().AsText == clipboard_) return;
  clipboard_ = ui::Clipboard().AsText;
  transcricao_("clipboard");
  std::size_t inicio = 0;
  while (inicio < clipboard_.size()) {
    std::size_t fim = std::min(clipboard_.find('\n', inicio), clipboard_.size());
    std::string linha = clipboard_.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    transcricao_("  " + linha);
    inicio = fim + 1;
  }
}

void TFrontEndRoteiro::RunModal(ui::TForm& form) {
  const std::string nome = NomeDe(form);
  RelataForm(form, "modal");
  const Acao& a = Proxima([&] { return "form " + nome + " appeared:\n" + ui::RenderText(form); });
  if (a.verbo != "form" || (!rtl::SameText(a.argumento, nome) && !rtl::SameText(a.argumento, form.ClassName())))
    throw ui::FrontEndError(Esperava(a) +
                            ", but form " + nome + " appeared:\n" + ui::RenderText(form));
  atos_->FormOpened(form);
  // The form the actions go to: the modal one, or a form shown above it that the user went to.
  ui::TForm* alvo = &form;
  while (!form.ModalRunEnded()) {
    if (alvo != &form && !alvo->Visible()) alvo = &form;
    const Acao& acao = Proxima([&] { return "form " + nome + " is still open:\n" + ui::RenderText(form); });
    if (acao.verbo == "form") {
      alvo = Mostrado(acao.argumento);
      if (alvo == nullptr)
        throw ui::FrontEndError(Esperava(acao) + ", but form " + form.Name() + " is open:\n" + ui::RenderText(form));
      continue;
    }
    Executa(*alvo, acao);
    Processa();
  }
}

ui::TForm* TFrontEndRoteiro::Mostrado(const std::string& nome) const {
  if (!ui::HasApplication()) return nullptr;
  const auto& z = ui::Application().Screen().ZOrder();
  for (auto f = z.rbegin(); f != z.rend(); ++f)
    if (rtl::SameText(nome, NomeDe(**f)) || rtl::SameText(nome, (*f)->ClassName())) return *f;
  return nullptr;
}

void TFrontEndRoteiro::Processa() {
  if (ui::HasApplication()) ui::Application().ProcessMessages();
  atos_->Settle();
  RelataClipboard();
}

void TFrontEndRoteiro::Espera(double segundos) {
  ui::TApplication& app = ui::Application();
  const rtl::TDateTime fim = relogio_.Now() + segundos / 86400;
  // Each timer fires when it is due, as often as it falls due in the wait.
  for (std::optional<rtl::TDateTime> proxima = app.NextTimerDue(); proxima && *proxima <= fim;
       proxima = app.NextTimerDue()) {
    if (*proxima > relogio_.Now()) relogio_.Set(*proxima);
    Processa();
  }
  relogio_.Set(fim);
  Processa();
}

void TFrontEndRoteiro::Conclui() {
  ui::TForm* alvo = nullptr;
  while (proxima_ < acoes_.size()) {
    const Acao& a = acoes_[proxima_];
    if (a.verbo == "form") {
      ++proxima_;
      alvo = Mostrado(a.argumento);
      if (alvo == nullptr) throw ui::FrontEndError(Esperava(a) + ", but " + Abertos());
      if (relatados_.count(alvo) == 0) RelataForm(*alvo, "modeless");
      continue;
    }
    if (a.verbo == "wait") {
      ++proxima_;
      Espera(LeSegundos(a.argumento));
      continue;
    }
    if (alvo != nullptr && !alvo->Visible()) alvo = nullptr;
    if (alvo == nullptr || a.verbo == "answer" || a.verbo == "file" || a.verbo == "print" || a.verbo == "setup" ||
        a.verbo == "cancel")
      throw ui::FrontEndError("script line " + std::to_string(a.linha) + " (" + rtl::Trim(a.verbo + " " + a.argumento) +
                              ") is left unused: " + (alvo == nullptr ? Abertos() : "nothing waits for it on " +
                                                                                        alvo->Name()));
    ++proxima_;
    Executa(*alvo, a);
    Processa();
  }
}

std::string TFrontEndRoteiro::Abertos() const {
  std::string nomes;
  if (ui::HasApplication())
    for (const ui::TForm* f : ui::Application().Screen().ZOrder()) nomes += (nomes.empty() ? "" : ", ") + NomeDe(*f);
  return nomes.empty() ? "no form is open" : "the forms open are " + nomes;
}

void TFrontEndRoteiro::Mostra(ui::TForm& form, const Acao& a) {
  atos_->Looked(form);
  if (a.argumento.empty()) {
    RelataForm(form, "now");
    return;
  }
  rtl::TComponent* c = ui::input::FindByName(form, a.argumento);
  const std::string onde = "script line " + std::to_string(a.linha) + " (show " + a.argumento + "): ";
  if (c == nullptr) throw ui::FrontEndError(onde + "no component " + a.argumento + " on " + form.Name());
  std::string texto;
  try {
    // A grid view is shown through its grid, limited to what the view holds.
    if (auto* view = dynamic_cast<ui::TcxCustomGridTableView*>(c)) {
      std::vector<std::string> linhas;
      view->RenderLines(linhas, Colunas(a.texto));
      texto = view->Name() + ": " + view->ClassName() + "\n";
      for (const std::string& l : linhas) texto += "  " + l + "\n";
    } else {
      texto = ui::RenderComponent(*c, Colunas(a.texto));
    }
  } catch (const ui::FrontEndError& e) {
    throw ui::FrontEndError(onde + e.what());
  }
  transcricao_("form " + NomeDe(form) + " (now) " + c->Name());
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) transcricao_("  " + l);
}

void TFrontEndRoteiro::Paginas(ui::TForm& form, const Acao& a) {
  report::TViewer* viewer = Visualizador(form);
  const std::string onde = "script line " + std::to_string(a.linha) + " (" + a.verbo + "): ";
  if (viewer == nullptr) throw ui::FrontEndError(onde + form.Name() + " shows no report preview");
  const report::Document& doc = viewer->Pages();
  const std::string quantas = std::to_string(doc.PageCount());
  if (a.verbo == "pdf") {
    report::SavePdf(doc, a.argumento);
    transcricao_("preview " + viewer->Name() + " -> " + a.argumento + " (" + quantas + " pages)");
    return;
  }
  for (int p = 1; p <= doc.PageCount(); ++p) {
    transcricao_("preview " + viewer->Name() + " page " + std::to_string(p) + " of " + quantas);
    for (const std::string& l : viewer->PageLines(p)) transcricao_("    " + l);
  }
}

void TFrontEndRoteiro::Executa(ui::TForm& form, const Acao& a) {
  // The failure's opening words, written only when the action fails.
  const auto onde = [&] { return "script line " + std::to_string(a.linha) + " (" + a.verbo + " " + a.argumento + "): "; };
  auto componente = [&]() -> rtl::TComponent& {
    rtl::TComponent* c = ui::input::FindByName(form, a.argumento);
    if (c == nullptr) throw ui::FrontEndError(onde() + "no component " + a.argumento + " on " + form.Name());
    return *c;
  };
  auto coluna = [&](ui::TcxCustomGridTableView& view, const std::string& nome) -> ui::TcxGridDBColumn* {
    if (nome.empty()) return nullptr;
    ui::TcxGridDBColumn* c = view.ColumnByName(nome);
    if (c == nullptr) throw ui::FrontEndError(onde() + a.argumento + " has no column " + nome);
    return c;
  };
  if (a.verbo == "type") {
    rtl::TComponent& c = componente();
    if (auto* view = dynamic_cast<ui::TcxCustomGridTableView*>(&c)) {
      if (FocaCelula(*view, *atos_, onde)) atos_->TypeText(form, a.texto);
      return;
    }
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(&c)) {
      atos_->Focus(*grid);
      if (!grid->Focused()) return;
      if (!grid->CanEditCell()) throw ui::FrontEndError(onde() + "the current cell of " + a.argumento + " cannot be edited");
      atos_->TypeText(form, a.texto);
      return;
    }
    auto* edit = dynamic_cast<ui::TCustomEdit*>(&c);
    if (edit == nullptr) throw ui::FrontEndError(onde() + a.argumento + " cannot be typed into");
    atos_->Focus(*edit);
    if (!edit->Focused()) return;
    edit->SelectAll();
    atos_->TypeText(form, a.texto);
  } else if (a.verbo == "wait") {
    Espera(LeSegundos(a.argumento));
  } else if (a.verbo == "leave") {
    atos_->PressKey(form, ui::VK_TAB, {});
  } else if (a.verbo == "click") {
    auto* control = dynamic_cast<ui::TControl*>(&componente());
    if (control == nullptr) throw ui::FrontEndError(onde() + a.argumento + " is no control");
    // A page is clicked on its tab.
    if (auto* sheet = dynamic_cast<ui::TTabSheet*>(control); sheet && sheet->PageControl())
      atos_->SelectTab(*sheet->PageControl(), *sheet);
    else
      atos_->Click(*control);
  } else if (a.verbo == "key") {
    ui::Word codigo = 0;
    ui::TShiftState shift;
    LeTecla(a.argumento, codigo, shift);
    atos_->PressKey(form, codigo, shift);
  } else if (a.verbo == "menu") {
    auto* item = dynamic_cast<ui::TMenuItem*>(&componente());
    if (item == nullptr) throw ui::FrontEndError(onde() + a.argumento + " is no menu item");
    atos_->ChooseMenuItem(*item);
  } else if (a.verbo == "close") {
    atos_->CloseWindow(form);
  } else if (a.verbo == "select") {
    rtl::TComponent& c = componente();
    if (auto* combo = dynamic_cast<ui::TComboBox*>(&c)) atos_->SelectText(*combo, a.texto);
    else if (auto* group = dynamic_cast<ui::TRadioGroup*>(&c)) atos_->SelectText(*group, a.texto);
    else if (auto* lookup = dynamic_cast<ui::TDBLookupComboBox*>(&c)) atos_->SelectText(*lookup, a.texto);
    else throw ui::FrontEndError(onde() + a.argumento + " has no items to choose");
  } else if (a.verbo == "check" || a.verbo == "uncheck") {
    const bool marca = a.verbo == "check";
    rtl::TComponent& c = componente();
    if (auto* box = dynamic_cast<ui::TCheckBox*>(&c)) {
      if (box->Checked() != marca) atos_->Click(*box);
    } else if (auto* radio = dynamic_cast<ui::TRadioButton*>(&c); radio && marca) {
      if (!radio->Checked()) atos_->Click(*radio);
    } else {
      throw ui::FrontEndError(onde() + a.argumento + " cannot be " + a.verbo + "ed");
    }
  } else if (a.verbo == "cell" || a.verbo == "dblcell") {
    rtl::TComponent& c = componente();
    const Celula cel = LeCelula(a.texto, false);
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(&c)) {
      if (cel.linha < 0 || cel.linha >= grid->RecordsShown())
        throw ui::FrontEndError(onde() + a.argumento + " has no row " + std::to_string(cel.linha));
      if (!cel.coluna.empty()) {
        ui::TColumn* column = grid->ColumnByName(cel.coluna);
        if (column == nullptr) throw ui::FrontEndError(onde() + a.argumento + " shows no column " + cel.coluna);
        atos_->SelectCell(*grid, grid->ColOfColumn(*column), cel.linha + 1);
      }
      if (a.verbo == "cell") atos_->ClickRecord(*grid, cel.linha);
      else atos_->DoubleClickRecord(*grid, cel.linha);
      return;
    }
    auto& view = Como<ui::TcxCustomGridTableView>(c, onde, "grid view or data-aware grid");
    if (a.verbo == "cell") atos_->ClickCell(view, cel.linha, coluna(view, cel.coluna));
    else atos_->DoubleClickCell(view, cel.linha, coluna(view, cel.coluna));
  } else if (a.verbo == "expand" || a.verbo == "collapse") {
    auto& view = Como<ui::TcxCustomGridTableView>(componente(), onde, "grid view");
    const Celula cel = LeCelula(a.texto, true);
    if (cel.linha < 0) atos_->ExpandAll(view, a.verbo == "expand");
    else atos_->ExpandRow(view, cel.linha, a.verbo == "expand");
  } else if (a.verbo == "nav") {
    auto& nav = Como<ui::TDBNavigator>(componente(), onde, "navigator");
    atos_->ClickButton(nav, *ui::NavigateBtnByName(rtl::Trim(a.texto)));
  } else if (a.verbo == "title") {
    auto& grid = Como<ui::TDBGrid>(componente(), onde, "data-aware grid");
    ui::TColumn* c = grid.ColumnByName(rtl::Trim(a.texto));
    if (c == nullptr) throw ui::FrontEndError(onde() + a.argumento + " shows no column " + rtl::Trim(a.texto));
    atos_->ClickTitle(grid, *c);
  } else if (a.verbo == "show") {
    Mostra(form, a);
  } else if (a.verbo == "pages" || a.verbo == "pdf") {
    Paginas(form, a);
  } else {
    throw ui::FrontEndError(Esperava(a) +
                            ", but form " + form.Name() + " is open:\n" + ui::RenderText(form));
  }
}

ui::TModalResult TFrontEndRoteiro::ShowMessageBox(const ui::MessageBoxInfo& box) {
  const Acao& a = Proxima([&] { return "a box appeared: " + ui::RenderText(box); });
  if (a.verbo != "answer")
    throw ui::FrontEndError(Esperava(a) +
                            ", but a box appeared: " + ui::RenderText(box));
  const ui::TModalResult r = atos_->AnswerBox(box, Resposta(a.argumento, box), rtl::SameText(a.argumento, "Esc"));
  transcricao_("box " + ui::RenderText(box) + " -> " + a.argumento);
  return r;
}

bool TFrontEndRoteiro::ExecuteDialog(ui::TCommonDialog& dialog) {
  const std::string visto = "dialog " + NomeDe(dialog) + " (" + dialog.ClassName() + ") " + ui::QuoteText(dialog.Title);
  const char* esperado = VerboDoDialogo(dialog);
  const Acao& a = Proxima([&] { return visto + " appeared"; });
  if (esperado == nullptr || (a.verbo != esperado && a.verbo != "cancel"))
    throw ui::FrontEndError(Esperava(a) +
                            ", but " + visto + " appeared");
  if (a.verbo == "cancel") {
    atos_->AnswerDialog(dialog, false);
    transcricao_(visto + " -> cancel");
    return false;
  }
  if (auto* file = dynamic_cast<ui::TOpenDialog*>(&dialog)) {
    std::string nome = a.argumento;
    const std::size_t barra = nome.find_last_of('/');
    if (!file->DefaultExt.empty() && nome.find('.', barra == std::string::npos ? 0 : barra) == std::string::npos)
      nome += "." + file->DefaultExt;
    file->FileName = atos_->ChooseFile(*file, nome);
    transcricao_(visto + " -> file " + nome);
    return true;
  }
  if (auto* print = dynamic_cast<ui::TPrintDialog*>(&dialog)) {
    const Impressao imp = LeImpressao(a.argumento, a.texto);
    if (imp.copias > 0) print->Copies = imp.copias;
    atos_->AnswerDialog(dialog, true);
    imprime_em_ = imp.arquivo;
    transcricao_(visto + " -> print " + std::to_string(print->Copies) + (imp.arquivo.empty() ? "" : " to " + imp.arquivo));
    return true;
  }
  atos_->AnswerDialog(dialog, true);
  transcricao_(visto + " -> setup");
  return true;
}

void TFrontEndRoteiro::Submit(const report::PrintJob& job) {
  std::string destino;
  std::swap(destino, imprime_em_);
  if (!destino.empty()) {
    std::ofstream out(destino, std::ios::binary | std::ios::trunc);
    const std::string& bytes = job.PrinterBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the print job to " + destino);
  }
  transcricao_(destino.empty() ? "print" : "print -> " + destino);
  if (!job.Text.empty()) {  // a text-mode job: its text pages
    std::size_t inicio = 0;
    while (inicio < job.Text.size()) {
      const std::size_t fim = std::min(job.Text.find('\n', inicio), job.Text.size());
      transcricao_("    " + job.Text.substr(inicio, fim - inicio));
      inicio = fim + 1;
    }
    return;
  }
  for (const report::Page& page : job.Pages) {
    transcricao_("  page " + std::to_string(page.Number));
    for (const std::string& l : page.Lines()) transcricao_("    " + l);
  }
}

void TFrontEndRoteiro::RelataVisiveis(ui::TApplication& app) {
  for (ui::TForm* f : app.Screen().ZOrder())
    if (relatados_.count(f) == 0) RelataForm(*f, "modeless");
  relatados_.clear();  // the forms may go before the next call
}

}  // namespace orv::binding
