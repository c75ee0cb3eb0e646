#pragma once
// The host's front end inside a library: the user's actions come from a script, and what the
// user sees (each form, each message box, each dialog, each print, the clipboard) goes to a
// transcript. It is the application's modal runner and the library's printer while installed.
//
// Script format: one action per line; blank lines and lines starting with '#' are skipped
// (a file of none is a script of no actions); words are separated by blanks, and a TEXT (or
// COLUMN of title) argument is the rest of the line. Controls are named as on the form; a
// grid's views and a view's columns by their names too. ROW is a row index from 0 as the view
// or grid shows its rows; COLUMN of a view is a column's name or field, of a data-aware grid
// its field or title.
//   form NAME            the next modal form to appear (its Name or class name); the actions
//                        that follow act on it until its run ends. While a modal form runs,
//                        NAME may also be a form already showing above it (a modeless one),
//                        or the modal form itself: the actions then go to that form, until
//                        the next form line or until it closes (then to the modal form again).
//                        After the screen's export has returned, NAME is a form left showing
//                        (a modeless screen): the actions go to it until the next form line.
//   type CONTROL TEXT    focus the edit, select its text and type TEXT over it. CONTROL may
//                        be a grid view or a data-aware grid: its grid takes the focus and TEXT
//                        is typed into the focused cell (click it first), over the cell's text;
//                        the cell's value goes into the field when the focus leaves the cell
//                        (key Enter, key Tab, a click on another cell, another row, a post)
//   leave                leave the focused control (Tab)
//   click CONTROL        click a control; a tab sheet is clicked on its tab (the page control
//                        shows that page), refused when the tab is hidden or the page control
//                        cannot be used
//   select CONTROL TEXT  choose the item TEXT (without regard to case) of a combo box, radio
//                        group or lookup combo (by its list text)
//   check CONTROL        click a check box when it is unchecked (a radio button: check it)
//   uncheck CONTROL      click a check box when it is checked
//   cell VIEW ROW [COLUMN]     click a cell of a grid view (a check-box column toggles), or
//                              a row of a data-aware grid (it alone selected; at COLUMN)
//   dblcell VIEW ROW [COLUMN]  double-click a cell of a grid view or a data-aware grid's row
//   expand VIEW ROW|all  click the expand button of a group or master row (when collapsed),
//                        or expand every row
//   collapse VIEW ROW|all  the same, collapsing
//   nav NAVIGATOR BUTTON press a navigator button: First, Prior, Next, Last, Insert, Delete,
//                        Edit, Post, Cancel, Refresh
//   title GRID COLUMN    click the title of a data-aware grid's column (its field or caption)
//   show [CONTROL [COLUMN,...]]  write the form as it is now into the transcript; with CONTROL
//                        only that component (a control with what it holds); with COLUMNs
//                        (comma-separated names, fields or captions) a grid writes only those
//   pages                write every page of the form's report preview as text
//   pdf PATH             write the pages of the form's report preview to the file PATH as a PDF
//   key KEY              press a key: Enter, Esc, Tab, Space, Backspace, Delete, Insert, Home,
//                        End, PageUp, PageDown, Up, Down, Left, Right, F1..F12, or one letter or
//                        digit; "Shift+", "Ctrl+" and "Alt+" may precede it (Ctrl+Tab and
//                        Ctrl+Shift+Tab turn the pages of the page control holding the focus)
//   wait SECONDS         time passes: the front end's clock moves on by SECONDS (more than 0,
//                        at most 86400, up to three decimals); each timer fires whenever it
//                        falls due meanwhile, and posted work runs, as the message loop would
//   menu ITEM            choose a menu item of the form
//   close                the form's close button
//   answer BUTTON        the message box that appears now: OK, Yes, No, Cancel, Abort, Retry,
//                        Ignore, or Esc
//   file PATH            the file dialog that appears now: the user chooses PATH (the dialog's
//                        default extension added when its name has none)
//   print [COPIES] [to PATH]  the print dialog that appears now: confirmed, with COPIES copies
//                        (1 to 999; the dialog's own when left out); with "to PATH" the job it
//                        starts is printed to the file PATH (the printer's bytes: the PDF, or
//                        the printer's own stream of a text-mode job)
//   setup                the printer-setup dialog that appears now: confirmed
//   cancel               the file, print or printer-setup dialog that appears now: cancelled
// Between every two actions the application processes its messages as its loop would: posted
// work runs and due timers fire. The front end's clock (the application's while the front end
// is installed) starts at the system's time and stands still but for wait, so timers fire
// only in a wait.
//
// Whatever appears that the script does not expect next, a script that ends while a modal form,
// box or dialog waits (naming it), and an action a user could not do raise ui::FrontEndError
// with the form's text or the box's text: the failure reaches the host. So does an action left
// when the screen's export has returned and nothing is showing that it could act on: no
// action is silently left unused. A line whose arguments do not fit its action is refused
// before anything runs, naming the line, the action and what it expects.
//
// Transcript lines: "form NAME (modal)", "form NAME (modeless)" or (show) "form NAME (now)"
// followed by the form's text rendering indented by two blanks ("form NAME (now) CONTROL"
// followed by that component's); "box " + the box's text rendering + " -> " + the answer;
// "dialog NAME (CLASS) "TITLE" -> " + the action taken; "print" for each print job (with
// " -> PATH" when it went to a file), then per page "  page N" and the page's text lines
// (report::Page::Lines) indented by four blanks; a text-mode job's lines are its text pages
// (platform/print TextoDoTrabalho), each indented by four blanks; "preview VIEWER page N of
// M" before each page that pages writes, "preview VIEWER -> PATH (M pages)" for pdf;
// "clipboard" and the clipboard's new lines indented by two blanks after an action that
// changed it.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/report/printer.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/user_acts.h"

