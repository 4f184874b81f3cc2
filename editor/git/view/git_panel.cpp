// The Git tab: four faces (reading, git missing, not a repository, the
// repository), the changes column with its rows built only while in view,
// the history and the diff pane, and the status bar's branch button.
#include "editor/git/view/git_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/text_lines.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/git/model/git_ops.h"
#include "editor/git/model/git_run.h"
#include "editor/git/model/git_snapshot.h"
#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// The cap on the diff lines shown. The text is split again each time the pane is built, so this
// bounds that work; a text of 2001 lines shows 2000 and a closing "..." row.
constexpr size_t kDiffLines = 2000;
// Beside the banner of an operation in progress: its Abort button.
constexpr float kAbortRoom = 150;

// The same text gives the same id on every frame, which is how a widget finds its stored state
// again. Two widgets shown together therefore need different texts, so the list rows put their
// index into theirs.
orvel::Widget_ID key(std::string_view k) { return orvel::widget_id_from_text(k); }

// The shared look of the tab's small buttons. Callers that need a variation, such as the flat path
// button, change the returned options before they build the button.
orvel::Button_Options opts(const orvel::Theme& th, std::string_view k, bool disabled) {
  orvel::Button_Options o;
  o.id = key(k);
  o.bg = th.surface;
  o.fg = th.fg;
  o.radius = th.radius_sm;
  o.font_size = th.font_sm;
  o.padding = {th.spacing_sm, 3};
  o.disabled = disabled;
  return o;
}

// The word for what git is in the middle of, after "Abort".
std::string sequenceAbortLabel(GitSequence q) {
  // The column asks for this word only when GitPanel_SequenceBanner has text, which it has for
  // exactly the four named cases, so the default is not reached from there.
  switch (q) {
    case GitSequence::Rebase: return "Abort Rebase";
    case GitSequence::Apply: return "Abort git am";
    case GitSequence::Cherry_Pick: return "Abort Cherry-pick";
    case GitSequence::Revert: return "Abort Revert";
    default: return "Abort";
  }
}

// The argument is stored in the message when the button is built, so a click sends the text or
// path of the frame it was drawn from.
Msg op(GitOp o, std::string arg = {}) { return Msg_Make(Git_Op_Requested{o, std::move(arg)}); }

// Several faces of the tab use this one key. GitPanel builds a single face per call, so the key
// still appears once in the panel.
View refreshButton(orvel::Ctx<Msg>* ctx) {
  return panelButton(ctx, "git-refresh", "\uf021", "Refresh", Msg_Make(Git_Refresh_Requested{}), false);
}

size_t stagedCount(const GitSnapshot& snap) {
  return size_t(std::count_if(snap.changes.begin(), snap.changes.end(), GitChange_Staged));
}

// The text fields and selects take these as plain functions from the new text to a message. Each
// copies the text into a string of its own, so the message does not depend on the widget's buffer.
Msg onMessage(std::string_view v) { return Msg_Make(Git_Message_Changed{std::string(v)}); }
Msg onNewBranch(std::string_view v) { return Msg_Make(Git_New_Branch_Changed{std::string(v)}); }
Msg onRemoteURL(std::string_view v) { return Msg_Make(Git_Remote_URL_Changed{std::string(v)}); }
// The text handed over is the chosen option itself and goes out as the branch name, so options
// must be bare branch names, without icons or counts.
Msg onSwitch(std::string_view v) { return op(GitOp::Switch_Branch, std::string(v)); }
Msg onMerge(std::string_view v) { return op(GitOp::Merge, std::string(v)); }

