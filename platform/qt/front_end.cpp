#include "platform/qt/front_end.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "platform/qt/dialogs.h"
#include "platform/qt/window.h"

namespace orv::qt {

namespace {

// How often the model's timers and posted work are looked at.
constexpr int kTickMs = 50;

std::string NameOf(const ui::TForm& form) { return form.Name().empty() ? form.ClassName() : form.Name(); }

void Place(QWidget& window, const ui::TForm& form, QWidget* main) {
  const QRect screen = (window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen())->availableGeometry();
  if (form.Position == ui::poDesigned && (form.Left != 0 || form.Top != 0)) {
    window.move(form.Left, form.Top);
    return;
  }
  const QRect around = (form.Position == ui::poMainFormCenter || form.Position == ui::poOwnerFormCenter) && main != nullptr
                           ? main->frameGeometry()
                           : screen;
  QRect r = window.frameGeometry();
  r.moveCenter(around.center());
  r.moveTop(std::max(r.top(), screen.top()));
  r.moveLeft(std::max(r.left(), screen.left()));
  window.move(r.topLeft());
}

}  // namespace

// Keys for widgets of a form's window that no binding watches go to the model all the same:
// a shortcut works wherever the focus stands in the window.
class QtFrontEnd::KeyGuard : public QObject {
 public:
  explicit KeyGuard(QtFrontEnd& front_end) : front_end_(front_end) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* window = widget != nullptr ? dynamic_cast<FormWindow*>(widget->window()) : nullptr;
    if (window == nullptr || window->Form() == nullptr) return false;
    for (const auto& [form, w] : front_end_.windows_)
      if (w.data() == window) return window->StrayKey(widget, event);
    return false;
  }

 private:
  QtFrontEnd& front_end_;
};

QtFrontEnd::QtFrontEnd(ui::TApplication& app, QWidget* main_window)
    : app_(app), main_(main_window), keys_(std::make_unique<KeyGuard>(*this)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start(kTickMs);
  qApp->installEventFilter(keys_.get());
}

QtFrontEnd::~QtFrontEnd() {
  qApp->removeEventFilter(keys_.get());
  timer_.stop();
  for (auto& [form, window] : windows_) delete window.data();
  windows_.clear();
  // Windows and widgets retired while the model went on are freed now: their code may be
  // unloaded with the library right after.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FormWindow* QtFrontEnd::WindowOf(const ui::TForm& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.data();
}

FormWindow& QtFrontEnd::MakeWindow(ui::TForm& form) {
  if (FormWindow* w = WindowOf(form)) return *w;
  auto* window = new FormWindow(form, *this, main_);
  windows_[&form] = window;
  return *window;
}

void QtFrontEnd::Forget(const rtl::TComponent* form) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [form](const auto& w) { return static_cast<const rtl::TComponent*>(w.first) == form; });
  if (it == windows_.end()) return;
  if (FormWindow* w = it->second.data()) {
    w->hide();
    w->deleteLater();
  }
  windows_.erase(it);
}

void QtFrontEnd::Announce(QWidget& window, const std::string& name) {
  if (observer_ != nullptr) observer_->Shown(window, name);
}

void QtFrontEnd::Pull() {
  if (pulling_ > 0) return;
  ++pulling_;
  for (ui::TForm* form : app_.Screen().ZOrder()) MakeWindow(*form);
  std::vector<std::pair<FormWindow*, bool>> shown;
  for (auto& [form, pointer] : windows_) {
    FormWindow* window = pointer.data();
    if (window == nullptr || window->Form() == nullptr) continue;
    const bool visible = window->Form()->Visible();
    if (!visible && window->isHidden()) continue;
    window->Pull();
    if (visible && window->isHidden()) {
      window->setWindowModality(window->Form()->Modal() ? Qt::ApplicationModal : Qt::NonModal);
      Place(*window, *window->Form(), main_);
      if (window->Form()->WindowState == ui::wsMaximized) window->showMaximized();
      else window->show();
      shown.emplace_back(window, true);
    } else if (!visible && !window->isHidden()) {
      window->hide();
    }
  }
  if (ui::TForm* active = app_.Screen().ActiveForm()) {
    if (FormWindow* w = WindowOf(*active); w != nullptr && !w->isHidden() && !w->isActiveWindow()) {
      if (QGuiApplication::platformName() != "offscreen") w->raise();
      w->activateWindow();
    }
  }
  for (const Run& run : runs_)
    if (run.form == nullptr || run.form->ModalRunEnded() || !run.form->Visible()) run.loop->quit();
  --pulling_;
  for (auto& [window, _] : shown) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (window->Form() != nullptr) Announce(*window, NameOf(*window->Form()));
  }
}

