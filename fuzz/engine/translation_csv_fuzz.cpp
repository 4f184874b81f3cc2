// Feeds arbitrary bytes to the CSV reader and the translation table, then
// looks keys up. Nothing may crash; what is read stays within the cell and
// language limits, and a refused table keeps nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/text/localization.h"

using namespace ambervane;

namespace {

// Refusals are logged; the fuzzer needs none of it.
const bool quiet = (Log_SetSink([](LogLevel, std::string_view, void*) {}, nullptr), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<std::string>> rows;
  std::string error;
  // A small cell limit, so the fuzzer meets it.
  if (Csv_Parse(text, &rows, &error, 64)) {
    size_t cells = 0;
    for (const auto& row : rows) cells += row.empty() ? 1 : row.size();
    if (cells > 64) std::abort();
  } else if (error.empty() || !rows.empty()) {
    std::abort();
  }
  Localization loc;
  if (!Locale_LoadCSV("fuzz.csv", text, &loc)) {
    if (!loc.texts.empty() || !loc.locales.empty()) std::abort();
    return 0;
  }
  if (loc.locales.size() > kMaxLocales || loc.texts.size() * loc.locales.size() > kMaxCsvCells) std::abort();
  Game game;
  game.localization = &loc;
  for (int64_t current = 0; current < static_cast<int64_t>(loc.locales.size()) + 1 && current < 4; ++current) {
    loc.current = current;
    for (const auto& [key, texts] : loc.texts) {
      if (texts.size() != loc.locales.size()) std::abort();
      Tr_Text("@" + key, &game);
    }
  }
  return 0;
}