// The branch row wraps onto a second line when the column is too narrow for
// the branch, new-branch, merge and LFS controls side by side.
View branchRow(orvel::Ctx<Msg>* ctx, const State& s, const GitSnapshot& snap, float width) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  bool busy = s.git.busy;
  std::vector<std::string_view> options;
  for (const std::string& b : snap.branches) options.push_back(temp_string(b));
  // The snapshot may name a current branch while listing none, as a repository without commits
  // does; the select then still has that one name to offer.
  if (options.empty() && !snap.branch.empty()) options.push_back(temp_string(snap.branch));
  std::vector<View> k;
  // The label is passed apart from the options, since it can be a text such as "(detached 1a2b3c)"
  // that is no branch and must not be selectable.
  k.push_back(row({Panel_Text("\uf126", th.fg_muted, th.font_sm),
                   select_simple<Msg>(ctx, temp_string(GitPanel_BranchName(snap)), options, onSwitch, key("git-branch"),
                                      140, {}, busy || options.size() < 2)},
                  th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  k.push_back(text_input_simple<Msg>(ctx, s.git.newBranch, onNewBranch, key("git-new-branch"),
                                     {.placeholder = "New branch", .width = 120}));
  // The name is trimmed just for the test, so a field holding only spaces keeps Create off; the
  // message carries the text as typed.
  k.push_back(button(ctx, "Create", op(GitOp::Create_Branch, s.git.newBranch),
                     opts(th, "git-create-branch", busy || Git_Trim(s.git.newBranch).empty())));
  std::vector<std::string_view> others;
  for (const std::string& b : GitPanel_MergeOptions(snap)) others.push_back(temp_string(b));
  // A merge and the other sequences are tracked by separate fields, so both are tested before a
  // new merge is offered. The select has no current value and shows "Merge...": it works as a menu
  // whose choice starts the merge at once.
  if (!others.empty() && !snap.merging && snap.sequence == GitSequence::None)
    k.push_back(select_simple<Msg>(ctx, {}, others, onMerge, key("git-merge"), 110, "Merge...", busy));
  if (snap.lfsAvailable && !snap.lfsTracked)
    k.push_back(tooltip(ctx, button(ctx, "Use Git LFS", op(GitOp::LFS_Setup), opts(th, "git-lfs", busy)),
                        "Store the project's images, sounds and fonts with Git LFS (.gitattributes): the repository "
                        "stays small",
                        key("git-lfs-tip")));
  k.push_back(refreshButton(ctx));
  // The wrap needs the width really available, which is why the caller passes the column's width
  // less its padding.
  return wrap_row(std::span<const View>(k), th.spacing_sm, th.spacing_sm, 0, width);
}

// A text holding a name or a path, which a user's repository can make as
// long as it likes: whole while its row has room, cut with an ellipsis when
// the row's other parts need the room, and whole in its tooltip.
View fittedText(orvel::Ctx<Msg>* ctx, std::string_view str, std::string_view whole, std::string_view tipKey,
                orvel::Color color) {
  using namespace orvel;
  // The tooltip's text is a separate parameter because it may say more than the label: the remote
  // row shows the name here and puts name and counts in the tooltip. The ellipsis works together
  // with the shrink, which lets the row make this part narrower than its text.
  const Theme& th = *ctx->theme;
  View t = Panel_Text(str, color, th.font_sm);
  t.as<View_Text>()->overflow = Text_Overflow::Ellipsis;
  return shrink(tooltip(ctx, t, whole, key(tipKey)));
}

View remoteRow(orvel::Ctx<Msg>* ctx, const State& s, const GitSnapshot& snap) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  bool busy = s.git.busy;
  // Without a remote there is nothing to pull from or push to, so the URL field takes the place of
  // the whole row. The return also guarantees that remotes[0] exists further down.
  if (snap.remotes.empty()) {
    return row({Panel_Text("No remote:", th.fg_muted, th.font_sm),
                flex(text_input_simple<Msg>(ctx, s.git.remoteURL, onRemoteURL, key("git-remote-url"),
                                            {.placeholder = "Its URL (https://... or git@...)"})),
                button(ctx, "Add Remote", op(GitOp::Add_Remote, s.git.remoteURL),
                       opts(th, "git-add-remote", busy || Git_Trim(s.git.remoteURL).empty()))},
               th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  }
  // The remote's name gives way to the counts after it and to the buttons.
  std::string name, rest;
  // With upstream origin/main, 2 commits ahead and 0 behind, the name is origin/main and the rest
  // holds the 2 alone, as zero counts are left out. With no upstream the first remote stands in,
  // marked as not pushed yet.
  if (!snap.upstream.empty()) {
    name = "\uf0c1  " + snap.upstream;
    if (snap.ahead >= 1) rest += fmt::format("  \uf062{}", snap.ahead);
    if (snap.behind >= 1) rest += fmt::format("  \uf063{}", snap.behind);
  } else {
    name = "\uf0c1  " + snap.remotes[0];
    rest = " (not pushed yet)";
  }
  // Only the name goes through fittedText; the rest gets a text of its own, so a long remote name
  // is cut before the counts are.
  View status = fittedText(ctx, name, name + rest, "git-remote-tip", th.fg_muted);
  if (!rest.empty())
    status = shrink(
        row({status, Panel_Text(rest, th.fg_muted, th.font_sm)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  // Disabled with the reason in their tooltips (and on the line below).
  std::string blocked = Git_SyncBlocked(snap);
  // An empty reason means that syncing is possible. While an operation runs the buttons are off
  // too, but without a tooltip, since the reason covers only the repository's own state. The
  // formatted tooltip goes through temp_string so that it outlives this lambda.
  auto sync = [&](std::string_view label, GitOp o, std::string_view k, std::string_view verb) {
    View b = button(ctx, label, op(o), opts(th, k, busy || !blocked.empty()));
    if (blocked.empty()) return b;
    return tooltip(ctx, b, temp_string(fmt::format("{} is off: {}", verb, blocked)), key(fmt::format("{}-tip", k)));
  };
  return row({status, flex(View_Spacer{}), sync("\uf019  Pull", GitOp::Pull, "git-pull", "Pull"),
              sync("\uf0ee  Push", GitOp::Push, "git-push", "Push")},
             th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

View commitRow(orvel::Ctx<Msg>* ctx, const State& s, const GitSnapshot& snap) {
  using namespace orvel;
  // Having nothing staged does not turn Commit off: as the summary row says, the commit then takes
  // all the changes. A message of blanks alone does turn it off.
  const Theme& th = *ctx->theme;
  // A merge whose conflicts all kept this branch's side has no changes
  // left, and its commit is still to be made.
  bool off = s.git.busy || (snap.changes.empty() && !snap.merging) || Git_Trim(s.git.message).empty();
  return row({flex(text_input_simple<Msg>(ctx, s.git.message, onMessage, key("git-message"),
                                          {.placeholder = "Commit message"})),
              button(ctx, "\uf00c  Commit", op(GitOp::Commit, s.git.message), opts(th, "git-commit", off))},
             th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

View summaryRow(orvel::Ctx<Msg>* ctx, const State& s, const GitSnapshot& snap) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // One count serves both buttons. With 3 changes and 1 staged both are on; with no changes at all
  // both are off, since 0 equals the size and is also zero.
  size_t staged = stagedCount(snap);
  bool busy = s.git.busy;
  return row(
      {Panel_Text(GitPanel_Summary(snap), th.fg_muted, th.font_sm), flex(View_Spacer{}),
       button(ctx, "Stage All", op(GitOp::Stage_All), opts(th, "git-stage-all", busy || staged == snap.changes.size())),
       button(ctx, "Unstage All", op(GitOp::Unstage_All), opts(th, "git-unstage-all", busy || staged == 0))},
      th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

// GitPanel_Mark deals in tones rather than colours so that it needs no theme; here they meet the
// theme, with Warning taken by the default.
orvel::Color toneColor(const orvel::Theme& th, GitMark::Tone t) {
  switch (t) {
    case GitMark::Success: return th.success;
    case GitMark::Danger: return th.danger;
    case GitMark::Primary: return th.primary;
    default: return th.warning;
  }
}

// What the row callback needs, passed through the list as an untyped pointer. It holds pointers,
// not copies, so the state and the snapshot must stay in place until the list has built its rows.
struct RowsData {
  orvel::Ctx<Msg>* ctx;
  const State* s;
  const GitSnapshot* snap;
  float pitch;
};

// The new value of the checkbox picks the operation: ticking stages the file and unticking
// unstages it. The change travels by value as the checkbox's payload, so the message does not
// refer back to the snapshot's list.
Msg stageMsg(GitChange c, bool checked) { return op(checked ? GitOp::Stage : GitOp::Unstage, c.path); }

// One change row, built only while it is in view.
View changeRow(void* user, size_t i) {
  using namespace orvel;
  // The pointer must be the RowsData that changesList put into the list's options, and the index
  // is below changes.size() because that is the count given there.
  auto* d = static_cast<RowsData*>(user);
  Ctx<Msg>* ctx = d->ctx;
  const Theme& th = *ctx->theme;
  const GitChange& c = d->snap->changes[i];
  bool busy = d->s->git.busy;
  bool conflicted = GitChange_Conflicted(c);
  std::vector<View> k;
  // A conflict resolved by hand is marked resolved by staging it.
  View box = checkbox_payload<Msg, GitChange>(ctx, GitChange_Staged(c), {}, c, stageMsg,
                                              key(fmt::format("git-change-{}", i)), 0, 0, {}, {}, busy);
  if (conflicted)
    box =
        tooltip(ctx, box, "Mark as resolved: stages the file as it is now", key(fmt::format("git-resolved-tip-{}", i)));
  k.push_back(box);
  // GitPanel_Mark knows nothing of conflicts and would give one an ordinary letter, so the
  // conflict mark is chosen before it is asked.
  GitMark mark = conflicted ? GitMark{'!', GitMark::Danger} : GitPanel_Mark(c.staged, c.unstaged);
  // The letter is centred in a cell of fixed width, so what follows starts at the same place in
  // each row, whichever letter is shown.
  k.push_back(row({Panel_Text(std::string_view(&mark.letter, 1), toneColor(th, mark.tone), th.font_sm)}, 0, 0, 16, 0,
                  Main_Align::Center, Cross_Align::Center));
  if (!conflicted) {
    // The button only asks: its message names the file in the state, and the discard dialog then
    // takes the decision. A conflicted row gets the two resolve buttons in its place.
    Button_Options o = opts(th, fmt::format("git-discard-{}", i), busy || d->snap->merging);
    o.fg = th.fg_muted;
    o.padding = {4, 1};
    k.push_back(tooltip(ctx, button(ctx, "\uf2ea", Msg_Make(Git_Discard_Asked{c.path}), o),
                        "Discard the changes (back to the last commit)", key(fmt::format("git-discard-tip-{}", i))));
  } else {
    View mine =
        button(ctx, "Keep mine", op(GitOp::Resolve_Mine, c.path), opts(th, fmt::format("git-mine-{}", i), busy));
    View theirs =
        button(ctx, "Take theirs", op(GitOp::Resolve_Theirs, c.path), opts(th, fmt::format("git-theirs-{}", i), busy));
    // In a rebase "mine" is the user's commit being replayed, which git
    // calls theirs: the buttons say which version each keeps.
    if (Git_SidesSwapped(*d->snap)) {
      // Only the tooltips differ in a rebase. The messages stay Resolve_Mine and Resolve_Theirs,
      // so matching them to git's own sides is left to whatever carries out the operation.
      const std::string& onto = d->snap->rebaseOnto;
      mine = tooltip(ctx, mine, "Your commit's version (the one the rebase replays)",
                     key(fmt::format("git-mine-tip-{}", i)));
      theirs = tooltip(ctx, theirs,
                       temp_string(onto.empty() ? std::string("The version the rebase builds on")
                                                : "The version the rebase builds on (" + onto + ")"),
                       key(fmt::format("git-theirs-tip-{}", i)));
    }
    k.push_back(mine);
    k.push_back(theirs);
  }
  // The path button is a toggle: on the file whose diff is open it sends an empty path, which
  // stands for no diff. It stays enabled while an operation runs, as looking at a diff changes
  // nothing.
  bool open = c.path == d->s->git.diffPath;
  Button_Options p = opts(th, fmt::format("git-diff-{}", i), false);
  p.bg = open ? th.surface : th.bg;
  p.text_align = Cross_Align::Start;
  p.overflow = Text_Overflow::Ellipsis;
  k.push_back(flex(button(ctx, c.path, Msg_Make(Git_Diff_Requested{open ? std::string() : c.path}), p)));
  // The row is 2 lower than the pitch, which leaves a gap between neighbours.
  View r = row(std::span<const View>(k), th.spacing_sm, 0, 0, d->pitch - 2, Main_Align::Start, Cross_Align::Center);
  // The row's key is kept alive only while the row is in view. The row
  // fills the list's width, so the path's button takes what the other parts
  // leave, and a path is cut short only when that is too narrow for it.
  orvel::Widget_ID id = key(fmt::format("git-row-{}", i));
  widget_use(*ctx->widgets, id, Widget_Kind::None);
  return flex(zone(id, r));
}

// A right click over a row opens its context menu (the rows of the frame the
// user saw).
void rowRightClick(orvel::Ctx<Msg>* ctx, const GitSnapshot& snap, float pitch, float padding) {
  using namespace orvel;
  // This runs before the frame's list is built, so it works from the rectangles stored on the
  // previous frame. Those match what was on screen when the button went down.
  Input* in = ctx->input;
  if (!in || !in->pressed(Mouse_Button::Right)) return;
  Widget_Store& store = *ctx->widgets;
  // The key must be the one changesList gives its list, or no stored state is found and the menu
  // does not open. A missing entry or a zero width means that the list has not been laid out yet.
  auto it = store.states.find(key("git-changes"));
  if (it == store.states.end() || !(it->second.last_rect.w > 0)) return;
  Rect area = it->second.last_rect;
  orvel::Vec2 m{in->mouse_pos[0], in->mouse_pos[1]};
  if (!(m.x >= area.x && m.x < area.x + area.w && m.y >= area.y && m.y < area.y + area.h)) return;
  // A dialog or popup drawn over the list takes the click: any modal on the last frame stops it,
  // and an overlay does when the pointer is inside it.
  if (store.modal_rect_prev.w > 0) return;
  for (const Rect& r : store.overlay_rects_prev)
    if (m.x >= r.x && m.x < r.x + r.w && m.y >= r.y && m.y < r.y + r.h) return;
  float offset = widget_memory<Scroll_Memory>(it->second).scroll_y;
  // Pitch and padding must equal those of the list. With pitch 30 and padding 2, a click 65 below
  // the list's top with 40 scrolled away lies at 105 in the content, inside row 3, which spans 92
  // to 122.
  int64_t i = scroll_rows_at(snap.changes.size(), pitch, padding, m.y - area.y + offset);
  if (i < 0 || size_t(i) >= snap.changes.size()) return;
  // The row index travels in the target and comes back as t.item in ContextMenu_GitItems, which
  // checks it again.
  send(ctx, Msg_Make(Context_Menu_Opened{Vec2{m.x, m.y}, Ctx_Graph{GraphKind::Git_Change, i, -1, Vec2{}}}));
  // The press is cleared so that nothing handled later in the frame answers the same right click.
  in->mouse_pressed[unsigned(Mouse_Button::Right)] = false;
}

// The padding here and the one changesColumn passes to rowRightClick have to be changed together,
// or clicks near a row's edge would find its neighbour.
View changesList(orvel::Ctx<Msg>* ctx, RowsData* d, orvel::Vec2 size) {
  orvel::Scroll_Rows r;
  r.count = d->snap->changes.size();
  r.pitch = d->pitch;
  r.padding = 2;
  r.user = d;
  r.row = changeRow;
  return orvel::scroll_rows(ctx, size, r, key("git-changes"), 40);
}

View changesColumn(orvel::Ctx<Msg>* ctx, const State& s, const GitSnapshot& snap, float width) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // The column's padding is taken off on both sides: 300 wide with a spacing of 8 leaves 284. The
  // lower bound of 1 keeps a very narrow column from giving a zero or negative width.
  std::vector<View> k = {branchRow(ctx, s, snap, std::max(width - 2 * th.spacing_sm, 1.0f))};
  // The repository is a folder above the project: said, so that its
  // history and its commits are not taken for the project's own.
  if (!snap.prefix.empty()) {
    std::string line = GitPanel_RootLine(snap);
    k.push_back(row({fittedText(ctx, line, line, "git-root-tip", th.fg_muted)}));
  }
  k.push_back(remoteRow(ctx, s, snap));
  // The tab's own sentences (why Pull stopped, what git is in the middle
  // of, why an operation failed) wrap at the column's width: a reason cut
  // short would leave the user guessing.
  const float inner = std::max(width - 2 * th.spacing_sm, 1.0f);
  if (std::string sync = GitPanel_SyncLine(snap); !sync.empty())
    k.push_back(Panel_Text(sync, th.warning, th.font_sm, inner));
  k.push_back(commitRow(ctx, s, snap));
  k.push_back(summaryRow(ctx, s, snap));
  if (snap.merging)
    k.push_back(row({Panel_Text("Merging: resolve each conflicted file (!), then Commit.", th.warning, th.font_sm),
                     flex(View_Spacer{}),
                     button(ctx, "Abort Merge", op(GitOp::Merge_Abort), opts(th, "git-merge-abort", s.git.busy))},
                    th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  // The banner wraps beside the Abort button but keeps at least half the width: an inner width of
  // 500 gives it 350, while 200 gives it 100 rather than 50.
  if (std::string banner = GitPanel_SequenceBanner(snap); !banner.empty())
    k.push_back(
        row({Panel_Text(banner, th.warning, th.font_sm, std::max(inner - kAbortRoom, inner / 2)), flex(View_Spacer{}),
             button(ctx, temp_string(sequenceAbortLabel(snap.sequence)), op(GitOp::Abort_Sequence),
                    opts(th, "git-sequence-abort", s.git.busy))},
            th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  // The text's height is rounded up to a whole number before the room around it is added: a font
  // of 14 gives 19 + 12 = 31. The hit test and the list share this one value, so rows and clicks
  // agree.
  float pitch = std::ceil(th.font_sm * 1.3f) + 12;
  rowRightClick(ctx, snap, pitch, 2);
  // The list is built from a callback that receives the size layout has left for it, so its data
  // goes into the temp arena rather than on this function's stack.
  k.push_back(flex(sized(ctx, temp_new(RowsData{ctx, &s, &snap, pitch}), changesList)));
  if (!snap.problem.empty()) k.push_back(Panel_Text(snap.problem, th.danger, th.font_sm));
  // The last operation's failure stays where the user pressed its button;
  // the Console has git's whole answer.
  if (!s.git.opProblem.empty()) k.push_back(Panel_Text(s.git.opProblem, th.danger, th.font_sm, inner));
  return col(std::span<const View>(k), th.spacing_sm, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

// Unlike the changes and the diff, the history builds every entry whether in view or not, so its
// cost grows with the length of the log in the snapshot.
View historyColumn(orvel::Ctx<Msg>* ctx, const GitSnapshot& snap) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  std::vector<View> k = {Panel_Text("History", th.fg, th.font_sm)};
  if (snap.log.empty()) k.push_back(Panel_Text("No commits yet.", th.fg_muted, th.font_sm));
  for (const GitCommit& c : snap.log)
    k.push_back(col({Panel_Text(c.subject, th.fg, th.font_sm),
                     Panel_Text(fmt::format("{}  {}, {}", c.hash, c.author, c.date), th.fg_muted, th.font_sm)},
                    2));
  View content = col(std::span<const View>(k), th.spacing_sm, th.spacing_sm);
  return scroll(ctx, {}, content, key("git-history"), 40);
}

// The lines are views rather than copies, so the diff text in the state must stay unchanged while
// this is in use.
struct DiffData {
  orvel::Ctx<Msg>* ctx;
  std::vector<std::string_view> lines;
  bool more;
  float pitch;
};

View diffLine(void* user, size_t i) {
  auto* d = static_cast<DiffData*>(user);
  const orvel::Theme& th = *d->ctx->theme;
  // The index one past the last line is the extra row that diffList counts when the text was cut;
  // without this test it would read beyond the vector.
  if (i == d->lines.size()) return Panel_Text("...", th.fg_muted, th.font_sm);
  std::string_view l = d->lines[i];
  orvel::Color c = th.fg_muted;
  // The file headers are tested before the single signs: "+++ b/main.cpp" also begins with a plus
  // and would otherwise take the colour of an added line.
  if (l.size() >= 3 && (l.substr(0, 3) == "+++" || l.substr(0, 3) == "---"))
    c = th.fg;
  else if (!l.empty() && l[0] == '+')
    c = th.success;
  else if (!l.empty() && l[0] == '-')
    c = th.danger;
  else if (l.substr(0, 2) == "@@")
    c = th.primary;
  return Panel_Text(GitPanel_ExpandTabs(l), c, th.font_xs);
}

View diffList(orvel::Ctx<Msg>* ctx, DiffData* d, orvel::Vec2 size) {
  orvel::Scroll_Rows r;
  // A cut diff has 2000 + 1 rows, the last being the "..." that diffLine draws; a whole one has
  // just its lines.
  r.count = d->lines.size() + (d->more ? 1 : 0);
  r.pitch = d->pitch;
  r.padding = 4;
  r.user = d;
  r.row = diffLine;
  return orvel::scroll_rows(ctx, size, r, key("git-diff"), 40);
}

View diffColumn(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // Close sends the empty path, the same message the open file's row sends, so both ways lead back
  // to the state without a diff.
  View header = row(
      {fittedText(ctx, "\uf15c  " + s.git.diffPath, s.git.diffPath, "git-diff-path-tip", th.fg), flex(View_Spacer{}),
       button(ctx, "Close", Msg_Make(Git_Diff_Requested{std::string()}), opts(th, "git-diff-close", false))},
      th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  auto* d = temp_new(DiffData{ctx, {}, false, std::ceil(th.font_xs * 1.3f) + 2});
  // The notice shows only while there is no text at all. When a diff is loaded again, the text
  // already there stays in view instead of flickering to the notice.
  if (s.git.diffLoading && s.git.diffText.empty()) {
    return col({header, Panel_Text("Reading...", th.fg_muted, th.font_sm), flex(View_Spacer{})}, th.spacing_sm,
               th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  }
  for (std::string_view l : ambervane::TextLines(s.git.diffText)) {
    // The test stands before the push, so a diff of exactly 2000 lines is shown whole and without
    // the "..." row; it takes a further line to set the flag.
    if (d->lines.size() == kDiffLines) {
      d->more = true;
      break;
    }
    d->lines.push_back(l);
  }
  return col({header, flex(sized(ctx, d, diffList))}, th.spacing_sm, th.spacing_sm, 0, 0, Main_Align::Start,
             Cross_Align::Stretch);
}

struct BodyData {
  const State* s;
};

View repoBody(orvel::Ctx<Msg>* ctx, BodyData* d, orvel::Vec2 size) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const State& s = *d->s;
  const GitSnapshot& snap = Git_Snapshot(s.git);
  float w = size.x;
  // An open diff takes the history's place beside the changes. Below a width of 720 there is a
  // single pane, and the diff then covers the changes column until it is closed.
  bool diff = !s.git.diffPath.empty();
  if (w < 720)
    return col({flex(diff ? diffColumn(ctx, s) : changesColumn(ctx, s, snap, w))}, 0, 0, w, size.y, Main_Align::Start,
               Cross_Align::Stretch);
  // Rounding down keeps the divider on a whole position. At a width of 1200 a diff gets 600, while
  // the history would get 432 and is held to 380.
  float right = diff ? std::floor(w / 2) : std::min(std::floor(0.36f * w), 380.0f);
  View_Rect divider;
  divider.size = {1, 0};
  divider.color = th.border;
  View side = col({flex(diff ? diffColumn(ctx, s) : historyColumn(ctx, snap))}, 0, 0, right, size.y, Main_Align::Start,
                  Cross_Align::Stretch);
  // The 1 taken off is the divider's width, so the three parts add up to the whole: 819 + 1 + 380
  // = 1200.
  return row({flex(changesColumn(ctx, s, snap, w - right - 1)), divider, side}, 0, 0, w, size.y, Main_Align::Start,
             Cross_Align::Stretch);
}

View face(const orvel::Theme& th, std::initializer_list<View> k) { return orvel::col(k, th.spacing_sm, th.spacing_md); }

}  // namespace

std::string GitPanel_Summary(const GitSnapshot& snap) {
  // With a merge under way an empty list still leaves a commit to make, matching commitRow, which
  // keeps Commit on in that case.
  if (snap.changes.empty()) return snap.merging ? "No changes (Commit records the merge)" : "No changes";
  size_t n = snap.changes.size(), staged = stagedCount(snap);
  // While a conflict is left, Commit is refused rather than staging it.
  bool conflicts = std::any_of(snap.changes.begin(), snap.changes.end(), GitChange_Conflicted);
  // One unstaged change reads "1 change, 0 staged (Commit takes them all)"; three with one staged
  // read "3 changes, 1 staged", as the commit then takes just the staged part.
  return fmt::format("{} change{}, {} staged{}", n, n == 1 ? "" : "s", staged,
                     staged == 0 && !conflicts ? " (Commit takes them all)" : "");
}

std::vector<std::string> GitPanel_MergeOptions(const GitSnapshot& snap) {
  // The upstream is how a diverged branch is synced.
  std::vector<std::string> out;
  // The order is other local branches, then the upstream, then the remaining remote ones. On main
  // with dev beside it, upstream origin/main and a remote origin/dev, the list is dev,
  // origin/main, origin/dev.
  for (const std::string& b : snap.branches)
    if (b != snap.branch) out.push_back(b);
  const auto& remote = snap.remoteBranches;
  // The upstream is offered only if the remote branches include it, so an unset one, or one whose
  // remote branch is gone, adds no dead entry. The loop below skips it to avoid a duplicate.
  if (std::find(remote.begin(), remote.end(), snap.upstream) != remote.end()) out.push_back(snap.upstream);
  for (const std::string& b : remote)
    if (b != snap.upstream) out.push_back(b);
  return out;
}

std::string GitPanel_BranchName(const GitSnapshot& snap) {
  if (!snap.branch.empty()) return snap.branch;
  // A rebase works on a detached HEAD, so this test has to precede the one for the commit;
  // otherwise the button would show a bare hash instead of the branch being rebased.
  if (Git_SidesSwapped(snap) && !snap.rebaseBranch.empty()) return "(rebasing " + snap.rebaseBranch + ")";
  if (!snap.headCommit.empty()) return "(detached " + snap.headCommit + ")";
  return "(no branch)";
}

std::string GitPanel_SyncLine(const GitSnapshot& snap) {
  // The tests run from the strongest reason down and the first to match gives the only sentence.
  // The rebase comes before the detached HEAD, because the advice to pick or create a branch would
  // be wrong in the middle of one.
  if (snap.remotes.empty()) return {};
  if (Git_SidesSwapped(snap)) return "Pull and Push wait: " + Git_SyncBlocked(snap) + ".";
  if (snap.branch.empty())
    return (snap.headCommit.empty() ? std::string("HEAD is detached") : "HEAD is detached at " + snap.headCommit) +
           ", not on a branch: Pull and Push need one. Pick a branch, or create one here to keep these commits.";
  // Both counts must be at least 1. A branch that is only behind can be fast-forwarded by Pull and
  // one only ahead can be pushed, so neither needs a warning.
  if (!snap.upstream.empty() && snap.ahead >= 1 && snap.behind >= 1)
    return fmt::format(
        "{} and {} have diverged: {} commit{} here, {} there. Pull only fast-forwards: merge {} (Merge...), then "
        "Push.",
        snap.branch, snap.upstream, snap.ahead, snap.ahead == 1 ? "" : "s", snap.behind, snap.upstream);
  return {};
}

std::string GitPanel_SequenceBanner(const GitSnapshot& snap) {
  switch (snap.sequence) {
    case GitSequence::Rebase:
    case GitSequence::Apply: {
      // Names are added only where known: a rebase of feature onto main begins "Rebasing feature
      // onto main", and one with neither name just "Rebasing". Patches being applied take neither,
      // even if the snapshot has them.
      std::string what = snap.sequence == GitSequence::Apply ? "Applying patches (git am)" : "Rebasing";
      if (snap.sequence == GitSequence::Rebase && !snap.rebaseBranch.empty()) what += " " + snap.rebaseBranch;
      if (snap.sequence == GitSequence::Rebase && !snap.rebaseOnto.empty()) what += " onto " + snap.rebaseOnto;
      return what + ": resolve each conflicted file (!) (Keep mine keeps your commit's version), then finish with " +
             (snap.sequence == GitSequence::Apply ? "git am --continue" : "git rebase --continue") +
             " in a terminal, or Abort (a Commit would leave it half done).";
    }
    case GitSequence::Cherry_Pick: return "Cherry-picking: resolve each conflicted file (!), then Commit.";
    case GitSequence::Revert: return "Reverting: resolve each conflicted file (!), then Commit.";
    default: return {};
  }
}

std::string GitPanel_RootLine(const GitSnapshot& snap) {
  // The slashes at the end are dropped for display, so a prefix of games/demo/ reads as
  // games/demo.
  std::string inside = snap.prefix;
  while (!inside.empty() && inside.back() == '/') inside.pop_back();
  return fmt::format("Repository: {} (the project is its folder {})", snap.repoRoot, inside);
}

GitMark GitPanel_Mark(char staged, char unstaged) {
  // The working tree's letter wins over the staged one, as it is the newer state: a file staged as
  // A and then edited (M) shows M, and shows A once nothing is left unstaged. Letters without a
  // case of their own count as modified.
  char c = unstaged == ' ' ? staged : unstaged;
  switch (c) {
    case '?': return {'U', GitMark::Success};
    case 'A': return {'A', GitMark::Success};
    case 'D': return {'D', GitMark::Danger};
    case 'R': return {'R', GitMark::Primary};
    default: return {'M', GitMark::Warning};
  }
}

std::string GitPanel_ExpandTabs(std::string_view line) {
  if (line.find('\t') == std::string_view::npos) return std::string(line);
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // A tab gives at least one space and runs to the next multiple of 4: after "ab" it adds 2, and
    // after "abcd" it adds 4. In a diff line the leading sign counts as the first column.
    do out += ' ';
    while (out.size() % 4);
  }
  return out;
}

View GitPanel(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const GitSnapshot& snap = Git_Snapshot(s.git);
  // Every case but Repo returns a face of its own, so the code below the switch, which offers the
  // operations, is reached just for a repository that can be read.
  switch (snap.availability) {
    case GitAvailability::Unknown:
      return face(th, {Panel_Text("Reading the project's version control...", th.fg_muted, th.font_sm)});
    case GitAvailability::Missing:
      return face(th, {Panel_Text("Git isn't installed, or isn't in PATH.", th.fg, th.font_sm),
                       Panel_Text("Install it from https://git-scm.com/downloads (or your package manager), then press "
                                  "Refresh.",
                                  th.fg_muted, th.font_sm),
                       refreshButton(ctx)});
    case GitAvailability::Not_Repo:
      return face(th,
                  {Panel_Text("This project isn't under version control.", th.fg, th.font_sm),
                   Panel_Text("Initialize makes the project folder a Git repository, with a .gitignore that leaves out "
                              "exported games and build output.",
                              th.fg_muted, th.font_sm),
                   row({button(ctx, "\uf126  Initialize Repository", op(GitOp::Init), opts(th, "git-init", s.git.busy)),
                        refreshButton(ctx)},
                       th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center)});
    case GitAvailability::Broken:
      return face(th, {Panel_Text("The project folder's Git repository (.git) can't be read.", th.fg, th.font_sm),
                       Panel_Text(snap.problem, th.danger, th.font_sm),
                       Panel_Text("Git would use another repository, or files outside the project folder, so the "
                                  "tab offers nothing until the .git is mended (a damaged .git/HEAD, say, or a "
                                  "core.worktree naming another folder) or moved away; then press Refresh.",
                                  th.fg_muted, th.font_sm),
                       refreshButton(ctx)});
    case GitAvailability::Repo: break;
  }
  // The body depends on the width it gets, so it is built from a callback once the size is known;
  // its data lives in the temp arena until then.
  return sized(ctx, temp_new(BodyData{&s}), repoBody);
}

namespace {

// The status bar's word for what git is in the middle of, besides a merge
// ("(merging)") and a rebase whose branch the name already tells.
std::string_view sequenceWord(const GitSnapshot& snap) {
  switch (snap.sequence) {
    case GitSequence::Cherry_Pick: return "  (cherry-picking)";
    case GitSequence::Revert: return "  (reverting)";
    case GitSequence::Apply: return "  (applying patches)";
    case GitSequence::Rebase: return snap.rebaseBranch.empty() ? "  (rebasing)" : "";
    default: return "";
  }
}

}  // namespace

View GitStatusButton(orvel::Ctx<Msg>* ctx, const State& s) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const GitSnapshot& snap = Git_Snapshot(s.git);
  // Outside a readable repository there is no branch to name, so a spacer of size zero takes the
  // button's place in the bar.
  if (snap.availability != GitAvailability::Repo) return View_Spacer{0};
  std::string t = "\uf126  " + GitPanel_BranchName(snap);
  if (snap.ahead >= 1) t += fmt::format("  \uf062{}", snap.ahead);
  if (snap.behind >= 1) t += fmt::format("  \uf063{}", snap.behind);
  if (snap.merging) t += "  (merging)";
  t += sequenceWord(snap);
  // Anything half done turns the label to the warning colour, so an unfinished merge or rebase
  // stays noticeable while another tab is open.
  bool midway = snap.merging || snap.sequence != GitSequence::None;
  Button_Options o;
  o.id = key("status-git-branch");
  o.bg = th.surface;
  o.fg = midway ? th.warning : th.fg_muted;
  o.font_size = th.font_sm;
  o.padding = {0, 0};
  // A click brings the Git tab to the front. It does not toggle: with that tab already chosen, the
  // same message is sent again.
  return button(ctx, t, Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Git)}), o);
}

}  // namespace ambervane_editor
