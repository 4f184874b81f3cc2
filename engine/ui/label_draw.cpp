// Label drawing and bounds: the translated text measured unwrapped in the
// label's font and size, drawn at the node or centred on it.
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane {

namespace {

Game* labelGame(const Node* node) { return node && node->scene ? node->scene->game : nullptr; }

// Where the text's top-left corner goes in the node's coordinates.
Vec2 textOrigin(const Label* l, Vec2 size) { return l->centered ? Vec2{-size.x / 2, -size.y / 2} : Vec2{}; }

}  // namespace

void Label_draw(Node* node, Renderer*) {
  Label* l = Node_As<Label>(node);
  Game* game = labelGame(node);
  if (!l || !game || !game->resourceManager) return;
  std::string text = Tr_Text(l->text, game);
  if (text.empty()) return;
  FrameArena& ctx = FrameArena_ThisThread();
  Vec2 size = MeasureText(game->resourceManager, text, l->font, l->size, ctx);
  SDL_Color c{l->color.r, l->color.g, l->color.b, l->color.a};
  DrawTextWrapped(game->resourceManager, text, l->font, c, textOrigin(l, size), l->size, 0, ctx);
}

NodeBounds Label_getBounds(Node* node) {
  Label* l = Node_As<Label>(node);
  Game* game = labelGame(node);
  if (!l || !game) return {};
  Vec2 size;
  if (game->resourceManager)
    size = MeasureText(game->resourceManager, Tr_Text(l->text, game), l->font, l->size, FrameArena_ThisThread());
  Vec2 o = textOrigin(l, size);
  return NodeBounds{FRect{o.x, o.y, size.x, size.y}, true};
}

}  // namespace ambervane
