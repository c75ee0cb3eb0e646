#pragma once
// The windowed front end of one library: its forms as windows of the host's Qt application
// (window.h), message boxes and the file, print and printer-setup dialogs as Qt dialogs, modal
// forms in a nested event loop until ModalRunEnded(), and the model's timers and posted work
// run from the Qt event loop. The host owns the QApplication and its main window; the front
// end needs a QApplication to exist while it lives.
//
// Windows follow the model: a form that shows gets its window, a hidden one is hidden, a freed
// one's window goes. Pull brings every window in step; it runs after every action a window
// turned into input, after each round of the model's timers and posted work, and when the
// library's export returns (the host's call of Pull through the library).

#include <QPointer>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"

class QEventLoop;
class QWidget;

namespace orv::qt {

class FormWindow;

// What a front end shows, as it appears: a form's window, a box, a dialog (for pictures and
// for the scripted player).
class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  // name: the form's Name (its class name when it has none), "box", or the dialog's class.
  virtual void Shown(QWidget& window, const std::string& name) = 0;
};

class QtFrontEnd : public ui::ModalRunner {
 public:
  // main_window: the parent of the library's windows (the host's main window; null: none).
  QtFrontEnd(ui::TApplication& app, QWidget* main_window);
  ~QtFrontEnd() override;
  QtFrontEnd(const QtFrontEnd&) = delete;
  QtFrontEnd& operator=(const QtFrontEnd&) = delete;

  void RunModal(ui::TForm& form) override;
  ui::TModalResult ShowMessageBox(const ui::MessageBoxInfo& box) override;
  bool ExecuteDialog(ui::TCommonDialog& dialog) override;

  // Every window in step with the model (see the file comment); the modal loops whose run
  // ended stop.
  void Pull();
  // The window of a form, made when the form shows; null when it has none.
  FormWindow* WindowOf(const ui::TForm& form) const;
  // The window of a form, made now if it has none (a picture of a form that is not shown).
  FormWindow& MakeWindow(ui::TForm& form);
  ui::TApplication& App() const { return app_; }
  QWidget* MainWindow() const { return main_; }

  // Not owned; null: none.
  void SetObserver(ShowObserver* observer) { observer_ = observer; }
  ShowObserver* Observer() const { return observer_; }
  // A window or dialog appeared.
  void Announce(QWidget& window, const std::string& name);

  // Runs the person's action on the model: a refusal (ui::FrontEndError) beeps, any other
  // failure that the model's exception handling let through is shown in a box; then Pull.
  void Act(const std::function<void()>& action);
  // How many actions have run so far (whether an event of the person's reached the model).
  long Acts() const { return acts_; }
  // A box or dialog of the person's answers is open (a nested exec): windows keep still.
  bool InDialog() const { return dialogs_ > 0; }
  // While a script plays: failures of actions are kept (not shown) for the player to raise.
  void KeepFailures(bool keep) { keep_failures_ = keep; }
  std::exception_ptr TakeFailure() {
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    return f;
  }

  // The dialogs' own windows (dialogs.cpp), made and answered here; the scripted player
  // answers them through their widgets instead of waiting for a person.
  class Answerer {
   public:
    virtual ~Answerer() = default;
    // The dialog is shown (not yet run): answer it by its widgets; false leaves it to a person.
    virtual bool Answer(QWidget& dialog) = 0;
  };
  void SetAnswerer(Answerer* answerer) { answerer_ = answerer; }
  // Runs a dialog window: the answerer answers it, or a person (exec). Returns its result.
  int RunDialog(QWidget& dialog, const std::string& name);
  // The window a box or dialog stands over, centred: the form in use (brought in step with
  // the model and repainted first), else the main window.
  QWidget* DialogParent();

 private:
  void Tick();
  // The form is being freed: its window goes (later: it may be handling the event that freed it).
  void Forget(const rtl::TComponent* form);
  friend class FormWindow;

  class KeyGuard;
  ui::TApplication& app_;
  QPointer<QWidget> main_;
  std::unique_ptr<KeyGuard> keys_;
  std::map<const ui::TForm*, QPointer<FormWindow>> windows_;
  struct Run {
    ui::TForm* form;
    QEventLoop* loop;
  };
  std::vector<Run> runs_;
  QTimer timer_;
  ShowObserver* observer_ = nullptr;
  Answerer* answerer_ = nullptr;
  int dialogs_ = 0;
  int pulling_ = 0;
  int acting_ = 0;
  long acts_ = 0;
  bool keep_failures_ = false;
  std::exception_ptr failure_;
};

}  // namespace orv::qt
