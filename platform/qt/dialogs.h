#pragma once
// The model's message boxes and common dialogs as Qt dialogs: made from the model's object,
// run by the front end (QtFrontEnd::RunDialog), and read back into the model once confirmed.
// Each button has the object name of its result ("OK", "Cancel", "Yes", ...) so that the
// scripted player finds it.

#include <QDialog>
#include <memory>

#include "platform/ui/dialogs.h"

class QAbstractButton;
class QMessageBox;

namespace orv::qt {

// The box with the model's kind (icon), caption, text and buttons in their order, its default
// and escape buttons.
std::unique_ptr<QMessageBox> MakeBox(const ui::MessageBoxInfo& box, QWidget* parent);
// The result of the button the box was answered with (the escape result when it was closed).
ui::TModalResult BoxResult(const QMessageBox& shown, const ui::MessageBoxInfo& box);
// The button of that result, or null.
QAbstractButton* BoxButton(const QMessageBox& shown, ui::TModalResult result);
// The result's name as the buttons are named ("OK", "Cancel", "Yes", ...).
const char* ResultName(ui::TModalResult result);

// A file, print or printer-setup dialog for the model's; null for a dialog of another kind.
std::unique_ptr<QDialog> MakeDialog(ui::TCommonDialog& dialog, QWidget* parent);
// Writes what the confirmed dialog holds into the model's (file name and filter, copies and
// pages).
void ReadBack(const QDialog& shown, ui::TCommonDialog& dialog);

}  // namespace orv::qt
