// Feeds arbitrary bytes to the game pack's index reader. The first eight
// bytes give the pack file's size, the rest is the index. Nothing may crash;
// every entry it keeps lies inside the file and no two share bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/resources/pack.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint64_t fileSize = 0;
  for (int i = 7; i >= 0; --i) fileSize = fileSize << 8 | data[i];
  std::map<std::string, PackEntry> entries;
  std::string error;
  bool ok = Pack_ParseIndex(std::span<const uint8_t>(data + 8, size - 8), fileSize, &entries, &error);
  if (!ok) {
    if (error.empty() || !entries.empty()) std::abort();
    return 0;
  }
  std::vector<PackEntry> byOffset;
  for (const auto& [name, e] : entries) {
    if (e.offset > fileSize || e.size > fileSize - e.offset) std::abort();
    if (e.size > 0) byOffset.push_back(e);
  }
  std::sort(byOffset.begin(), byOffset.end(),
            [](const PackEntry& a, const PackEntry& b) { return a.offset < b.offset; });
  for (size_t i = 1; i < byOffset.size(); ++i)
    if (byOffset[i].offset < byOffset[i - 1].offset + byOffset[i - 1].size) std::abort();
  return 0;
}
