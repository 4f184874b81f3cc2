// Feeds arbitrary bytes to export.ini's reader and to the INI line walk
// under it. What the reader takes must come back the same through the
// writer; settings changed and written into the file's own text must read
// back as changed; a value the walk sets must be what it reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/ini_text.h"
#include "editor/project/export_settings.h"

using namespace ambervane;
using namespace ambervane_editor;

namespace {

// The walk's lines are in order, inside the text, and a key line's parts
// lie within its line.
void checkWalk(std::string_view text, const IniSyntax& syntax) {
  size_t last = 0;
  Ini_ForEachLine(text, syntax, [&](const IniTextLine& l) {
    if (l.begin < last || l.begin > l.end || l.end > l.next || l.next > text.size()) std::abort();
    if (l.kind == IniTextLine::Key && (l.equals < l.begin || l.equals >= l.end)) std::abort();
    last = l.next;
  });
}

// The value the walk reads last for the key in its section, or null.
const std::string* lastValue(std::string_view text, const IniSyntax& syntax, const IniValue& v, std::string* out) {
  bool found = false;
  Ini_ForEachLine(text, syntax, [&](const IniTextLine& l) {
    if (l.kind == IniTextLine::Key && l.section == v.section && l.key == v.key) {
      *out = std::string(l.value);
      found = true;
    }
  });
  return found ? out : nullptr;
}

// Sets a few values (keys the text has, one it lacks, one in a section it
// lacks) and reads each back.
void checkSetValues(std::string_view text, const IniSyntax& syntax) {
  std::vector<IniValue> values;
  // A key set twice reads back as its second value: each is set once.
  auto add = [&](std::string_view section, std::string_view key, std::string value) {
    for (const IniValue& v : values)
      if (v.section == section && v.key == key) return;
    values.push_back({std::string(section), std::string(key), std::move(value)});
  };
  Ini_ForEachLine(text, syntax, [&](const IniTextLine& l) {
    if (l.kind == IniTextLine::Key && values.size() < 3) add(l.section, l.key, "set " + std::to_string(values.size()));
  });
  const std::string firstSection = values.empty() ? std::string() : values[0].section;
  add(firstSection, "fuzz_new_key", "new value");
  add("fuzz new section", "k", "v\nw");
  const std::string out = Ini_SetValues(text, syntax, values);
  checkWalk(out, syntax);
  for (const IniValue& v : values) {
    std::string want;
    for (char c : v.value)
      if (c != '\n' && c != '\r') want += c;
    std::string got;
    if (!lastValue(out, syntax, v, &got) || got != want) {
      std::fprintf(stderr, "[%s] %s set to '%s' reads '%s' in:\n%s\n", v.section.c_str(), v.key.c_str(), want.c_str(),
                   got.c_str(), out.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const IniSyntax strict{.equalsAt = Ini_FirstEquals, .strictSections = true};
  const IniSyntax loose{.equalsAt = Ini_FirstEquals, .strictSections = false};
  checkWalk(text, strict);
  checkWalk(text, loose);
  checkSetValues(text, strict);
  checkSetValues(text, loose);

  ExportSettings read{};
  ExportSettings_Parse(text, read);
  ExportSettings again{};
  if (!ExportSettings_Parse(ExportSettings_ToINI(read), again).empty() || again != read) std::abort();
  // Every target changed through the reader itself: every field it offers
  // set, enabled flipped.
  std::string changes;
  for (int i = 0; i < kExportTargetCount; ++i) {
    changes += "[" + std::string(ExportTarget_Name(ExportTarget(i))) + "]\n";
    changes += read[size_t(i)].enabled ? "enabled = false\n" : "enabled = true\n";
    const uint16_t fields = ExportTarget_Fields(ExportTarget(i));
    for (int f = 0; f < kExportFieldCount; ++f)
      if (fields & (1u << f))
        changes += std::string(EXPORT_FIELDS[f].key) + " = " +
                   (EXPORT_FIELDS[f].kind == ExportFieldKind::Text ? "v" + std::to_string(i) + " " + std::to_string(f)
                    : (i + f) % 2                                  ? "true"
                                                                   : "false") +
                   "\n";
  }
  ExportSettings now = read;
  if (!ExportSettings_Parse(changes, now).empty()) std::abort();
  ExportSettings updated{};
  ExportSettings_Parse(ExportSettings_UpdateINI(text, read, now), updated);
  if (updated != now) std::abort();
  return 0;
}
