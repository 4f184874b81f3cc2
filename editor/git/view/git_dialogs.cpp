// The Git tab's prompts: discarding a file's changes, switching away from a
// detached HEAD's commits, and the author identity a commit needs.
#include "editor/git/view/git_dialogs.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "editor/git/model/git_ops.h"
#include "editor/git/model/git_run.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/store/state.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// Draws the tab's prompts from GitState and reports each answer as a message; the state comes in
// const, so nothing changes until Git_Update handles that message. A prompt is up while its field
// in GitState is set, and Cancel sends the message that empties the field. Confirming sends
// Git_Op_Requested instead. onOpRequested then closes the discard and switch prompts even if it
// turns the request down, but closes the identity prompt only once the operation is about to
// start, so a refused name or address can be corrected in place.
constexpr GitOp kGitDiscard = GitOp::Discard;
// The widest card of a prompt that fits its content, and the discard
// prompt's card.
constexpr float kPromptCardWidth = kDialogPromptCardWidth;
// Used twice, for the card and for the wrap width of the text in it; the two have to stay the same
// or lines would wrap for a card of another size.
constexpr float kDiscardCardWidth = 440;

// The theme argument is ignored: callers pick the colour and size from it themselves. A wrap of 0
// is the default, for lines given no wrap width.
View text(const orvel::Theme&, std::string_view str, orvel::Color c, float size, float wrap = 0) {
  return Panel_Text(str, c, size, wrap);
}

Msg discardCancelled() { return Msg_Make(Git_Discard_Asked{std::string()}); }
// Clears only switchAsk: a branch name typed in the prompt stays in newBranch and is there again
// when the prompt reopens.
Msg switchCancelled() { return Msg_Make(Git_Switch_Asked{std::string()}); }
Msg onKeepBranch(std::string_view v) { return Msg_Make(Git_New_Branch_Changed{std::string(v)}); }
// The message carries the whole prompt, so closing this way also empties the name and address and
// unticks the box. The commit message is a separate field and survives.
Msg identityCancelled() { return Msg_Make(Git_Identity_Changed{{}, {}, false, false}); }

}  // namespace

