// Copying an open file's bytes into another: every size arrives whole, from
// the source's offset, and a source shorter than asked gives what it has.
#include "base/copy_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/files.h"

using namespace ambervane;

namespace {

TEST(CopyBytes, CopiesWhatWasAskedFromTheOffset) {
  test_support::Temp_Dir tmp{"copy_bytes"};
  struct Case {
    const char* what;
    size_t size;    // bytes in the source
    off_t skip;     // the source's offset before the copy
    uint64_t want;  // bytes asked for
    size_t copied;  // bytes the target holds after
  } cases[] = {
      {"an empty file", 0, 0, 0, 0},
      {"one byte", 1, 0, 1, 1},
      {"more than one chunk of the plain copy", (size_t{1} << 21) + 3, 0, (uint64_t{1} << 21) + 3,
       (size_t{1} << 21) + 3},
      {"from an offset", 5000, 1000, 4000, 4000},
      {"a source shorter than asked", 100, 0, 400, 100},
  };
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = char(i * 7 + i / 251);
    const std::string from = tmp.str() + "/from", to = tmp.str() + "/to";
    test_support::write_file(from, bytes);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::lseek(in, c.skip, SEEK_SET), c.skip);
    EXPECT_EQ(File_CopyContents(in, out, c.want), 0) << c.what;
    ::close(in);
    ::close(out);
    EXPECT_EQ(test_support::read_file(to), bytes.substr(size_t(c.skip), c.copied)) << c.what;
  }
}

}  // namespace
