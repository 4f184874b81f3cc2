// The dialogue box node: loading its dialogue through the game's cache,
// running it, reading accept / up / down and clicks, typing lines out,
// carrying out "wait" commands, handing other commands to the game, and
// drawing the box, the speaker, the line or the options.
#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "engine/canvas/primitives.h"
#include "engine/core/game.h"
#include "engine/core/input.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/formats/text_forms.h"
#include "engine/resources/pack.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane {

namespace {

Game* boxGame(const DialogueBox* b) { return b->node.scene ? b->node.scene->game : nullptr; }

// Each step is at least one byte, so the loop ends even if the decoder reports no width.
// firstCodePoints steps in the same way, so a count from here and a cut made there agree.
size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); n++) i += size_t(std::max(1, utf8_decode(s, i).width));
  return n;
}

// The first `count` code points of the text, cut at a character boundary.
std::string_view firstCodePoints(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < s.size(); n++) i += size_t(std::max(1, utf8_decode(s, i).width));
  return s.substr(0, i);
}

// One frame's input, with the actions and raw events merged. The pointer is set by any left press,
// but click is true only when the press fell inside the box.
struct BoxInput {
  bool accept = false, up = false, down = false, click = false;
  Vec2 pointer;
};

bool actionPressed(Game* game, std::string_view name) {
  // Looked up only when the project has the action, so a project without it
  // gets no warning and the keys still work.
  for (const ActionState& a : game->input.actions)
    if (a.data.name == name) return a.pressed;
  return false;
}

// The box's top-left corner on the screen: through its ancestors, then the
// camera unless its layer is a screen layer. The size is never scaled.
Vec2 screenPosition(const DialogueBox* b) { return UI_ScreenPoint(&b->node); }

BoxInput readInput(DialogueBox* b, FrameEvents events) {
  BoxInput in;
  Game* game = boxGame(b);
  if (!game) return in;
  in.accept = actionPressed(game, "ui_accept");
  in.up = actionPressed(game, "ui_up");
  in.down = actionPressed(game, "ui_down");
  bool pressed = false;
  for (size_t i = 0; i < events.count; i++) {
    const SDL_Event& e = events.data[i];
    // Key repeats are skipped, so a Return key held down counts once here instead of running
    // through several lines.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      SDL_Keycode k = e.key.keysym.sym;
      in.accept |= k == SDLK_RETURN || k == SDLK_SPACE;
      in.up |= k == SDLK_UP;
      in.down |= k == SDLK_DOWN;
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
      // With several left presses in one frame, the last one's position is the one tested.
      pressed = true;
      in.pointer = {float(e.button.x), float(e.button.y)};
    }
  }
  if (pressed) {
    Vec2 p = screenPosition(b);
    // The hit test uses the same limited size as the drawing, so the clickable area matches the
    // box on screen, edges included.
    DialogueBoxSettings s = DialogueBox_UsableSettings(b->settings);
    float dx = in.pointer.x - p.x, dy = in.pointer.y - p.y;
    in.click = dx >= 0 && dy >= 0 && dx <= s.size.x && dy <= s.size.y;
  }
  return in;
}

// Without hideWhenDone the node's visibility is left alone in both directions, so neither starting
// nor finishing a dialogue changes it.
void setVisible(DialogueBox* b, bool visible) {
  if (b->settings.hideWhenDone) b->node.visible = visible;
}

// Reacts to the runner's new state; a run of plain commands is handed out at
// once, up to the next line, options, wait or held command, or up to the
// update's share of commands: the rest follows at the next update.
void dialogueBoxShown(DialogueBox* b) {
  for (int commands = 0;;) {
    DialogueRunner& r = b->runner;
    switch (r.state) {
      case DialogueState::Line:
        // A speed of zero or less, or NaN, shows the whole line at once; otherwise typing starts
        // from nothing and dialogueBoxUpdate advances it.
        b->typed = b->settings.typeSpeed > 0 ? 0.0f : float(codePoints(r.text));
        Event_Notify(&b->onLine, b, EventData(std::string_view(r.text)));
        return;
      case DialogueState::Options: b->pick = 0; return;
      case DialogueState::Command: {
        std::string_view c = r.command;
        // "wait 1.5" stores 1.5 for dialogueBoxUpdate to count down. An unreadable or non-finite
        // number becomes 0, which resumes at the next update. A bare "wait" has no trailing space,
        // so it goes to the game like other commands.
        if (c.size() > 4 && c.substr(0, 5) == "wait ") {
          double secs = 0;
          b->waiting = Text_ParseF64(Text_Trim(c.substr(5)), secs) && std::isfinite(secs) ? secs : 0;
          return;
        }
        // Cleared before the handlers run, so only a DialogueBox_Hold called while this command is
        // being reported stops the loop. The state is checked as well, because a handler may have
        // moved the runner on.
        b->held = false;
        Event_Notify(&b->onCommand, b, EventData(c));
        if (b->held || r.state != DialogueState::Command) return;
        // The runner stays in the Command state here, and dialogueBoxUpdate continues it from
        // there. The cap keeps a dialogue that loops through commands alone from hanging the
        // frame.
        if (++commands >= kDialogueBoxCommandsPerUpdate) return;
        Dialogue_Continue(&r);
        continue;
      }
      case DialogueState::Finished:
        Event_Notify(&b->onFinished, b, EventData());
        r.state = DialogueState::Idle;
        setVisible(b, false);
        return;
      case DialogueState::Idle: setVisible(b, false); return;
    }
  }
}

