// Opening folders and files below a folder without following links: each
// part of the relative path is opened from the one before it, so a link
// anywhere on the way (not only at the end) fails instead of leading out.
// For data that came from outside (a project someone sent, an archive).
#pragma once

#include <cstddef>
#include <string_view>

namespace ambervane {

// Opens the folder `rel` ("/"-separated and relative; empty is `base`
// itself) below the open folder `base`, part by part, never following a
// link; with `create`, missing parts are made. The new descriptor, or -1
// with errno set (ELOOP: a part is a link; ENOTDIR: a part is a file;
// EINVAL: a part is empty, "." or "..") and `*failedEnd` the length of the
// prefix of `rel` that ends with the failing part.
int Folder_OpenBelow(int base, std::string_view rel, bool create, size_t* failedEnd);

// Opens the file `rel` below the open folder `base` for reading, the
// folders on the way opened as Folder_OpenBelow does (none is made) and the
// file itself never a link; a FIFO doesn't block the open, so the caller
// checks the kind of what it got. -1 with errno and `*failedEnd` as there (a link
// in the file's own place gives ELOOP and the whole length).
int File_OpenBelow(int base, std::string_view rel, size_t* failedEnd);

// Opens the file `name` (one plain part: no "/", not empty, "." or "..") in
// the open folder `dir` as File_OpenBelow opens its last part: for reading,
// never through a link (ELOOP), never blocking on a FIFO. -1 with errno
// (EINVAL for a name that is no plain part).
int File_OpenIn(int dir, std::string_view name);

}  // namespace ambervane
