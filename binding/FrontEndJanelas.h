#pragma once
// The host's windowed front end inside a library: the library's forms, boxes and dialogs as
// windows of the host's Qt application (platform/qt), parented to the host's main window. With
// a script, the script's actions are played on those windows (platform/qt WidgetActs: Qt test
// events on the widgets) and the transcript is the scripted front end's, line for line; the
// library's printer is then the scripted front end, as headless. Without a script a person
// works the windows and the prints go to the deployment's printer.

#include "binding/Exportacao.h"

namespace orv::binding {

// main_window: the host's QWidget* (null: the windows have no parent). A QApplication must
// exist. Returns 0, or 1 for a script that cannot be read or holds an unknown action (its text
// then in UltimoErro).
int InstalaFrontEndJanelas(void* main_window, const char* script_path, TranscricaoC transcript, void* context) noexcept;

}  // namespace orv::binding
