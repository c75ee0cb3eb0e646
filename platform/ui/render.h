#pragma once
// Forms as plain text: for test failure messages, the demo and looking at a screen. One
// line per component, indented under its container:
//
//   F_Pedido: TF_Pedido "Pedido" [modal]
//     Panel1: TPanel
//       Edit1: TEdit = "123" [focused]
//       B_OK: TButton "&OK" [disabled]
//     PopupMenu1: TPopupMenu
//       Sair1: TMenuItem "&Sair" [Esc]
//
// Controls follow their containers in the order they were put in; the form's other
// components (menus with their items, timers, dialogs, ...) follow its controls. Grids add
// their rows as further lines. Line breaks in values are written \n.

#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace orv::ui {

std::string RenderText(const TForm& form);

// One component of a form as the form's rendering writes it, with what it holds (a
// container's controls, a menu's items), indented from 0. columns: the grid columns to write
// (TextView::columns). A grid throws FrontEndError for a column it does not have.
std::string RenderComponent(const TComponent& component, const std::vector<std::string>& columns = {});

// A text quoted as the rendering writes values ("a\nb").
std::string QuoteText(const std::string& text);

}  // namespace orv::ui
