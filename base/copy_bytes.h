// Copying the bytes of one open file into another with what the kernel
// offers: a reflink where the file system shares extents between files
// (nothing is copied until either changes), else copy_file_range (the copy
// stays in the kernel), sendfile, and plain reads and writes last.
#pragma once

#include <cstdint>

namespace ambervane {

// Copies `size` bytes of the regular file `in`, from its current offset,
// into the empty file `out` (open for writing, at its start). A source that
// shrank meanwhile ends the copy at its end. Returns 0 or an errno value.
int File_CopyContents(int in, int out, uint64_t size);

}  // namespace ambervane