void updateOptions(DialogueBox* b, const BoxInput& in) {
  DialogueRunner& r = b->runner;
  int32_t n = int32_t(r.options.size());
  if (n <= 0) return;
  if (in.down) b->pick = (b->pick + 1) % n;
  // Adding n first keeps the value from going negative: with 3 options and pick 0, up gives (0 + 3
  // - 1) % 3 = 2, the last one.
  if (in.up) b->pick = (b->pick + n - 1) % n;
  bool clicked = false;
  if (in.click) {
    DialogueBoxSettings s = DialogueBox_UsableSettings(b->settings);
    Vec2 p = screenPosition(b);
    // Inverts the row positions used in dialogueBoxDraw, so both must change together. With font
    // size 20 and padding 10, rows start at 38 and are 27 tall; a click 70 below the top gives 32
    // / 27, row 1. Flooring makes a click just above the first row -1, where truncation would give
    // 0.
    float row = std::floor((in.pointer.y - p.y - (1.4f * s.fontSize + s.padding)) / (1.35f * s.fontSize));
    float dx = in.pointer.x - p.x;
    if (dx >= 0 && dx <= s.size.x && row >= 0 && row < float(n)) {
      b->pick = int32_t(row);
      clicked = true;
    }
  }
  if (clicked || in.accept) {
    Dialogue_Choose(&r, b->pick);
    dialogueBoxShown(b);
  }
}

// NaN ends at the lower bound.
float limited(float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; }

}  // namespace

// Works on a copy, so the stored settings keep what was set. A font size of 500 becomes 200 and a
// NaN width becomes 16; fields not limited here pass through.
DialogueBoxSettings DialogueBox_UsableSettings(const DialogueBoxSettings& s) {
  DialogueBoxSettings u = s;
  u.size = {limited(s.size.x, 16, 4096), limited(s.size.y, 16, 4096)};
  u.typeSpeed = limited(s.typeSpeed, 0, 100000);
  u.fontSize = limited(s.fontSize, 4, 200);
  u.padding = limited(s.padding, 0, 200);
  return u;
}

// Failures are cached as null too, so a missing or broken dialogue is logged once and not read
// again. The game owns the result; callers must not free it.
const DialogueData* Game_LoadDialogue(Game* game, const std::string& path) {
  if (auto it = game->dialogues.find(path); it != game->dialogues.end()) return it->second;
  std::string full = JoinPath(game->projectDir, path);
  DialogueData* result = nullptr;
  std::string text;
  if (!Path_IsInside(game->projectDir, full) || !Pack_ReadFile(full, &text)) {
    Log_Error("Couldn't read the dialogue {}", full);
  } else {
    auto d = std::make_unique<DialogueData>();
    if (ProjectError e = ParseDialogue(text, d.get()); e != ProjectError::None) {
      Log_Error("Couldn't load the dialogue {}: {}", full, Enum_Name(e));
    } else {
      result = d.get();
      game->dialoguesOwned.push_back(d.release());
    }
  }
  game->dialogues[path] = result;
  return result;
}

void DialogueBox_Start(DialogueBox* b, std::string_view startNode) {
  Game* game = boxGame(b);
  if (!game) return;
  const DialogueData* data = Game_LoadDialogue(game, b->dialogue);
  if (!data) return;
  // Created at the first start and kept on the game, so boxes of the same game share their
  // variables.
  if (!game->dialogueVariables) {
    game->dialogueVariables = new DialogueVariables;
    game->dialogueVariablesOwned = true;
  }
  b->runner.shared = game->dialogueVariables;
  setVisible(b, true);
  if (Dialogue_Start(&b->runner, data, startNode)) {
    dialogueBoxShown(b);
    return;
  }
  if (!startNode.empty() && Dialogue_FindNode(data, startNode) < 0)
    Log_Warn("{} has no node {}", b->dialogue, startNode);
  if (b->runner.state == DialogueState::Finished) Event_Notify(&b->onFinished, b, EventData());
  b->runner.state = DialogueState::Idle;
}

// Meant to be called from an onCommand handler, since the flag is reset just before each such
// notification.
void DialogueBox_Hold(DialogueBox* b) { b->held = true; }
// Only clears the flag; the dialogue moves on in a later dialogueBoxUpdate, not inside this call.
void DialogueBox_Release(DialogueBox* b) { b->held = false; }

