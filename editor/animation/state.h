// The Animation tab's and the atlases' part of the editor state (State::anim,
// State::atlas).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The animation tool.
struct AnimEditState {
  int64_t selected = 0;  // clamped to the list only when read
  bool playing = false;
  double time = 0;       // the preview clock, seconds
  int64_t lastTick = 0;  // raw monotonic nanoseconds at the last tick
  bool tickPending = false;
  Widget_ID nameId = 0;  // the name field typed in last
  std::string nameText;  // what was typed there last, also when refused
  std::string asset;     // the set or Aseprite file shown; empty: follow the selection
  // The console line of the rename being typed, which each further letter
  // rewrites (-1: none), and the names it goes from and has reached.
  int64_t renameLine = -1;
  std::string renameFrom, renameTo;
};

// One atlas packing on a worker thread (atlas_edit.cpp): the atlas it
// writes, found again by its path when the result comes back, the job's
// serial (a result without a run of its serial is a stale one and is
// dropped), and the edits made while it runs, packed in one job once it
// ends, so an atlas's files are written by one job at a time, the newest
// data last. `creating`: the job makes a new atlas, added to the project
// when it has written its files. `held`: its job waits for an export's
// file step, which may be copying the atlas's files, to end. `removed`: the
// atlas left the project meanwhile (with `deleted`, its file was deleted
// and goes again once the job wrote it).
struct AtlasPackTicket;
struct AtlasPackRun {
  std::string path;
  int64_t serial = 0;
  bool creating = false;
  bool held = false;
  bool announce = false;  // "Packed <path>" when the job ends (Pack Again)
  bool again = false;
  bool announceAgain = false;
  bool removed = false;
  bool deleted = false;
  std::shared_ptr<AtlasPackTicket> ticket;  // lets a closing project wait for the job
};
// The edited atlas is named by its path: an index would point at another
// atlas once one before it is removed.
struct AtlasEditState {
  std::string path;
  std::vector<AtlasPackRun> packing;
};

}  // namespace ambervane_editor
