// The New Project / Save Project As dialog's view: the description follows
// the texts in each mode, Escape sends the cancel message, and a closed
// dialog sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/main_view/new_project_dialog.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_frame.h"

using namespace core_test;

namespace {

struct DialogFrame : test_support::Editor_Frame {
  std::vector<std::string> frame(const State& s) {
    begin();
    newProjectDialogView(s, &ctx);
    end();
    return take_names();
  }
};

}  // namespace

TEST(NewProjectDialogView, DescriptionNamesTheFolderInEachMode) {
  EXPECT_EQ(NewProjectDialog_Description(false, "/home/me/games", "Racer"),
            "Creates the folder /home/me/games/Racer with project.xml and a Main scene.");
  EXPECT_EQ(NewProjectDialog_Description(true, "/home/me/games", "Racer Copy"),
            "Copies the project to the folder /home/me/games/Racer Copy with what's open now (unsaved changes too), "
            "then opens the copy. The project where it is stays as it was last saved. Build output, exported games "
            "and Git history aren't copied.");
  // The texts as typed, spaces included: the handler trims, the line does not.
  EXPECT_EQ(NewProjectDialog_Description(false, ".", " A "),
            "Creates the folder ./ A  with project.xml and a Main scene.");
}

TEST(NewProjectDialogView, EscapeCancelsAndAClosedDialogSendsNothing) {
  for (bool saveAs : {false, true}) {
    State s = makeState(1);
    s.session.newProject = NewProjectDialog{true, saveAs, "Game", "/tmp"};
    DialogFrame f;
    f.frame(s);
    f.input.keys_pressed.add(orvel::Key::Escape);
    std::vector<std::string> got = f.frame(s);
    EXPECT_NE(std::find(got.begin(), got.end(), "New_Project_Cancelled"), got.end()) << saveAs;
  }
  State s = makeState(1);
  DialogFrame closed;
  closed.input.keys_pressed.add(orvel::Key::Escape);
  EXPECT_TRUE(closed.frame(s).empty());
}
