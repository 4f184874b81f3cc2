/*
 * Keeps open windows in reusable slots and names them by ids that go stale on removal. An id joins
 * a slot's position with its generation; lookup checks both, and removal raises the generation, so
 * an old id finds nothing even after its slot is taken again.
 */
#include "orvel/app/window_table.h"

namespace orvel {

namespace {
// Slot 0 at generation 3 gives 0x300000001. The added 1 keeps the low half nonzero, leaving 0 free
// to mean no window.
Window_Id make_id(size_t index, uint32_t generation) { return (Window_Id(generation) << 32) | Window_Id(index + 1); }
}  // namespace

Window_Id window_table_add(Window_Table& table, Window* window, Window_Target* target) {
  size_t i = 0;
  while (i < table.slots.size() && table.slots[i].used) i++;
  if (i == table.slots.size()) table.slots.emplace_back();
  Window_Slot& slot = table.slots[i];
  slot.used = true;
  slot.rec.window = window;
  slot.rec.target = target;
  slot.rec.store = std::make_unique<Widget_Store>();
  widget_store_init(*slot.rec.store);
  return make_id(i, slot.generation);
}

Window_Record* window_table_get(Window_Table& table, Window_Id id) {
  uint64_t index = (id & 0xFFFFFFFFu);
  if (index == 0 || index > table.slots.size()) return nullptr;
  Window_Slot& slot = table.slots[index - 1];
  if (!slot.used || slot.generation != uint32_t(id >> 32)) return nullptr;
  return &slot.rec;
}

Window_Id window_table_id_of(const Window_Table& table, const Window_Target* target) {
  for (size_t i = 0; i < table.slots.size(); i++) {
    const Window_Slot& slot = table.slots[i];
    if (slot.used && slot.rec.target == target) return make_id(i, slot.generation);
  }
  return 0;
}

void window_table_remove(Window_Table& table, Window_Id id) {
  Window_Record* rec = window_table_get(table, id);
  if (!rec) return;
  Window_Slot& slot = table.slots[(id & 0xFFFFFFFFu) - 1];
  // Must come before the record is reset, which frees the store.
  if (rec->store) widget_store_destroy(*rec->store);
  slot.rec = Window_Record{};
  slot.used = false;
  // Generation 0 never appears in an id, so a wrapped counter skips it.
  if (++slot.generation == 0) slot.generation = 1;
}

}  // namespace orvel
