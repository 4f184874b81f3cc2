// The modal dialog layer in the whole window: which dialog is on top, that
// only the top one hears Escape and Enter, that a prompt's answer runs its
// pending request once, and the About and discard-changes dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editor/main_view/dialog_layer.h"
#include "editor/settings/settings.h"
#include "main_view_fixture.h"

namespace {

using namespace main_view_test;

TEST(DialogLayer, TheLastOpenDialogIsOnTop) {
  struct Case {
    const char* what;
    bool addNode, prompt, about;
    std::string discard;
    DialogLayer top;
  } cases[] = {
      {"nothing open", false, false, false, "", DialogLayer::None},
      {"the prompt alone", false, true, false, "", DialogLayer::Save_Prompt},
      {"About over the prompt", false, true, true, "", DialogLayer::About},
      // The Git tool's discard prompt: its first dialog, in the fourth of the
      // tools' layers (the browser's Remove Asset question and the close
      // prompts of the code tabs and the components, of the tools named
      // before it, hold the first three).
      {"the discard prompt over About", false, false, true, "scenes/a.xml", DialogLayer(int(DialogLayer::Tools) + 3)},
      {"Add Node under the prompt", true, true, false, "", DialogLayer::Save_Prompt},
  };
  for (const Case& c : cases) {
    State s = core_test::makeState(1);
    s.addNode.open = c.addNode;
    s.session.confirmOpen = c.prompt;
    s.layout.aboutOpen = c.about;
    s.git.discardPath = c.discard;
    EXPECT_EQ(DialogLayer_Topmost(s), c.top) << c.what;
    EXPECT_EQ(Modal_Open(s), c.top != DialogLayer::None) << c.what;
  }
}

TEST(DialogLayer, EscapeAndEnterReachOnlyTheDialogOnTop) {
  struct Case {
    const char* what;
    orvel::Key key;
    bool aboutOnTop;
    int aboutClosed, answers;
    bool promptOpenAfter;
  } cases[] = {
      {"Escape with About over the prompt closes About only", orvel::Key::Escape, true, 1, 0, true},
      {"Enter with About over the prompt closes About, not the prompt with Save", orvel::Key::Enter, true, 1, 0, true},
      {"Space likewise", orvel::Key::Space, true, 0, 0, true},
      {"Escape on the prompt alone answers Cancel once", orvel::Key::Escape, false, 0, 1, false},
      {"Enter on the prompt alone presses Save (its first focus) once", orvel::Key::Enter, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir dir;
    Window w;
    w.s.project.folder = (dir.path / "project").string();
    w.s.changedOutsideHistory = true;
    core_test::act(w.s, Action::Quit);
    ASSERT_TRUE(w.s.session.confirmOpen) << c.what;
    w.frame();
    w.frame();
    if (c.aboutOnTop) {
      w.s.layout.aboutOpen = true;
      w.frame();
    }
    w.sent.clear();
    w.key(c.key);
    w.frame();
    EXPECT_EQ(w.count<About_Closed>(), c.aboutClosed) << c.what;
    EXPECT_EQ(w.count<Confirm_Chosen>(), c.answers) << c.what;
    EXPECT_EQ(w.s.session.confirmOpen, c.promptOpenAfter) << c.what;
  }
}

// Every dialog with one obvious button presses it on Enter, and Escape
// cancels; a prompt whose other answer can't be undone has its safe answer
// focused, so Enter takes that one; a list of choices, and the Settings and
// Project Settings editors (where Enter commits a typed value), take no
// Enter of their own.
TEST(DialogLayer, EnterPressesEachDialogsObviousButtonAndEscapeCancels) {
  struct Case {
    const char* what;
    std::function<void(State&)> open;
    std::string enter;   // the message Enter sends ("" for none of the dialog's)
    std::string escape;  // the message Escape sends
  } cases[] = {
      {"New Script",
       [](State& s) {
         s.newScript = {true, "Ship"};
       },
       "New_Script_Created", "New_Script_Cancelled"},
      {"New Project",
       [](State& s) {
         s.session.newProject.open = true;
         s.session.newProject.name = "Game";
         s.session.newProject.location = "/tmp";
       },
       "New_Project_Created", "New_Project_Cancelled"},
      {"Add Node", [](State& s) { s.addNode.open = true; }, "Add_Node_Confirmed", "Add_Node_Cancelled"},
      {"unsaved changes: Save", [](State& s) { s.session.confirmOpen = true; }, "Confirm_Chosen Save",
       "Confirm_Chosen Cancel"},
      {"a component's unsaved changes: Save", [](State& s) { s.componentClose.open = true; },
       "Component_Close_Chosen Save", "Component_Close_Chosen Cancel"},
      {"a code tab's unsaved changes: Save", [](State& s) { s.code.closeDialog = true; }, "Code_Close_Chosen Save",
       "Code_Close_Chosen Cancel"},
      {"About: Close", [](State& s) { s.layout.aboutOpen = true; }, "About_Closed", "About_Closed"},
      {"files changed on disk: Cancel is focused", [](State& s) { s.session.diskChanged = {"scenes/main.scene.xml"}; },
       "Disk_Changed_Chosen Cancel", "Disk_Changed_Chosen Cancel"},
      {"export outside the project: Cancel is focused", [](State& s) { s.exporting.asking = {ExportAsk{}}; },
       "Export_Destination_Chosen false", "Export_Destination_Chosen false"},
      {"discard a file's changes: Cancel is focused", [](State& s) { s.git.discardPath = "scenes/a.xml"; },
       "Git_Discard_Asked ", "Git_Discard_Asked "},
      {"leave commits behind: keep them on the named branch",
       [](State& s) {
         s.git.switchAsk = "main";
         s.git.newBranch = "kept";
       },
       "Git_Op_Requested Keep_And_Switch", "Git_Switch_Asked "},
      {"remove an asset: Remove from Project",
       [](State& s) {
         s.project.assets.push_back({"assets/a.png", AssetKind::Image});
         s.browser.assetRemove.open = true;
         s.browser.assetRemove.index = 0;
         s.browser.assetRemove.path = "assets/a.png";
       },
       "Asset_Remove_Confirmed false", "Asset_Remove_Cancelled"},
      // Editors of many fields, each previewed as typed: Enter commits the
      // field's value and the dialog stays; Save or Apply is a click.
      {"Settings: Enter commits a field", [](State& s) { s.settingsDialog.open = true; }, "", "Settings_Cancelled"},
      {"Project Settings: Enter commits a field", [](State& s) { s.projectSettingsWork.open = true; }, "",
       "Project_Settings_Cancelled"},
      {"a listener's target: a list, no Enter",
       [](State& s) {
         s.listenerDialog = {true, 0, "hit"};
       },
       "", "Listener_Dialog_Cancelled"},
  };
  // The answer a dialog sent, as "Name" or "Name value".
  auto answers = [](const std::vector<Msg>& sent) {
    std::vector<std::string> out;
    for (const Msg& m : sent) {
      std::string name(Msg_TagName(m.tag));
      if (const auto* c = Msg_Get<Confirm_Chosen>(m)) name += " " + enumText(c->value);
      if (const auto* c = Msg_Get<Component_Close_Chosen>(m)) name += " " + enumText(c->value);
      if (const auto* c = Msg_Get<Code_Close_Chosen>(m)) name += " " + enumText(c->value);
      if (const auto* c = Msg_Get<Disk_Changed_Chosen>(m)) name += " " + enumText(c->value);
      if (const auto* c = Msg_Get<Export_Destination_Chosen>(m)) name += c->value ? " true" : " false";
      if (const auto* c = Msg_Get<Git_Discard_Asked>(m)) name += " " + c->value;
      if (const auto* c = Msg_Get<Git_Switch_Asked>(m)) name += " " + c->value;
      if (const auto* c = Msg_Get<Git_Op_Requested>(m))
        name += c->op == GitOp::Keep_And_Switch ? " Keep_And_Switch" : " another operation";
      if (const auto* c = Msg_Get<Asset_Remove_Confirmed>(m)) name += c->deleteFile ? " true" : " false";
      if (const auto* c = Msg_Get<Settings_Applied>(m)) name += c->close ? " true" : " false";
      out.push_back(name);
    }
    return out;
  };
  auto has = [](const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  for (const Case& c : cases) {
    for (orvel::Key k : {orvel::Key::Enter, orvel::Key::Escape}) {
      test_support::Temp_Dir dir;
      Window w;
      w.s.project.folder = (dir.path / "project").string();
      c.open(w.s);
      w.frame();
      w.frame();
      w.sent.clear();
      w.key(k);
      std::vector<std::string> got = answers(w.sent);
      std::string all;
      for (const std::string& g : got) all += g + "; ";
      const std::string& want = k == orvel::Key::Enter ? c.enter : c.escape;
      if (!want.empty()) {
        EXPECT_TRUE(has(got, want)) << c.what << (k == orvel::Key::Enter ? ", Enter" : ", Escape") << ": " << all;
      } else {
        // None of the dialog's own answers.
        for (const std::string& g : got)
          EXPECT_FALSE(g.starts_with("Listener_") || g.starts_with("Settings_") || g.starts_with("Project_Settings_"))
              << c.what << ": Enter sent " << g;
      }
    }
  }
}

TEST(DialogLayer, APromptsRequestRunsOnceWhenAnsweredTwice) {
  // Enter and a click on Save in the same frame: two answers arrive, the
  // request (quitting) runs for the first only.
  test_support::Temp_Dir dir;
  State s = core_test::makeState(1);
  s.project.folder = (dir.path / "project").string();
  s.changedOutsideHistory = true;
  core_test::act(s, Action::Quit);
  Command first = core_test::send(s, Confirm_Chosen{ConfirmChoice::Save});
  Command second = core_test::send(s, Confirm_Chosen{ConfirmChoice::Save});
  EXPECT_EQ(first.kind, orvel::Command_Kind::Quit);
  EXPECT_EQ(second.kind, orvel::Command_Kind::None);
}

TEST(DialogLayer, AboutClosesOnItsButtonAndEscape) {
  Window w;
  w.s.layout.aboutOpen = true;
  w.frame();
  w.frame();
  ASSERT_GT(w.rect_of("about-close").w, 0) << "the Close button is drawn";
  ASSERT_GT(w.rect_of("about-link-editor").w, 0);
  w.click(w.rect_of("about-close"));
  EXPECT_FALSE(w.s.layout.aboutOpen);
  w.s.layout.aboutOpen = true;
  w.frame();
  w.key(orvel::Key::Escape);
  EXPECT_FALSE(w.s.layout.aboutOpen);
  EXPECT_EQ(w.count<About_Closed>(), 2);
}

TEST(DialogLayer, DiscardPromptCancelsOnEscapeAndSendsTheDiscardForItsPath) {
  Window w;
  core_test::send(w.s, Git_Discard_Asked{"scenes/main.xml"});
  EXPECT_TRUE(Modal_Open(w.s));
  w.frame();
  w.frame();
  w.key(orvel::Key::Escape);
  EXPECT_TRUE(w.s.git.discardPath.empty()) << "Escape asks with an empty path";
  ASSERT_EQ(w.count<Git_Op_Requested>(), 0) << "nothing is discarded";

  core_test::send(w.s, Git_Discard_Asked{"scenes/main.xml"});
  w.frame();
  w.frame();
  w.click(w.rect_of("git-discard-confirm"));
  ASSERT_EQ(w.count<Git_Op_Requested>(), 1);
  for (const Msg& m : w.sent) {
    if (const auto* x = Msg_Get<Git_Op_Requested>(m)) { EXPECT_EQ(x->arg, "scenes/main.xml"); }
  }
  EXPECT_TRUE(w.s.git.discardPath.empty()) << "the request closes the prompt";
  EXPECT_EQ(core_test::lastLog(w.s), "Git: scenes/main.xml has no changes")
      << "a path the snapshot does not list is refused before git runs";
}

// The texts a dialog painted: those after its card's background, which the
// dialog layer paints over everything else.
std::vector<orvel::Paint_Record> dialogTexts(const Window& w, orvel::Rect card) {
  std::vector<orvel::Paint_Record> out;
  bool inCard = false;
  for (const orvel::Paint_Record& r : w.win.log.records) {
    if (r.op == orvel::Paint_Op::Rect && r.rect.x == card.x && r.rect.y == card.y && r.rect.w == card.w &&
        r.rect.h == card.h)
      inCard = true;
    else if (inCard && r.op == orvel::Paint_Op::Text)
      out.push_back(r);
  }
  return out;
}

// A long asset, project or file name wraps inside the Remove Asset dialog's
// card, the unsaved-changes prompt's and the Git discard prompt's, at the
// usual spacing and at a larger one (which widens the paddings): every line
// they draw stays inside the padding of the card and of its body, and the
// title takes more than one line.
TEST(DialogLayer, LongNamesWrapInsideTheCard) {
  const std::string longName =
      "a_ship_image_with_an_extraordinarily_long_file_name_for_the_browser_and_the_dialogs_alike.png";
  struct Case {
    const char* what;
    const char* key;
    uint32_t w, h;
    float spacing;  // the Appearance setting, in percent
  } cases[] = {
      {"Remove Asset", "remove-asset-dialog", 1440, 900, 100},
      {"Remove Asset, small window", "remove-asset-dialog", 640, 480, 100},
      {"Remove Asset, larger spacing", "remove-asset-dialog", 1440, 900, 150},
      {"the save prompt", "save-prompt", 1440, 900, 100},
      {"the save prompt, small window", "save-prompt", 640, 480, 100},
      {"the save prompt, larger spacing", "save-prompt", 1440, 900, 150},
      {"the save prompt, largest spacing", "save-prompt", 1440, 900, 200},
      {"the Git discard prompt", "git-discard-dialog", 1440, 900, 100},
      {"the Git discard prompt, larger spacing", "git-discard-dialog", 1440, 900, 150},
  };
  for (const Case& c : cases) {
    Window w(c.w, c.h);
    w.s.settings.spacing = c.spacing;
    w.theme = Settings_Theme(w.s.settings);
    // The card's padding and its body's own: the Remove dialog's body has
    // 16, the prompts' the theme's large spacing, as the card has.
    const bool remove = std::string_view(c.key) == "remove-asset-dialog";
    const float padding = w.theme.spacing_lg + (remove ? 16 : w.theme.spacing_lg);
    if (std::string_view(c.key) == "save-prompt") {
      w.s.project.name = "My very long project name " + longName;
      w.s.session.confirmOpen = true;
    } else if (std::string_view(c.key) == "git-discard-dialog") {
      w.s.git.discardPath = "assets/" + longName;
    } else {
      w.s.project.assets.push_back({"assets/" + longName});
      w.s.browser.assetRemove.open = true;
      w.s.browser.assetRemove.index = 0;
    }
    w.frame();
    w.frame();
    orvel::Rect card = w.rect_of(c.key);
    ASSERT_GT(card.w, 0) << c.what;
    EXPECT_LE(card.w, 480) << c.what;
    std::vector<orvel::Paint_Record> texts = dialogTexts(w, card);
    ASSERT_FALSE(texts.empty()) << c.what;
    int titleLines = 0;  // the title is the one text in the large size
    for (const orvel::Paint_Record& t : texts) {
      EXPECT_GE(t.rect.x, card.x + padding) << c.what << ": " << t.text;
      EXPECT_LE(t.rect.x + t.rect.w, card.x + card.w - padding) << c.what << ": " << t.text;
      titleLines += t.rect.h == w.ctx.theme->font_lg;
    }
    EXPECT_GE(titleLines, 2) << c.what << ": the title wraps";
  }
}

// The Settings dialog's content area keeps its 380 pixels where the window
// has room and shrinks (its tabs scroll) where it has not, down to 160, so
// that the footer's buttons stay inside the window and answer a click.
TEST(DialogLayer, SettingsButtonsStayInsideAShortWindow) {
  struct Case {
    uint32_t w, h;
    bool full;  // the content area keeps 380 pixels
  } cases[] = {{1280, 800, true}, {800, 560, true}, {640, 480, false}, {400, 340, false}};
  for (const Case& c : cases) {
    Window w(c.w, c.h);
    core_test::act(w.s, Action::Open_Settings);
    w.frame();
    w.frame();
    orvel::Rect area = w.rect_of("settings-appearance-scroll");
    if (c.full) {
      EXPECT_EQ(area.h, 380) << c.h;
    } else {
      EXPECT_LT(area.h, 380) << c.h;
      EXPECT_GE(area.h, 160) << c.h;
    }
    for (const char* k : {"settings-cancel", "settings-apply", "settings-save"}) {
      orvel::Rect r = w.rect_of(k);
      EXPECT_GT(r.h, 20) << c.h << ": " << k;
      EXPECT_LE(r.y + r.h, float(c.h) - 8) << c.h << ": " << k << " lies inside the card";
    }
    w.click(w.rect_of("settings-save"));
    EXPECT_FALSE(w.s.settingsDialog.open) << c.h << ": Save closes the dialog";
  }
}

// A dialog or a context menu opened from the keyboard while the browser's
// search field has the focus takes the keyboard: letters, Backspace and the
// Escape that closes it reach no field under it, and the field has the
// focus back afterwards.
TEST(DialogLayer, KeysUnderAModalLayerReachNoField) {
  struct Case {
    const char* what;
    void (*open)(State&);
    bool (*isOpen)(const State&);
  } cases[] = {
      {"Settings", [](State& s) { core_test::act(s, Action::Open_Settings); },
       [](const State& s) { return s.settingsDialog.open; }},
      {"About", [](State& s) { core_test::act(s, Action::About); }, [](const State& s) { return s.layout.aboutOpen; }},
      {"Project Settings", [](State& s) { core_test::act(s, Action::Open_Project_Settings); },
       [](const State& s) { return s.projectSettingsWork.open; }},
      {"the scene tree's menu",
       [](State& s) {
         core_test::send(s, Context_Menu_Opened{Vec2{300, 300}, Ctx_Tree{}});
       },
       [](const State& s) { return s.contextMenu.open; }},
  };
  const orvel::Widget_ID search = orvel::widget_id_from_text("browser-search");
  for (const Case& c : cases) {
    Window w;
    w.frame();
    w.click(w.rect_of("browser-search"));
    w.input.text = orvel::temp_string("ship");
    w.frame();
    ASSERT_EQ(w.s.browser.search, "ship") << c.what;
    ASSERT_EQ(w.ctx.widgets->focused_id, search) << c.what;
    c.open(w.s);
    w.frame();
    w.frame();
    ASSERT_TRUE(c.isOpen(w.s)) << c.what;
    EXPECT_NE(w.ctx.widgets->focused_id, search) << c.what << ": the layer holds the keyboard";
    w.input.text = orvel::temp_string("xyz");
    w.frame();
    w.key(orvel::Key::Backspace);
    EXPECT_EQ(w.s.browser.search, "ship") << c.what << ": nothing typed reaches the field";
    w.key(orvel::Key::Escape);
    w.frame();
    EXPECT_FALSE(c.isOpen(w.s)) << c.what << ": Escape closes it";
    EXPECT_EQ(w.s.browser.search, "ship") << c.what << ": and does not clear the field";
    EXPECT_EQ(w.ctx.widgets->focused_id, search) << c.what << ": the field has the focus back";
    w.input.text = orvel::temp_string("s");
    w.frame();
    EXPECT_EQ(w.s.browser.search, "ships") << c.what;
  }
}

// Project Settings at the largest text settings (size 24, spacing 200, row
// height 48) in a laptop's window, and at the usual ones: Cancel and Apply
// lie inside the window and answer a click, and the tab strip (wrapped onto
// more rows where the card is too narrow for it) stays inside the card.
TEST(DialogLayer, ProjectSettingsFitsTheWindowAtAnyTextSize) {
  struct Case {
    const char* what;
    uint32_t w, h;
    bool large;
    ProjectSettingsTab tab;
  } cases[] = {
      {"largest text, 1366x768, General", 1366, 768, true, ProjectSettingsTab::General},
      {"largest text, 1280x720, General", 1280, 720, true, ProjectSettingsTab::General},
      {"largest text, 1280x720, Export", 1280, 720, true, ProjectSettingsTab::Export},
      {"usual text, 1280x800, General", 1280, 800, false, ProjectSettingsTab::General},
      {"usual text, 640x300, Input", 640, 300, false, ProjectSettingsTab::Input},
  };
  for (const Case& c : cases) {
    Window w(c.w, c.h);
    if (c.large) {
      w.s.settings.font_size = 24;
      w.s.settings.spacing = 200;
      w.s.settings.row_height = 48;
    }
    w.theme = Settings_Theme(w.s.settings);
    core_test::act(w.s, Action::Open_Project_Settings);
    w.s.projectSettingsWork.tab = c.tab;
    w.frame();
    w.frame();
    orvel::Rect card = w.rect_of("project-settings-dialog");
    ASSERT_GT(card.w, 0) << c.what;
    for (const char* k : {"project-settings-cancel", "project-settings-apply"}) {
      orvel::Rect r = w.rect_of(k);
      EXPECT_GT(r.h, 10) << c.what << ": " << k;
      EXPECT_LE(r.y + r.h, card.y + card.h) << c.what << ": " << k << " lies inside the card";
      EXPECT_LE(r.y + r.h, float(c.h)) << c.what << ": " << k << " lies inside the window";
    }
    int tabs = 0;
    for (const orvel::Paint_Record& t : dialogTexts(w, card)) {
      bool tab = false;
      for (const char* name : {"General", "Input", "Globals", "Export", "Grid", "Steam"}) tab = tab || t.text == name;
      if (!tab) continue;
      ++tabs;
      EXPECT_LE(t.rect.x + t.rect.w, card.x + card.w) << c.what << ": the tab " << t.text << " ends inside the card";
    }
    EXPECT_GE(tabs, 6) << c.what << ": every tab is drawn";
    if (c.tab == ProjectSettingsTab::General) {
      w.click(w.rect_of("project-settings-apply"));
      EXPECT_FALSE(w.s.projectSettingsWork.open) << c.what << ": Apply answers";
    }
  }
}

}  // namespace
