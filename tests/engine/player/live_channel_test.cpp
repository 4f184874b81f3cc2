// The player started by the editor speaks over its standard input and
// output; when the editor closes that channel (it stopped or went away) the
// game must end rather than run on unseen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/oracle.h"
#include "support/files.h"

TEST(PlayerLiveChannel, TheGameEndsWhenTheEditorClosesItsInput) {
  AMBERVANE_NEED_DISPLAY();
  const std::string project = test_support::source_path("tests/fixtures/engine/project");
  // Standard input at its end from the start; `timeout` tells a game that
  // ran on (exit 124) from one that ended by itself (0, after it loaded and
  // played its scene; a project it could not play exits 1).
  const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 30 '" PLAYER_PROGRAM "' '" + project +
                          "' --dev --live < /dev/null > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 124
                                            ? "the game kept running after its live channel closed"
                                            : "the game did not play");
}
