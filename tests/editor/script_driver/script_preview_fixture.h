// The preview fixture with the preview logging what it draws, as it does
// while a script runs, and a check of the script driver run on its state.
#pragma once
#include <string>
#include <utility>

#include "editor/script_driver/script_driver.h"
#include "editor/viewport/preview.h"
#include "support/editor/preview_fixture.h"

namespace preview_test {

class ScriptPreviewTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    Preview_LogDrawnTexts(true);  // the preview logs what it draws for scripts only
  }
  void TearDown() override {
    Preview_LogDrawnTexts(false);
    PreviewTest::TearDown();
  }
  // The value the check "NAME ARGUMENTS" read and whether it matched.
  std::pair<std::string, bool> check(const std::string& line) {
    bool matched = false;
    std::string v = runCheck(state, nullptr, line, &matched);
    return {v, matched};
  }
};

}  // namespace preview_test
