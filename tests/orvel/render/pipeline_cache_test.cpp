// The pipeline cache file: which data is handed to the driver (a table of
// headers, each row with the fault it would let through), and the file a
// renderer keeps: written when missing, left alone when current, replaced
// when it belongs to another device or is damaged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "orvel/render/internal.h"
#include "orvel/render/renderer.h"
#include "support/vulkan.h"

using namespace orvel;

namespace {

// Made-up identity, so the header table runs without a device. The UUID bytes count up from 0xA0
// to 0xAF, each position with its own value, so comparing at a wrong offset cannot match by
// chance.
VkPhysicalDeviceProperties device_props() {
  VkPhysicalDeviceProperties p{};
  p.vendorID = 0x10005;
  p.deviceID = 0x1234;
  for (uint32_t i = 0; i < VK_UUID_SIZE; ++i) p.pipelineCacheUUID[i] = uint8_t(0xA0 + i);
  return p;
}

// Writes in host byte order over bytes that are already there. The vector does not grow, so at + 4
// must not exceed b.size().
void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A header of version one for `props`, followed by `extra` bytes of data.
std::vector<uint8_t> header_for(const VkPhysicalDeviceProperties& props, size_t extra = 0) {
  // Four 4-byte fields plus the 16 UUID bytes make 32. All of those are overwritten below, so the
  // filler survives only in the extra bytes.
  std::vector<uint8_t> b(32 + extra, 0x5A);
  // Stays 32 whatever `extra` is, since this length counts the header alone; rows that need
  // another claim overwrite it.
  put_u32(b, 0, 32);
  put_u32(b, 4, VK_PIPELINE_CACHE_HEADER_VERSION_ONE);
  put_u32(b, 8, props.vendorID);
  put_u32(b, 12, props.deviceID);
  std::memcpy(b.data() + 16, props.pipelineCacheUUID, VK_UUID_SIZE);
  return b;
}

TEST(PipelineCacheHeader, OnlyThisDevicesWholeHeaderFits) {
  const VkPhysicalDeviceProperties props = device_props();
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
    bool fits;
  };
  std::vector<Row> rows;
  rows.push_back({"a header alone", header_for(props), true});
  rows.push_back({"a header and its data", header_for(props, 1000), true});
  std::vector<uint8_t> b = header_for(props);
  // Drops the last UUID byte while the stated length still says 32, so only the real size gives
  // the fault away.
  b.resize(31);
  rows.push_back({"one byte short of a header (reads past the end)", b, false});
  rows.push_back({"no bytes at all", {}, false});
  b = header_for(props);
  put_u32(b, 0, 31);
  rows.push_back({"a stated length below the header's size", b, false});
  b = header_for(props, 10);
  // 32 + 10 = 42 bytes are present, so 43 is the smallest claim that overruns them; the next row's
  // 42 is the largest that fits.
  put_u32(b, 0, 43);
  rows.push_back({"a stated length past the end of the data", b, false});
  b = header_for(props, 10);
  put_u32(b, 0, 42);
  rows.push_back({"a stated length that ends exactly at the data's end", b, true});
  b = header_for(props);
  put_u32(b, 4, 2);
  rows.push_back({"another header version", b, false});
  b = header_for(props);
  put_u32(b, 8, props.vendorID + 1);
  rows.push_back({"another vendor's cache", b, false});
  b = header_for(props);
  put_u32(b, 12, props.deviceID + 1);
  rows.push_back({"another device's cache", b, false});
  b = header_for(props);
  // Index 31 is the header's last byte. One flipped bit there (0xAF to 0xAE) catches a comparison
  // that stops short of the full UUID.
  b[16 + VK_UUID_SIZE - 1] ^= 1;
  rows.push_back({"another driver build (last byte of the UUID)", b, false});
  b = header_for(props);
  b[16] ^= 0x80;
  rows.push_back({"another driver build (first byte of the UUID)", b, false});
  for (const Row& row : rows)
    EXPECT_EQ(pipeline_cache_fits(row.bytes.data(), row.bytes.size(), props), row.fits) << row.what;
  std::vector<uint8_t> ok = header_for(props);
  // The header itself is valid, so the size argument alone must cause the refusal. The buffer
  // really holds 32 bytes, far fewer than claimed.
  EXPECT_FALSE(pipeline_cache_fits(ok.data(), PIPELINE_CACHE_MAX_BYTES + 1, props))
      << "more than the bound is refused before anything is read";
  EXPECT_FALSE(pipeline_cache_fits(nullptr, 32, props)) << "no data";
}