void dialogueBoxUpdate(Node* node, FrameEvents events, double dt) {
  DialogueBox* b = Node_As<DialogueBox>(node);
  if (!b) return;
  // The first update only starts or hides the box and reads no input, so a key pressed in that
  // frame can't skip the first line.
  if (!b->started) {
    b->started = true;
    if (b->settings.autostart && !b->dialogue.empty()) {
      bool loaded = boxGame(b) && Game_LoadDialogue(boxGame(b), b->dialogue);
      DialogueBox_Start(b, b->startNode);
      DialogueState st = b->runner.state;
      // A box whose dialogue failed to load keeps its visibility, as does one now running; a
      // dialogue that ended at once falls through and is hidden.
      if (!loaded || st == DialogueState::Line || st == DialogueState::Options || st == DialogueState::Command) return;
    }
    setVisible(b, false);
    return;
  }
  if (!boxGame(b)) return;
  BoxInput in = readInput(b, events);
  DialogueRunner& r = b->runner;
  switch (r.state) {
    case DialogueState::Command:
      if (b->held) return;
      // A wait of 0.5 with updates of 0.2 leaves 0.3, then 0.1, then goes below zero, so the
      // dialogue continues in the third update.
      if (b->waiting > 0) {
        b->waiting -= dt;
        if (b->waiting > 0) return;
      }
      Dialogue_Continue(&r);
      dialogueBoxShown(b);
      return;
    case DialogueState::Options: updateOptions(b, in); return;
    case DialogueState::Line: {
      float c = float(codePoints(r.text));
      // The first accept or click completes a line still being typed; only the next one moves the
      // dialogue on.
      if (b->typed < c) {
        if (in.click || in.accept)
          b->typed = c;
        else
          b->typed = std::min(c, b->typed + float(dt) * DialogueBox_UsableSettings(b->settings).typeSpeed);
      } else if (in.click || in.accept) {
        Dialogue_Continue(&r);
        dialogueBoxShown(b);
      }
      return;
    }
    default: return;
  }
}

void dialogueBoxDraw(Node* node, Renderer* renderer) {
  DialogueBox* b = Node_As<DialogueBox>(node);
  Game* game = b ? boxGame(b) : nullptr;
  if (!b || !game) return;
  DialogueState st = b->runner.state;
  if (st != DialogueState::Line && st != DialogueState::Options && st != DialogueState::Command) return;
  DialogueBoxSettings s = DialogueBox_UsableSettings(b->settings);
  FrameArena& ctx = FrameArena_ThisThread();
  RoundedPoints rp = RoundedRectanglePoints({0, 0, s.size.x, s.size.y}, 8);
  toScreenPoints(rp.p, 36);
  fillScreenPolygon(renderer, rp.p, 36, {s.background.r, s.background.g, s.background.b, s.background.a}, ctx);
  // During a command or wait the empty box stays on screen, so it doesn't flicker between lines.
  if (st == DialogueState::Command || !game->resourceManager) return;
  std::string font = s.font.empty() ? std::string(kDefaultFontName) : JoinPath(game->projectDir, s.font);
  ResourceManager* rm = game->resourceManager;
  SDL_Color text{s.textColor.r, s.textColor.g, s.textColor.b, s.textColor.a};
  const DialogueRunner& r = b->runner;
  if (st == DialogueState::Options) {
    if (!r.text.empty()) {
      SDL_Color faded = text;
      // The prompt above the options is drawn at 60% of the text's alpha, so 255 becomes 153.
      faded.a = Uint8(float(text.a) * 0.6f);
      DrawTextWrapped(rm, Tr_Text(r.text, game), font, faded, {s.padding, s.padding}, 0.9f * s.fontSize, 0, ctx);
    }
    for (size_t i = 0; i < r.options.size(); i++) {
      bool picked = int32_t(i) == b->pick;
      SDL_Color c = picked ? SDL_Color{s.pickColor.r, s.pickColor.g, s.pickColor.b, s.pickColor.a} : text;
      std::string label = (picked ? "> " : "   ") + Tr_Text(r.options[i].text, game);
      // The space above the first row is kept even without a prompt, which lets updateOptions find
      // rows without checking for one.
      float y = s.padding + 1.4f * s.fontSize + float(i) * 1.35f * s.fontSize;
      DrawTextWrapped(rm, label, font, c, {s.padding, y}, s.fontSize, 0, ctx);
    }
    return;
  }
  float y = s.padding;
  if (!r.speaker.empty()) {
    SDL_Color nc{s.nameColor.r, s.nameColor.g, s.nameColor.b, s.nameColor.a};
    DrawTextWrapped(rm, Tr_Text(r.speaker, game), font, nc, {s.padding, s.padding}, 0.85f * s.fontSize, 0, ctx);
    y += 1.2f * s.fontSize;
  }
  std::string line = Tr_Text(r.text, game);
  // The whole line is translated before it is cut, as a partial string would not match its
  // translation. The typed count is fractional, so 3.7 shows three characters.
  std::string_view shown = firstCodePoints(line, size_t(std::max(0.0f, std::floor(b->typed))));
  // Wrapping leaves the padding free on both sides: a width of 400 with padding 20 wraps at 360.
  DrawTextWrapped(rm, shown, font, text, {s.padding, y}, s.fontSize, s.size.x - 2 * s.padding, ctx);
}

}  // namespace ambervane
