// Whole-file reads of the engine's data files: each kind of file under its
// budget's size (the reading itself, regular files only, and the budgets
// are base's).
#pragma once
#include <cstdint>
#include <string>

#include "base/reader_budget.h"
#include "base/whole_file.h"

namespace ambervane {

// Each kind of file's size limit is its budget's bytes (base's table of
// reader budgets). These names are the limits' older spellings, kept for
// the callers that read one file kind's size alone.
inline constexpr uint64_t kMaxSceneFileBytes = kSceneFileBudget.bytes;
inline constexpr uint64_t kMaxProjectFileBytes = kProjectFileBudget.bytes;
inline constexpr uint64_t kMaxAnimationFileBytes = kAnimationFileBudget.bytes;
inline constexpr uint64_t kMaxDataFileBytes = kDataFileBudget.bytes;
inline constexpr uint64_t kMaxPictureFileBytes = kPictureFileBudget.bytes;
inline constexpr uint64_t kMaxFontFileBytes = kFontFileBudget.bytes;
inline constexpr uint64_t kMaxLDtkFileBytes = kLDtkFileBudget.bytes;

// Whole file into memory under the largest limit (a scene's); false when it
// cannot be read.
inline bool ReadWholeFile(const std::string& path, std::string& out) {
  return bool(File_ReadWhole(path, out, kSceneFileBudget.bytes));
}

}  // namespace ambervane