View GitDiscard_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  DialogKeys keys(ctx, s, layer);
  bool open = !s.git.discardPath.empty();
  View content = View_Spacer{};
  if (open) {
    // Whether the file is new comes from the repository's status, which is
    // not read yet: the prompt speaks of a tracked file.
    View buttons =
        row({flex(View_Spacer{}),
             button(ctx, "Cancel", discardCancelled(), Dialog_ButtonStyle("git-discard-cancel", th.surface, th.fg)),
             button(ctx, "Discard", Msg_Make(Git_Op_Requested{kGitDiscard, s.git.discardPath}),
                    Dialog_ButtonStyle("git-discard-confirm", th.danger))},
            th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
    // The path and the line under it wrap inside the card.
    const float wrap = Dialog_TextWidth(th, kDiscardCardWidth, th.spacing_lg);
    content = col({text(th, "Discard the changes to " + s.git.discardPath + "?", th.fg, th.font_lg, wrap),
                   text(th, "It goes back to how it was at the last commit.", th.fg_muted, th.font_sm, wrap),
                   text(th, "This can't be undone.", th.fg_muted, th.font_sm), buttons},
                  th.spacing_sm, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  }
  // The safe answer is focused, as in the other prompts that can't be undone.
  return Dialog_Layered(ctx, keys, open, content, discardCancelled, "git-discard-dialog", "git-discard-cancel",
                        kDiscardCardWidth);
}

View GitSwitch_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  DialogKeys keys(ctx, s, layer);
  bool open = !s.git.switchAsk.empty();
  View content = View_Spacer{};
  if (open) {
    // The count is read from the current snapshot on each call, so a refresh that lands while the
    // prompt is open changes the wording with it.
    const GitSnapshot& snap = Git_Snapshot(s.git);
    int64_t n = snap.detachedCommits;
    const std::string& target = s.git.switchAsk;
    // Trimming serves this test only, so a name of spaces counts as none; the argument sent below
    // holds the text as typed.
    bool named = !Git_Trim(s.git.newBranch).empty();
    View name = text_input_simple<Msg>(ctx, s.git.newBranch, onKeepBranch, widget_id_from_text("git-keep-branch"),
                                       {.placeholder = "Name of the new branch"});
    // Switch Anyway sends Switch_Leaving rather than Switch_Branch, because onOpRequested answers
    // a Switch_Branch that leaves commits by opening this prompt again. For the name "fix" and the
    // target "main", the keep button's argument is "fix", a line break, then "main".
    View buttons =
        row({flex(View_Spacer{}),
             button(ctx, "Cancel", switchCancelled(), Dialog_ButtonStyle("git-switch-cancel", th.surface, th.fg)),
             button(ctx, "Switch Anyway", Msg_Make(Git_Op_Requested{GitOp::Switch_Leaving, target}),
                    Dialog_ButtonStyle("git-switch-anyway", th.danger)),
             button(ctx, "Keep Them, Then Switch",
                    Msg_Make(Git_Op_Requested{GitOp::Keep_And_Switch, s.git.newBranch + "\n" + target}),
                    [&] {
                      Button_Options o = Dialog_ButtonStyle("git-switch-keep");
                      o.disabled = !named;
                      return o;
                    }())},
            th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
    const float wrap = Dialog_TextWidth(th, kPromptCardWidth, th.spacing_lg);
    // With n = 1 the title reads "Leave 1 commit behind?" and the text says "it"; with n = 3 it
    // reads "Leave 3 commits behind?" and the text says "them".
    content = col(
        {text(th, fmt::format("Leave {} commit{} behind?", n, n == 1 ? "" : "s"), th.fg, th.font_lg, wrap),
         text(th,
              fmt::format("HEAD is detached, and no branch holds {}. Switching to {} leaves {} where only git "
                          "reflog finds {}.",
                          n == 1 ? std::string("the commit made on it") : fmt::format("the {} commits made on it", n),
                          target, n == 1 ? "it" : "them", n == 1 ? "it" : "them"),
              th.fg_muted, th.font_sm, wrap),
         text(th, n == 1 ? "To keep it, name a branch for it:" : "To keep them, name a branch for them:", th.fg_muted,
              th.font_sm, wrap),
         name, buttons},
        th.spacing_sm, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
    // Enter in the name field keeps the commits on that branch, then switches.
    default_button(ctx, named, Msg_Make(Git_Op_Requested{GitOp::Keep_And_Switch, s.git.newBranch + "\n" + target}));
  }
  // Focus goes to the name field here, not to Cancel, so the user can type a branch name at once.
  return Dialog_Layered(ctx, keys, open, content, switchCancelled, "git-switch-dialog", "git-keep-branch",
                        kPromptCardWidth);
}

View GitIdentity_DialogView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  DialogKeys keys(ctx, s, layer);
  const GitState& g = s.git;
  View content = View_Spacer{};
  if (g.identityAsk) {
    // Every field sends the whole prompt with its own part changed.
    Git_Identity_Changed now{g.identityName, g.identityEmail, g.identityGlobal, true};
    // Draws one text field and, when it was edited, sends the new value. The field shows what the
    // state holds, so the typed text has to make the trip through Git_Update to stay.
    auto field = [&](std::string_view value, std::string_view k, std::string_view placeholder, bool email) {
      Text_Input_Result r = _text_input_impl(ctx, value, widget_id_from_text(k), {.placeholder = placeholder});
      if (r.edited) {
        Git_Identity_Changed m = now;
        (email ? m.email : m.name) = std::string(r.new_value);
        send(ctx, Msg_Make(std::move(m)));
      }
      return r.view;
    };
    Checkbox_Result everywhere =
        _checkbox_impl(ctx, g.identityGlobal, "Use them for all my projects (your own git configuration)",
                       widget_id_from_text("git-identity-global"), th.font_sm);
    if (everywhere.changed) {
      Git_Identity_Changed m = now;
      m.global = everywhere.new_value;
      send(ctx, Msg_Make(std::move(m)));
    }
    // The commit message travels with the identity because Set_Identity also makes the commit that
    // failed for want of it.
    GitIdentity who{g.identityGlobal, g.identityName, g.identityEmail, g.message};
    bool filled = !Git_Trim(g.identityName).empty() && !Git_Trim(g.identityEmail).empty();
    View buttons = row(
        {flex(View_Spacer{}),
         button(ctx, "Cancel", identityCancelled(), Dialog_ButtonStyle("git-identity-cancel", th.surface, th.fg)),
         button(ctx, "Save and Commit", Msg_Make(Git_Op_Requested{GitOp::Set_Identity, GitOp_IdentityArgument(who)}),
                [&] {
                  Button_Options o = Dialog_ButtonStyle("git-identity-save");
                  // While an operation runs, onOpRequested would only log a warning and drop the
                  // request, so the button waits for it to finish.
                  o.disabled = !filled || g.busy;
                  return o;
                }())},
        th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
    const float wrap = Dialog_TextWidth(th, kPromptCardWidth, th.spacing_lg);
    // A vector rather than a fixed list, since the refusal line below is there only sometimes.
    std::vector<View> k = {
        text(th, "Who is committing?", th.fg, th.font_lg, wrap),
        text(th,
             "Git records a name and an e-mail address with every commit, and has none yet. Unless you tick the box, "
             "they are kept in this project's repository only (.git/config).",
             th.fg_muted, th.font_sm, wrap),
        field(g.identityName, "git-identity-name", "Your name", false),
        field(g.identityEmail, "git-identity-email", "Your e-mail address", true), everywhere.view};
    // A refusal of the last Save and Commit stays in view here.
    if (g.opProblem.starts_with("Save your name")) k.push_back(text(th, g.opProblem, th.danger, th.font_sm, wrap));
    // Added after the optional refusal so that the buttons stay at the bottom of the card.
    k.push_back(buttons);
    content =
        col(std::span<const View>(k), th.spacing_sm, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  }
  return Dialog_Layered(ctx, keys, g.identityAsk, content, identityCancelled, "git-identity-dialog",
                        "git-identity-name", kPromptCardWidth);
}

// These three tests repeat the open conditions of the views above; change one and its view
// together, or the answer and the screen would disagree.
bool GitDiscard_DialogOpen(const State& s) { return !s.git.discardPath.empty(); }
bool GitSwitch_DialogOpen(const State& s) { return !s.git.switchAsk.empty(); }
bool GitIdentity_DialogOpen(const State& s) { return s.git.identityAsk; }

}  // namespace ambervane_editor
