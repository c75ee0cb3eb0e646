// The windowed tests' program: the windows are drawn offscreen unless the run asks for a display,
// and the Qt application goes before the process's exit handlers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "erp/host/janelas.h"

int main(int argc, char** argv) {
  // The windows are drawn offscreen unless the run asks for a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const orv::erp::janelas::TEncerramento fim;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
