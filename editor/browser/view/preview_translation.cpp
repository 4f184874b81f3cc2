// A translation table's preview: what the engine's loader reads from it,
// its languages, and the first keys with their first language's texts. The
// table is read once per (path, modification time, size).
#include <fmt/format.h>

#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/preview_pane.h"
#include "engine/core/log.h"
#include "engine/text/localization.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// What the pane shows of a table.
struct TableSummary {
  bool ok = false;
  size_t keys = 0;
  std::string languages;
  std::vector<std::string> lines;  // "key: text" of at most 12 keys
};

PreviewSlot<TableSummary>& slot() {
  static PreviewSlot<TableSummary> s;
  return s;
}

TableSummary readTable(const std::string& path) {
  TableSummary t;
  std::string bytes;
  if (!ambervane::File_ReadWhole(path, bytes, uint64_t{64} << 20)) return t;
  ambervane::Localization loc;
  // The preview logs nothing: the loader's complaints are the engine's.
  void* oldUser = nullptr;
  ambervane::LogSink old =
      ambervane::Log_SetSink([](ambervane::LogLevel, std::string_view, void*) {}, nullptr, &oldUser);
  t.ok = ambervane::Locale_LoadCSV(path, bytes, &loc);
  ambervane::Log_SetSink(old, oldUser);
  if (!t.ok) return t;
  t.keys = loc.texts.size();
  for (size_t i = 0; i < loc.locales.size(); ++i) t.languages += (i ? ", " : "") + loc.locales[i];
  for (const auto& [key, texts] : loc.texts) {
    if (t.lines.size() == 12) break;
    t.lines.push_back(fmt::format("{}: {}", key, texts.empty() ? std::string() : texts[0]));
  }
  return t;
}

}  // namespace

int64_t Preview_TranslationReads() { return slot().loads; }

View translationPreview(Ctx<Msg>* ctx, const AssetDef& asset, const std::string& joined) {
  const Theme& th = *ctx->theme;
  std::vector<View> rows{Preview_Title(ctx, Asset_DisplayName(asset.path))};
  const TableSummary& t = slot().get(joined, FileStamp_Of(joined), readTable);
  if (t.ok) {
    rows.push_back(Preview_Detail(ctx, fmt::format("{} keys in {}", t.keys, t.languages)));
    rows.push_back(
        Preview_Detail(ctx, "Labels and menu items show a key's text when theirs is @key; scripts call e.Tr(key)."));
    for (const std::string& l : t.lines) rows.push_back(Preview_Detail(ctx, l));
  } else {
    rows.push_back(Preview_Text(ctx, "Not a translation table: the first row must be key,<language>,<language>...",
                                th.danger, th.font_xs, Preview_Frame().textWidth));
  }
  return col(std::span<const View>(rows), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
}

}  // namespace ambervane_editor
