// Whole-file reads of the engine's data files: each kind of file with its
// own size limit (the reading itself, regular files only, is base's).
#pragma once
#include <cstdint>
#include <string>

#include "base/whole_file.h"

namespace ambervane {

// Size limits per kind of file, far above what a real project holds; they
// keep a hostile or mistaken file (a disk image named like a scene) out of
// memory. A scene may carry large painted tile layers.
inline constexpr uint64_t kMaxSceneFileBytes = uint64_t{256} << 20;
inline constexpr uint64_t kMaxProjectFileBytes = uint64_t{64} << 20;
inline constexpr uint64_t kMaxAnimationFileBytes = uint64_t{64} << 20;
inline constexpr uint64_t kMaxDataFileBytes = uint64_t{64} << 20;
// Picture and font files are read whole before they are decoded.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{256} << 20;
inline constexpr uint64_t kMaxFontFileBytes = uint64_t{256} << 20;
// An LDtk project or level file: fifty times the largest projects made with
// it (about a megabyte; large worlds keep their levels in files of their
// own). Reading one costs a few times its size and its tree has a budget of
// eight bytes a byte, so the worst file stays near a gigabyte.
inline constexpr uint64_t kMaxLDtkFileBytes = uint64_t{64} << 20;

// Whole file into memory under the largest limit (a scene's); false when it
// cannot be read.
inline bool ReadWholeFile(const std::string& path, std::string& out) {
  return bool(File_ReadWhole(path, out, kMaxSceneFileBytes));
}

}  // namespace ambervane
