// Reading a whole file that came from outside (a project, a font, a path a
// user typed): regular files only, under a size limit the caller chooses per
// kind of file, with the reason when it fails. Folders, devices, FIFOs and
// sockets are refused without being read, and a FIFO never blocks the read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ambervane {

enum class FileReadError : uint8_t {
  None,
  Not_Found,
  Is_Folder,
  Not_Regular,  // a device, FIFO or socket
  No_Access,
  Too_Large,    // over the caller's limit, refused before its bytes are read
  Read_Failed,  // any other failure of the system calls
};

struct FileReadResult {
  FileReadError error = FileReadError::None;
  int sysError = 0;    // errno of the failing call, when there was one
  uint64_t limit = 0;  // the limit a Too_Large file went over
  explicit operator bool() const { return error == FileReadError::None; }
};

// Reads the whole regular file at `path` into `out` (emptied on failure).
// The type and size are checked on the open file, so a path swapped for
// something else in between is still caught. Out of memory on a file within
// the limit is the only exception.
FileReadResult File_ReadWhole(const std::string& path, std::string& out, uint64_t maxBytes);
FileReadResult File_ReadWhole(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

// Reads the first `count` bytes of the regular file at `path` (all of it
// when it is shorter) into `out`: a header, with the same checks as a whole
// read and never more than `count` bytes, whatever the file's size.
FileReadResult File_ReadStart(const std::string& path, std::vector<uint8_t>& out, size_t count);

// The error's name ("Is_Folder") and a phrase for messages ("a folder, not a
// file", "larger than the 256 MiB limit for this kind of file").
const char* FileRead_Name(FileReadError e);
std::string FileRead_Describe(const FileReadResult& r);

}  // namespace ambervane