// A headless renderer keeping its pipeline cache in a folder of the test's.
class CacheFile : public ::testing::Test {
 protected:
  std::string folder;
  std::string path;
  void SetUp() override {
    AMBERVANE_NEED_VULKAN();
    // mkdtemp fills in the X's in place, hence a writable array and not a pointer to a literal.
    char tmpl[] = "/tmp/orvel-pipeline-cache-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    path = folder + "/ui_pipelines.cache";
  }
  void TearDown() override {
    // The folder name is empty when SetUp ended before making one. The error_code overload keeps a
    // failed removal from throwing out of the teardown.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  // Starts and stops a renderer; returns the device's properties.
  VkPhysicalDeviceProperties run_renderer() {
    // The cache is read and written within this renderer's life, so one call is one full round
    // over the file at `path`. Set `path` or the file's contents before calling.
    Renderer r;
    Renderer_Options o;
    o.validation = true;
    o.pipeline_cache_path = path;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return. After a failed start the properties may stay zeroed.
    EXPECT_TRUE(renderer_init_headless(&r, o));
    VkPhysicalDeviceProperties props{};
    if (r.phys_device) vkGetPhysicalDeviceProperties(r.phys_device, &props);
    renderer_destroy(&r);
    // Read after the destroy, so messages raised while tearing down count too.
    EXPECT_EQ(r.validation_messages, 0u) << "the validation layer reported problems";
    return props;
  }
  // A missing file and an empty one both give an empty vector; callers that care assert that it is
  // not empty.
  std::vector<uint8_t> file_bytes() {
    std::vector<uint8_t> b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
    std::fclose(f);
    return b;
  }
  void write_file(const std::vector<uint8_t>& b) {
    // Opening with "wb" truncates, so an empty vector still leaves a file of zero length rather
    // than none.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // 0 stands for a file that cannot be found.
  ino_t inode() {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  bool only_the_cache_in_folder() {
    int n = 0;
    // Any other entry adds 100, so the sum is 1 only for the cache alone: the cache plus one
    // leftover gives 101, a leftover alone 100.
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path() == path ? 1 : 100;
    return n == 1;
  }
};

TEST_F(CacheFile, WrittenWhenMissingAndLeftAloneWhenCurrent) {
  VkPhysicalDeviceProperties props = run_renderer();
  std::vector<uint8_t> first = file_bytes();
  ASSERT_FALSE(first.empty()) << "the renderer wrote its cache";
  EXPECT_TRUE(pipeline_cache_fits(first.data(), first.size(), props)) << "the file names this device";
  EXPECT_TRUE(only_the_cache_in_folder()) << "no temporary file is left behind";
  // A file replaced through a rename gets a new inode even if its bytes are the same, which
  // comparing contents alone would miss.
  ino_t was = inode();
  run_renderer();
  EXPECT_EQ(inode(), was) << "a cache that holds what the driver has is not written again";
  EXPECT_EQ(file_bytes(), first);
}

TEST_F(CacheFile, ForeignOrDamagedFilesAreIgnoredAndReplaced) {
  // The first run supplies the real device's properties and a genuine cache, from which the bad
  // files below are made.
  VkPhysicalDeviceProperties props = run_renderer();
  std::vector<uint8_t> good = file_bytes();
  ASSERT_FALSE(good.empty());
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> foreign = header_for(props, 64);
  foreign[16] ^= 0xFF;  // another driver build
  std::vector<uint8_t> other_device = header_for(props, 64);
  put_u32(other_device, 12, props.deviceID + 1);
  // 40 bytes in all, against the 4096 claimed on the next line.
  std::vector<uint8_t> long_claim = header_for(props, 8);
  put_u32(long_claim, 0, 4096);  // says its header runs past the file
  std::vector<uint8_t> empty;
  // The truncated row keeps 20 bytes, which ends inside the UUID that starts at byte 16.
  const Row rows[] = {{"another driver build's cache", foreign},
                      {"another device's cache", other_device},
                      {"a header that claims more bytes than the file has", long_claim},
                      {"a truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
                      {"an empty file", empty},
                      {"text, not a cache", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}}};
  for (const Row& row : rows) {
    // Overwrites the good cache the previous row's run left, so each row starts from its own bad
    // file.
    write_file(row.bytes);
    run_renderer();
    std::vector<uint8_t> now = file_bytes();
    EXPECT_TRUE(pipeline_cache_fits(now.data(), now.size(), props)) << row.what << ": replaced by the device's own";
    EXPECT_TRUE(only_the_cache_in_folder()) << row.what;
  }
}

TEST_F(CacheFile, AnUnwritableFolderOnlyLosesTheCache) {
  // The parent folder does not exist. run_renderer still expects a successful start and no
  // validation messages, so losing the cache must not become an error.
  path = folder + "/missing-folder/ui_pipelines.cache";
  run_renderer();  // starts and draws as ever
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
