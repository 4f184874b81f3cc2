// Manual pages and About links go to the system's URL opener; a recording
// xdg-open first on PATH shows what it was given, and a missing one gives a
// console warning instead of silence.
#include "editor/store/web_links.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/editor/core_fixture.h"
#include "support/editor/fake_opener.h"

namespace {

using namespace ambervane_editor;
using namespace core_test;

TEST(WebLinks, ManualPageAddresses) {
  struct Case {
    const char* what;
    const char* name;
    // The whole address expected, or an empty string for a name that is refused.
    std::string want;
  } cases[] = {
      {"an empty name opens the README", "", std::string(kManualReadme)},
      {"a page: the folder, the name and .md", "tilemaps", std::string(kManualFolder) + "tilemaps.md"},
      {"underscores are part of names", "state_machines", std::string(kManualFolder) + "state_machines.md"},
      {"a path leaving the folder is no page", "../secrets", ""},
      {"no query or fragment smuggled in", "a?b#c", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Manual_PageAddress(c.name), c.want) << c.what;
  // These three hold the constants together: page addresses are made by appending the name
  // directly to the folder, so without the closing slash "tilemaps" would run into the folder's
  // last part.
  EXPECT_TRUE(std::string_view(kManualReadme).starts_with(kManualFolder));
  EXPECT_TRUE(std::string_view(kManualFolder).starts_with(kEditorRepository));
  EXPECT_TRUE(std::string_view(kManualFolder).ends_with("/"));
}

TEST(WebLinks, OpeningHandsTheAddressToTheSystemOpener) {
  State s = makeState();
  {
    // Each block has an opener of its own, so its record can hold just the address opened in that
    // block.
    FakeOpener fake(true);
    EXPECT_TRUE(About_OpenLink(s, kEngineDocs));
    EXPECT_EQ(fake.opened(), std::string(kEngineDocs) + "\n");
  }
  {
    FakeOpener fake(true);
    // The message carries a page name, so the handler has to turn it into an address first; the
    // About message below carries the address itself.
    send(s, Manual_Opened{"tilemaps"});
    EXPECT_EQ(fake.opened(), std::string(kManualFolder) + "tilemaps.md\n");
  }
  {
    FakeOpener fake(true);
    send(s, About_Link_Opened{std::string(kEditorRepository)});
    EXPECT_EQ(fake.opened(), std::string(kEditorRepository) + "\n");
  }
}

TEST(WebLinks, AFailedOpenWarnsOnTheConsole) {
  struct Case {
    const char* what;
    bool installed;
    // Both bad addresses run with an opener installed, so their failure has to come from the check
    // of the address and not from a missing program.
    std::string address;
    const char* says;
  } cases[] = {
      {"no opener installed", false, std::string(kEngineDocs), "xdg-open isn't installed"},
      {"not a web address", true, "file:///etc/passwd", "not a web address"},
      {"an address with a blank", true, "https://example.com/a b", "not a web address"},
  };
  for (const Case& c : cases) {
    State s = makeState();
    // Emptied so that the line read by back() can't be one written while the state was made.
    s.log.clear();
    FakeOpener fake(c.installed);
    EXPECT_FALSE(About_OpenLink(s, c.address)) << c.what;
    ASSERT_FALSE(s.log.empty()) << c.what;
    EXPECT_EQ(s.log.back().level, LogLevel::Warning) << c.what;
    EXPECT_NE(s.log.back().text.find(c.says), std::string::npos) << c.what << ": " << s.log.back().text;
    // An opener started by mistake would run as a process of its own and might write its record a
    // moment later; without the pause the check below could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(fake.record)) << c.what << ": nothing was opened";
  }
}

}  // namespace
