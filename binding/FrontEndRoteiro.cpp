#include "binding/FrontEndRoteiro.h"

#include <algorithm>
#include <sstream>

#include "platform/rtl/format.h"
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

struct Tecla {
  const char* nome;
  ui::Word codigo;
};

constexpr Tecla kTeclas[] = {
    {"Enter", ui::VK_RETURN}, {"Esc", ui::VK_ESCAPE},   {"Tab", ui::VK_TAB},      {"Space", ui::VK_SPACE},
    {"Backspace", ui::VK_BACK}, {"Delete", ui::VK_DELETE}, {"Insert", ui::VK_INSERT}, {"Home", ui::VK_HOME},
    {"End", ui::VK_END},      {"PageUp", ui::VK_PRIOR}, {"PageDown", ui::VK_NEXT}, {"Up", ui::VK_UP},
    {"Down", ui::VK_DOWN},    {"Left", ui::VK_LEFT},    {"Right", ui::VK_RIGHT}};

void LeTecla(std::string nome, ui::Word& codigo, ui::TShiftState& shift) {
  for (;;) {
    const auto mais = nome.find('+');
    if (mais == std::string::npos || mais + 1 == nome.size()) break;
    const std::string mod = nome.substr(0, mais);
    if (rtl::SameText(mod, "Shift")) shift.Include(ui::ssShift);
    else if (rtl::SameText(mod, "Ctrl")) shift.Include(ui::ssCtrl);
    else if (rtl::SameText(mod, "Alt")) shift.Include(ui::ssAlt);
    else throw ui::FrontEndError("unknown key modifier " + mod);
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
  throw ui::FrontEndError("unknown key " + nome);
}

ui::TModalResult Resposta(const std::string& nome, const ui::MessageBoxInfo& box) {
  struct {
    const char* nome;
    ui::TModalResult r;
  } static const respostas[] = {{"OK", ui::mrOk},         {"Yes", ui::mrYes},     {"No", ui::mrNo},
                                {"Cancel", ui::mrCancel}, {"Abort", ui::mrAbort}, {"Retry", ui::mrRetry},
                                {"Ignore", ui::mrIgnore}};
  if (rtl::SameText(nome, "Esc")) {
    if (box.EscapeResult == ui::mrNone) throw ui::FrontEndError("the box cannot be dismissed with Esc: " + ui::RenderText(box));
    return box.EscapeResult;
  }
  for (const auto& r : respostas)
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
  const bool numero = !linha.empty() && linha.find_first_not_of("0123456789") == std::string::npos;
  if (!numero || (todas && !c.coluna.empty()))
    throw ui::FrontEndError(std::string("expects ") + (todas ? "ROW or all" : "ROW [COLUMN]") + ", not \"" + texto +
                            "\"");
  c.linha = rtl::StrToIntDef(linha, -1);
  return c;
}

template <class T>
T& Como(rtl::TComponent& componente, const std::function<std::string()>& onde, const char* tipo) {
  auto* c = dynamic_cast<T*>(&componente);
  if (c == nullptr) throw ui::FrontEndError(onde() + componente.Name() + " is no " + tipo);
  return *c;
}

bool ComControleETexto(const std::string& verbo) {
  for (const char* v : {"type", "select", "cell", "dblcell", "expand", "collapse", "nav", "title"})
    if (verbo == v) return true;
  return false;
}

}  // namespace

