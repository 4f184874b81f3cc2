// Whole-file reads of the engine's data files: regular files only, each kind
// of file with its own size limit, and the reason when a read fails.
#pragma once
#include <cstdint>
#include <string>

#include "engine/records/enum_names.h"

namespace ambervane {

// Why a file could not be read. Readers still report File_Not_Found to their
// callers; this says what happened, for the message.
#define AMBERVANE_FILE_READ_ERROR_VALUES(X) \
  X(None) X(Not_Found) X(Is_Folder) X(Not_Regular) X(No_Access) X(Too_Large) X(Read_Failed)
AMBERVANE_ENUM(FileReadError, int32_t, AMBERVANE_FILE_READ_ERROR_VALUES)

// Size limits per kind of file, far above what a real project holds; they
// keep a hostile or mistaken file (a disk image named like a scene) out of
// memory. A scene may carry large painted tile layers.
inline constexpr uint64_t kMaxSceneFileBytes = uint64_t{256} << 20;
inline constexpr uint64_t kMaxProjectFileBytes = uint64_t{64} << 20;
inline constexpr uint64_t kMaxAnimationFileBytes = uint64_t{64} << 20;
inline constexpr uint64_t kMaxDataFileBytes = uint64_t{64} << 20;

struct FileReadResult {
  FileReadError error = FileReadError::None;
  int sysError = 0;    // errno of the failing call, when there was one
  uint64_t limit = 0;  // the limit a Too_Large file went over
  explicit operator bool() const { return error == FileReadError::None; }
};

// Reads the whole of the regular file at `path` into `out`. Folders, devices,
// FIFOs and sockets are refused without reading (a FIFO never blocks), and a
// file over `maxBytes` is refused before its bytes are read. Never throws
// except for running out of memory on a file within the limit.
FileReadResult File_ReadWhole(const std::string& path, std::string& out, uint64_t maxBytes);

// "a folder, not a file", "larger than the 256 MiB limit", ... for messages.
std::string FileRead_Describe(const FileReadResult& r);

// Whole file into memory under the largest limit (a scene's); false when it
// cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace ambervane
