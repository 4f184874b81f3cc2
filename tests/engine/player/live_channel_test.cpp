// The player started by the editor speaks over its standard input and
// output; when the editor closes that channel (it stopped or went away) the
// game must end rather than run on unseen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/process.h"
#include "support/files.h"
#include "support/oracle.h"

TEST(PlayerLiveChannel, TheGameEndsWhenTheEditorClosesItsInput) {
  AMBERVANE_NEED_DISPLAY();
  const std::string project = test_support::source_path("tests/fixtures/engine/project");
  // Standard input at its end from the start; the time limit tells a game
  // that ran on from one that ended by itself (0, after it loaded and
  // played its scene; a project it could not play exits 1).
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("SDL_AUDIODRIVER=")) env.emplace_back(*e);
  ambervane::ProcessResult r = ambervane::Process_Run({.argv = {PLAYER_PROGRAM, project, "--dev", "--live"},
                                                       .env = &env,
                                                       .input = ambervane::ProcessStream::Null,
                                                       .output = ambervane::ProcessStream::Null,
                                                       .errors = ambervane::ProcessStream::Null,
                                                       .timeoutMs = 30000});
  ASSERT_TRUE(r.end.ended) << r.error;
  EXPECT_TRUE(r.ok()) << (r.timedOut ? "the game kept running after its live channel closed" : "the game did not play");
}
