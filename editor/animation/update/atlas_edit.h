// Atlases: packing a project atlas's images into its picture and writing the
// picture with its `.atlas.xml` as one pair, making new atlases, and the
// atlas messages (add and remove images, gap, filter, pack again). The
// messages pack on a worker thread, one job per atlas at a time; edits made
// while one runs are packed by the next, and a packing waits for an
// export's file step, which may copy the atlas files, to end.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"
#include "editor/project/write_target.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// Loads every region's source from the project folder, packs them, and
// writes the picture and the atlas file together (both temporary files
// first, then the renames), so a failure never leaves new pixels beside old
// rectangles. A source that can't be read does not stop the others: it
// keeps the pixels of its last packing when it has some, else it stays
// listed with an empty rectangle (not packed) until it can be read; the
// problem names it. Touches nothing but those files, so a worker thread runs
// it on copies. The answer (its serial 0): `written` with the atlas data
// holding the new rectangles when both files were written, and the problem,
// empty when every image was packed and written. First of all, the picture
// must be a .png and the atlas file an .xml inside the folder that are none
// of the project's other files (`own`, Project_OwnFiles taken on the UI
// thread): else nothing is read or written and the problem names the path.
Atlas_Packed Atlas_PackInFolder(const std::string& folder, const std::vector<ProjectOwnFile>& own,
                                const AtlasDef& atlas);

// A packing's answer given to the record: the rectangles of the picture it
// wrote (an image added since, which the picture lacks, has none), the file
// stamped as the editor's own; when nothing was written the record keeps
// its rectangles and says why in `notWritten`.
void Atlas_ApplyPacking(const Project& p, AtlasDef& atlas, const Atlas_Packed& packed);

// Both on the calling thread. Returns the problem, empty when every image
// was packed and written.
std::string Atlas_PackFiles(const Project& p, AtlasDef& atlas);

// How many of the atlas's images have pixels in its picture (a rectangle
// with an area).
int64_t Atlas_PackedCount(const ambervane::AtlasData& d);

// The path a new atlas named `name` gets: "atlases/<name>.atlas.xml", with
// _2, _3, ... when an asset (any case), a file, or one of `busy` (paths a
// packing is writing) already has it, or an asset or a file has the
// picture beside it ("atlases/<name>.png").
std::string Atlas_CandidatePath(const Project& p, std::string_view name, const std::vector<std::string>& busy = {});

// A packing of the atlas of that path runs (or waits behind one).
bool AtlasEdit_Packing(const State& s, std::string_view path);

// The atlas of that path left the project (its file deleted when
// `deleted`) while a packing of it may run: the edits waiting are dropped,
// and a deleted file, which the running job writes again, is deleted once
// it ends.
void AtlasEdit_AtlasRemoved(State& s, const std::string& path, bool deleted);

// Starts the packings held while an export's file step ran, once no file
// step of an export runs any more.
Command AtlasEdit_StartHeld(State& s);

// Waits for every running packing and packs what waits behind it on this
// thread, each result applied with its console lines, before the project
// closes (or its files are copied or read again): no job writes into a
// project that is no longer open, and no edit is lost. Their messages,
// arriving later, are dropped.
void AtlasEdit_FinishPackings(State& s);

}  // namespace ambervane_editor