TFrontEndRoteiro::TFrontEndRoteiro(const std::string& script, Transcricao transcricao)
    : transcricao_(std::move(transcricao)) {
  std::istringstream in(script);
  std::string linha;
  for (int n = 1; std::getline(in, linha); ++n) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const auto [verbo, resto] = PrimeiraPalavra(linha);
    if (verbo.empty() || verbo[0] == '#') continue;
    Acao a{n, verbo, "", ""};
    if (ComControleETexto(verbo)) {
      auto [controle, texto] = PrimeiraPalavra(resto);
      a.argumento = controle;
      a.texto = texto;
    } else {
      a.argumento = rtl::Trim(resto);
    }
    static const char* const verbos[] = {"form", "type",   "leave",   "click", "key",     "menu",   "close",
                                         "answer", "select", "check", "uncheck", "cell", "dblcell", "expand",
                                         "collapse", "nav", "title", "show"};
    bool conhecido = false;
    for (const char* v : verbos) conhecido = conhecido || verbo == v;
    if (!conhecido) throw ui::FrontEndError("script line " + std::to_string(n) + ": unknown action " + verbo);
    try {
      if (verbo == "cell" || verbo == "dblcell" || verbo == "expand" || verbo == "collapse")
        LeCelula(a.texto, verbo == "expand" || verbo == "collapse");
      if (verbo == "nav" && !ui::NavigateBtnByName(rtl::Trim(a.texto)))
        throw ui::FrontEndError("unknown navigator button " + rtl::Trim(a.texto));
    } catch (const ui::FrontEndError& e) {
      throw ui::FrontEndError("script line " + std::to_string(n) + " (" + verbo + "): " + e.what());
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
  transcricao_("form " + (form.Name().empty() ? form.ClassName() : form.Name()) + " (" + modo + ")");
  std::istringstream in(ui::RenderText(form));
  for (std::string l; std::getline(in, l);) transcricao_("  " + l);
}

void TFrontEndRoteiro::RunModal(ui::TForm& form) {
  const std::string nome = form.Name().empty() ? form.ClassName() : form.Name();
  RelataForm(form, "modal");
  const Acao& a = Proxima([&] { return "form " + nome + " appeared:\n" + ui::RenderText(form); });
  if (a.verbo != "form" || (!rtl::SameText(a.argumento, nome) && !rtl::SameText(a.argumento, form.ClassName())))
    throw ui::FrontEndError("script line " + std::to_string(a.linha) + " expects " + a.verbo + " " + a.argumento +
                            ", but form " + nome + " appeared:\n" + ui::RenderText(form));
  while (!form.ModalRunEnded()) {
    const Acao& acao = Proxima([&] { return "form " + nome + " is still open:\n" + ui::RenderText(form); });
    Executa(form, acao);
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
    auto* edit = dynamic_cast<ui::TCustomEdit*>(&componente());
    if (edit == nullptr) throw ui::FrontEndError(onde() + a.argumento + " cannot be typed into");
    ui::input::Focus(*edit);
    if (!edit->Focused()) return;
    edit->SelectAll();
    ui::input::TypeText(form, a.texto);
  } else if (a.verbo == "leave") {
    ui::input::PressKey(form, ui::VK_TAB);
  } else if (a.verbo == "click") {
    auto* control = dynamic_cast<ui::TControl*>(&componente());
    if (control == nullptr) throw ui::FrontEndError(onde() + a.argumento + " is no control");
    ui::input::Click(*control);
  } else if (a.verbo == "key") {
    ui::Word codigo = 0;
    ui::TShiftState shift;
    LeTecla(a.argumento, codigo, shift);
    ui::input::PressKey(form, codigo, shift);
  } else if (a.verbo == "menu") {
    auto* item = dynamic_cast<ui::TMenuItem*>(&componente());
    if (item == nullptr) throw ui::FrontEndError(onde() + a.argumento + " is no menu item");
    ui::input::ChooseMenuItem(*item);
  } else if (a.verbo == "close") {
    ui::input::CloseWindow(form);
  } else if (a.verbo == "select") {
    rtl::TComponent& c = componente();
    if (auto* combo = dynamic_cast<ui::TComboBox*>(&c)) ui::input::SelectText(*combo, a.texto);
    else if (auto* group = dynamic_cast<ui::TRadioGroup*>(&c)) ui::input::SelectText(*group, a.texto);
    else if (auto* lookup = dynamic_cast<ui::TDBLookupComboBox*>(&c)) ui::input::SelectText(*lookup, a.texto);
    else throw ui::FrontEndError(onde() + a.argumento + " has no items to choose");
  } else if (a.verbo == "check" || a.verbo == "uncheck") {
    const bool marca = a.verbo == "check";
    rtl::TComponent& c = componente();
    if (auto* box = dynamic_cast<ui::TCheckBox*>(&c)) {
      if (box->Checked() != marca) ui::input::Click(*box);
    } else if (auto* radio = dynamic_cast<ui::TRadioButton*>(&c); radio && marca) {
      if (!radio->Checked()) ui::input::Click(*radio);
    } else {
      throw ui::FrontEndError(onde() + a.argumento + " cannot be " + a.verbo + "ed");
    }
  } else if (a.verbo == "cell" || a.verbo == "dblcell") {
    auto& view = Como<ui::TcxCustomGridTableView>(componente(), onde, "grid view");
    const Celula cel = LeCelula(a.texto, false);
    if (a.verbo == "cell") ui::input::ClickCell(view, cel.linha, coluna(view, cel.coluna));
    else ui::input::DoubleClickCell(view, cel.linha, coluna(view, cel.coluna));
  } else if (a.verbo == "expand" || a.verbo == "collapse") {
    auto& view = Como<ui::TcxCustomGridTableView>(componente(), onde, "grid view");
    const Celula cel = LeCelula(a.texto, true);
    if (cel.linha < 0) ui::input::ExpandAll(view, a.verbo == "expand");
    else ui::input::ExpandRow(view, cel.linha, a.verbo == "expand");
  } else if (a.verbo == "nav") {
    auto& nav = Como<ui::TDBNavigator>(componente(), onde, "navigator");
    ui::input::ClickButton(nav, *ui::NavigateBtnByName(rtl::Trim(a.texto)));
  } else if (a.verbo == "title") {
    auto& grid = Como<ui::TDBGrid>(componente(), onde, "data-aware grid");
    ui::TColumn* c = grid.ColumnByName(rtl::Trim(a.texto));
    if (c == nullptr) throw ui::FrontEndError(onde() + a.argumento + " shows no column " + rtl::Trim(a.texto));
    ui::input::ClickTitle(grid, *c);
  } else if (a.verbo == "show") {
    RelataForm(form, "now");
  } else {
    throw ui::FrontEndError("script line " + std::to_string(a.linha) + " expects " + a.verbo + " " + a.argumento +
                            ", but form " + form.Name() + " is open:\n" + ui::RenderText(form));
  }
}

ui::TModalResult TFrontEndRoteiro::ShowMessageBox(const ui::MessageBoxInfo& box) {
  const Acao& a = Proxima([&] { return "a box appeared: " + ui::RenderText(box); });
  if (a.verbo != "answer")
    throw ui::FrontEndError("script line " + std::to_string(a.linha) + " expects " + a.verbo + " " + a.argumento +
                            ", but a box appeared: " + ui::RenderText(box));
  const ui::TModalResult r = Resposta(a.argumento, box);
  transcricao_("box " + ui::RenderText(box) + " -> " + a.argumento);
  return r;
}

bool TFrontEndRoteiro::ExecuteDialog(ui::TCommonDialog& dialog) {
  throw ui::FrontEndError("the script has no action for the dialog " + dialog.Name());
}

void TFrontEndRoteiro::Submit(const report::PrintJob& job) {
  transcricao_("print");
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