void QtFrontEnd::Act(const std::function<void()>& action) {
  ++acting_;
  ++acts_;
  try {
    action();
  } catch (const ui::FrontEndError&) {
    if (keep_failures_ && !failure_) failure_ = std::current_exception();
    else if (!keep_failures_) QApplication::beep();
  } catch (const std::exception& e) {
    if (keep_failures_ && !failure_) failure_ = std::current_exception();
    else if (!keep_failures_) QMessageBox::critical(main_, "Erro", QString::fromStdString(e.what()));
  }
  --acting_;
  Pull();
}

void QtFrontEnd::Tick() {
  // The model's timers and posted work run between the person's actions, not inside a
  // handler's box or dialog.
  if (dialogs_ > 0 || acting_ > static_cast<int>(runs_.size())) return;
  ++acting_;
  try {
    app_.ProcessMessages();
  } catch (const std::exception&) {
  }
  --acting_;
  Pull();
}

void QtFrontEnd::RunModal(ui::TForm& form) {
  Pull();
  if (form.ModalRunEnded()) return;
  if (WindowOf(form) == nullptr) throw ui::FrontEndError("The modal form " + form.Name() + " has no window");
  QEventLoop loop;
  runs_.push_back({&form, &loop});
  loop.exec();
  runs_.pop_back();
}

int QtFrontEnd::RunDialog(QWidget& dialog, const std::string& name) {
  auto& d = static_cast<QDialog&>(dialog);
  ++dialogs_;
  d.setWindowModality(Qt::ApplicationModal);
  int result = 0;
  if (answerer_ != nullptr) {
    d.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Announce(d, name);
    if (answerer_->Answer(d)) {
      result = d.result();
      d.hide();
      --dialogs_;
      return result;
    }
  } else if (observer_ != nullptr) {
    d.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Announce(d, name);
  }
  result = d.exec();
  --dialogs_;
  return result;
}

QWidget* QtFrontEnd::DialogParent() {
  // The form behind the box shows what the model holds now, before the box stands over it.
  Pull();
  ui::TForm* active = app_.Screen().ActiveForm();
  FormWindow* window = active != nullptr ? WindowOf(*active) : nullptr;
  if (window == nullptr || window->isHidden()) return main_;
  window->repaint();
  return window;
}

ui::TModalResult QtFrontEnd::ShowMessageBox(const ui::MessageBoxInfo& box) {
  auto shown = MakeBox(box, DialogParent());
  RunDialog(*shown, "box");
  const ui::TModalResult r = BoxResult(*shown, box);
  if (r == ui::mrNone) return box.Buttons.empty() ? ui::mrOk : box.Buttons.front();
  return r;
}

bool QtFrontEnd::ExecuteDialog(ui::TCommonDialog& dialog) {
  auto shown = MakeDialog(dialog, DialogParent());
  if (!shown) throw ui::FrontEndError("No window for the dialog " + dialog.Name() + " (" + dialog.ClassName() + ")");
  const bool ok = RunDialog(*shown, dialog.ClassName()) == QDialog::Accepted;
  if (ok) ReadBack(*shown, dialog);
  return ok;
}

}  // namespace orv::qt
