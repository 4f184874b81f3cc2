// The run loop's record of every open window, reached by Window_Id.
//
// An id is a slot index plus the slot's generation: closing a window frees
// its slot and bumps the generation, so an id kept after its window closed
// never names a later window that reuses the slot (a command closing a stale
// id does nothing). Each record owns the window's widget store, which lives
// here with the application, not with the renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "orvel/core/types.h"
#include "orvel/widget/widget_store.h"

namespace orvel {

struct Window;
struct Window_Target;

struct Window_Record {
  Window* window = nullptr;
  Window_Target* target = nullptr;
  std::unique_ptr<Widget_Store> store;  // stable address while the window is open
};

struct Window_Slot {
  uint32_t generation = 1;
  bool used = false;
  Window_Record rec;
};

struct Window_Table {
  std::vector<Window_Slot> slots;
};

// Takes a free slot (the lowest) for the window and gives it a fresh widget
// store; returns the window's id (never 0).
Window_Id window_table_add(Window_Table& table, Window* window, Window_Target* target);
// The record of an open window; null for 0, an unknown id or a stale one.
Window_Record* window_table_get(Window_Table& table, Window_Id id);
// The id of the open window drawn into target (0 when none).
Window_Id window_table_id_of(const Window_Table& table, const Window_Target* target);
// Destroys the window's widget store and frees its slot; stale ids do nothing.
void window_table_remove(Window_Table& table, Window_Id id);

}  // namespace orvel
