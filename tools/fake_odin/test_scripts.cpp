// The scripts a fake compile links into the player: plain C++ records
// registered through the engine's C face, as a compiled game's are.
// Counter counts its frames (hot reload must keep the count) and says so on
// the game's log once a second.
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/player/player_api.h"

namespace {

struct Counter {
  void* node;
  void* scene;
  void* game;
  int64_t count;
  float speed;
};

AvString str(const char* s) { return AvString{s, int64_t(std::char_traits<char>::length(s))}; }

void update(void* self, double) {
  auto* c = static_cast<Counter*>(self);
  ++c->count;
  if (c->count % 60 == 0) {
    std::string line = "count " + std::to_string(c->count);
    AvLog_Write(1, AvString{line.data(), int64_t(line.size())});
  }
  float x = 0, y = 0;
  AvNode_Position(c->node, &x, &y);
  AvNode_SetPosition(c->node, x + c->speed, y);
}

}  // namespace

int main(int argc, char** argv) {
  static const AvScriptField fields[] = {
      {str("count"), 1, 4, int64_t(offsetof(Counter, count)), str("0")},
      {str("speed"), 0, 1, int64_t(offsetof(Counter, speed)), str("0")},
  };
  AvScriptType counter{};
  counter.name = str("Counter");
  counter.file = str("scripts/counter.odin");
  counter.line = 3;
  counter.size = sizeof(Counter);
  counter.align = alignof(Counter);
  counter.fields = fields;
  counter.fieldCount = 2;
  counter.update = update;
  if (!AvScript_Register(&counter)) return 70;
  return AvPlayer_Main(argc, argv);
}
