#include "platform/ui/render.h"

#include "platform/ui/menus.h"

namespace orv::ui {

namespace {

std::string Line(const TComponent& component, int indent, bool focused,
                 const std::vector<std::string>& columns = {}) {
  TextView view;
  view.columns = columns;
  component.Describe(view);
  if (focused) view.flags.insert(view.flags.begin(), "focused");
  std::string line(static_cast<size_t>(indent) * 2, ' ');
  line += component.Name().empty() ? "<unnamed>" : component.Name();
  line += ": " + component.ClassName();
  if (!view.caption.empty()) line += " " + QuoteText(view.caption);
  if (view.value) line += " = " + QuoteText(*view.value);
  if (!view.flags.empty()) {
    line += " [";
    for (size_t i = 0; i < view.flags.size(); ++i) line += (i > 0 ? ", " : "") + view.flags[i];
    line += "]";
  }
  line += "\n";
  for (const std::string& extra : view.lines)
    line += std::string(static_cast<size_t>(indent + 1) * 2, ' ') + extra + "\n";
  return line;
}

void RenderControls(const TWinControl& container, const TForm& form, int indent, std::string& out) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    const TControl* control = container.Controls(i);
    auto* windowed = dynamic_cast<const TWinControl*>(control);
    out += Line(*control, indent, windowed != nullptr && windowed->Focused());
    if (windowed != nullptr) RenderControls(*windowed, form, indent + 1, out);
  }
}

void RenderItems(const TMenuItem& parent, int indent, std::string& out) {
  for (int i = 0; i < parent.Count(); ++i) {
    const TMenuItem* item = parent.Items(i);
    out += Line(*item, indent, false);
    RenderItems(*item, indent + 1, out);
  }
}

}  // namespace

std::string QuoteText(const std::string& text) {
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string RenderText(const TForm& form) {
  std::string out = Line(form, 0, false);
  RenderControls(form, form, 1, out);
  for (int i = 0; i < form.ComponentCount(); ++i) {
    const TComponent* component = form.Components(i);
    if (auto* control = dynamic_cast<const TControl*>(component)) {
      // Controls are shown under their containers; one put nowhere is shown here.
      if (control->Parent() == nullptr) out += Line(*control, 1, false);
      continue;
    }
    if (auto* item = dynamic_cast<const TMenuItem*>(component)) {
      if (item->Parent() == nullptr) out += Line(*item, 1, false);
      continue;
    }
    out += Line(*component, 1, false);
    if (auto* menu = dynamic_cast<const TMenu*>(component)) RenderItems(*menu->Items(), 2, out);
  }
  return out;
}

std::string RenderComponent(const TComponent& component, const std::vector<std::string>& columns) {
  auto* windowed = dynamic_cast<const TWinControl*>(&component);
  std::string out = Line(component, 0, windowed != nullptr && windowed->Focused(), columns);
  if (windowed != nullptr) {
    if (const TForm* form = GetParentForm(windowed)) RenderControls(*windowed, *form, 1, out);
  }
  if (auto* menu = dynamic_cast<const TMenu*>(&component)) RenderItems(*menu->Items(), 1, out);
  if (auto* item = dynamic_cast<const TMenuItem*>(&component)) RenderItems(*item, 1, out);
  return out;
}

}  // namespace orv::ui
