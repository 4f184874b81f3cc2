// An Aseprite file with hidden layers, groups and tags, for the tests of
// the editor's Aseprite tools.
#pragma once

#include <filesystem>
#include <string>

#include "support/engine/aseprite_bytes.h"
#include "support/files.h"

namespace layered_aseprite {

namespace ab = ase_bytes;

// 16 x 16, eight frames. Layers A (a red square on frame 0) and B visible,
// C hidden, a hidden group Arms holding Left, a visible group Legs holding
// Right; tags idle over frames 0-3 and run over 4-7; one slice "hit" with a
// pivot and one 9-patch slice "panel".
inline ab::Bytes layeredFile() {
  ab::File f;
  f.frames.assign(8, {});
  ab::SliceKey key;
  key.w = key.h = 8;
  f.frames[0] = {ab::layerChunk({"A", 1}),
                 ab::layerChunk({"B", 1}),
                 ab::layerChunk({"C", 0}),
                 ab::layerChunk({"Arms", 0, 1}),
                 ab::layerChunk({"Left", 1, 0, 1}),
                 ab::layerChunk({"Legs", 1, 1}),
                 ab::layerChunk({"Right", 1, 0, 1}),
                 ab::tagsChunk({{"idle", 0, 3}, {"run", 4, 7}}),
                 ab::sliceChunk("hit", 2, {key}),
                 ab::sliceChunk("panel", 1, {key}),
                 ab::rawCel(0, 4, 4, 8, 8, ab::solid(8, 8, {0xEA, 0x32, 0x3C, 0xFF}))};
  return f.bytes();
}

inline bool writeBytes(const std::filesystem::path& p, const ab::Bytes& b) {
  std::filesystem::create_directories(p.parent_path());
  return test_support::write_file(p.string(), std::string(b.begin(), b.end()));
}

}  // namespace layered_aseprite