namespace orv::binding {

class TFrontEndRoteiro : public ui::ModalRunner, public report::PrintSink {
 public:
  using Transcricao = std::function<void(const std::string& line)>;

  // script: the script's text. Throws ui::FrontEndError for an unknown action or arguments
  // that do not fit it (with its line). atos: how the user acts (null: on the model itself;
  // a windowed front end's acts play the script on its widgets); not owned.
  TFrontEndRoteiro(const std::string& script, Transcricao transcricao, ui::UserActs* atos = nullptr);

  void RunModal(ui::TForm& form) override;
  ui::TModalResult ShowMessageBox(const ui::MessageBoxInfo& box) override;
  bool ExecuteDialog(ui::TCommonDialog& dialog) override;
  // The printer of the library while installed: each job goes to the transcript, and to the
  // file a print dialog's "to PATH" named.
  void Submit(const report::PrintJob& job) override;

  // Writes the visible forms not yet reported (modeless screens an export left open).
  void RelataVisiveis(ui::TApplication& app);
  // After a screen's export returned: plays the actions left on the forms still showing
  // (form lines choose them); throws ui::FrontEndError for one that nothing can take.
  void Conclui();
  // The front end's clock: the application's while installed.
  const rtl::Clock& Relogio() const { return relogio_; }

 private:
  struct Acao {
    int linha;
    std::string verbo;
    std::string argumento;  // NAME, CONTROL, VIEW, NAVIGATOR, GRID, KEY, BUTTON or PATH
    std::string texto;      // what follows CONTROL, VIEW, NAVIGATOR or GRID
  };
  // The next action; `visto` tells what the script did not expect, only when it has ended.
  const Acao& Proxima(const std::function<std::string()>& visto);
  static std::string Esperava(const Acao& a);
  void Executa(ui::TForm& form, const Acao& acao);
  void Mostra(ui::TForm& form, const Acao& acao);
  void Paginas(ui::TForm& form, const Acao& acao);
  void RelataForm(const ui::TForm& form, const char* modo);
  void RelataClipboard();
  // The showing form named so (Name or class name), the front-most first; null when none.
  ui::TForm* Mostrado(const std::string& nome) const;
  // "the forms open are ..." / "no form is open".
  std::string Abertos() const;
  // The application's messages between two actions.
  void Processa();
  void Espera(double segundos);

  ui::UserActs no_modelo_;
  ui::UserActs* atos_;
  std::vector<Acao> acoes_;
  std::size_t proxima_ = 0;
  Transcricao transcricao_;
  std::set<const ui::TForm*> relatados_;
  // Where the next print job goes besides the transcript ("to PATH" of its print dialog).
  std::string imprime_em_;
  std::string clipboard_;
  rtl::FakeClock relogio_;
};

}  // namespace orv::binding
