// Console lines speak the user's words: whatever message a user can send,
// with a node selected or without, no line it writes carries a message's
// name or an identifier joined with underscores.
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "editor/settings/keymap.h"
#include "editor/store/tool_handlers.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"

using namespace core_test;

namespace {

// Every message of the table with its default payload, and every action.
std::vector<Msg> everyMessage() {
  std::vector<Msg> out;
#define AMBERVANE_TEST_MAKE_(tag, Fam, Name, ...) out.push_back(Msg_Make(Name{}));
#define AMBERVANE_TEST_FAMILY_(Fam, ...) AMBERVANE_MSGS_##Fam(AMBERVANE_TEST_MAKE_)
  AMBERVANE_MSG_FAMILIES(AMBERVANE_TEST_FAMILY_)
#undef AMBERVANE_TEST_FAMILY_
#undef AMBERVANE_TEST_MAKE_
  for (size_t a = 0; a < kActionCount; ++a) out.push_back(Msg_Make(Action_Msg{Action(a)}));
  return out;
}

// The first identifier-like word of a line ("New_Script_Opened",
// "Y_Sort"), or empty. Paths and file names ("materials/material_2.xml")
// are the user's own names and pass.
std::string identifierIn(const std::string& line) {
  static const std::regex word(R"([A-Za-z0-9]+_[A-Za-z0-9_]*[A-Za-z0-9])");
  std::istringstream words(line);
  std::string w;
  while (words >> w) {
    if (w.find('/') != std::string::npos || w.find('.') != std::string::npos) continue;
    std::smatch m;
    if (std::regex_search(w, m, word)) return m.str();
  }
  return {};
}

TEST(UserWords, ConsoleLinesNameNoMessageAndNoIdentifier) {
  struct Case {
    const char* what;
    bool selectNode;
  } cases[] = {
      {"nothing selected", false},
      {"a node selected", true},
  };
  std::vector<Msg> messages = everyMessage();
  ASSERT_GT(messages.size(), size_t(kMsgTagCount)) << "every tag and every action";
  // Files the messages write land in a folder of the test's own, and no web
  // page opens: the browser opener is not on the path.
  Temp_Dir dir("user_words");
  Temp_Dir emptyPath("user_words_path");
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", emptyPath.str().c_str(), 1);
  for (const Case& c : cases) {
    for (const Msg& m : messages) {
      State s = makeState();
      s.project.folder = dir.str();
      if (c.selectNode) test_support::discard_thread_jobs(send(s, Node_Selected{1}));
      size_t before = s.log.size();
      test_support::discard_thread_jobs(update(s, m));
      for (size_t i = before; i < s.log.size(); ++i) {
        const std::string& text = s.log[i].text;
        std::string id = identifierIn(text);
        EXPECT_TRUE(id.empty()) << c.what << ", " << Msg_TagName(m.tag) << ": \"" << text << "\" shows " << id;
      }
    }
  }
  ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
