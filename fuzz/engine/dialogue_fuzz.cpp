// Feeds arbitrary bytes to the dialogue readers: the `.dialogue.xml` reader
// (a dialogue that reads must come back the same after writing), the Yarn
// converter, and every text of what they made through the expression
// evaluator and a short run of the dialogue runner.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/dialogue/yarn_convert.h"

using namespace ambervane;

namespace {

void exercise(const DialogueData& d) {
  for (const DialogueNode& n : d.nodes)
    for (const DialogueStep& s : n.steps) {
      Dialogue_IsExpression(s.condition);
      Dialogue_IsExpression(s.expression);
    }
  DialogueRunner r;
  Dialogue_Start(&r, &d, "");
  for (int i = 0; i < 50 && r.state != DialogueState::Finished; i++) {
    if (r.state == DialogueState::Options)
      Dialogue_Choose(&r, i % int64_t(r.options.size()));
    else
      Dialogue_Continue(&r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DialogueData d;
  if (ParseDialogue(text, &d) == ProjectError::None) {
    std::string once = FormatDialogue(d);
    DialogueData back;
    if (ParseDialogue(once, &back) != ProjectError::None) std::abort();
    if (FormatDialogue(back) != once) std::abort();
    exercise(d);
  }
  YarnConversion y = Yarn_Convert(text);
  exercise(y.data);
  Dialogue_IsExpression(text);
  return 0;
}
