// Feeds arbitrary bytes to the parsers of git's output as the editor reads
// it: the NUL-separated porcelain status with its branch header (at the
// repository's top and in a project folder below it), the log's records,
// plain line lists and the configuration list that decides which of a
// repository's program settings are replaced. Nothing may crash; what they
// keep comes from the input, and a replaced setting is one git would run.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/git/model/git_run.h"
#include "editor/git/model/git_snapshot.h"

using namespace ambervane_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view prefix : {std::string_view(), std::string_view("game/")}) {
    GitSnapshot snap;
    Git_ParseStatus(text, prefix, snap);
    for (const GitChange& c : snap.changes) {
      if (c.path.size() > text.size() || c.from.size() > text.size()) std::abort();
      GitChange_Staged(c);
      GitChange_SideMissing(c, true);
      GitChange_SideMissing(c, false);
      if (Git_ChangeOf(snap, c.path).path != c.path) std::abort();
    }
    Git_LeavesCommits(snap);
  }
  size_t bytes = 0;
  for (const GitCommit& c : Git_ParseLog(text))
    bytes += c.hash.size() + c.subject.size() + c.author.size() + c.date.size();
  if (bytes > text.size()) std::abort();
  for (const std::string& line : Git_NonEmptyLines(text))
    if (line.empty() || line.find('\n') != std::string::npos) std::abort();
  const std::vector<GitSetting> overrides = Git_RepositoryOverrides(text);
  for (const GitSetting& s : overrides) {
    if (s.key.empty() || text.find(s.key) == std::string_view::npos) std::abort();
    int times = 0;
    for (const GitSetting& o : overrides) times += o.key == s.key;
    if (times != 1) std::abort();
  }
  Git_Environment({"PATH=/usr/bin", "HOME=/home/u"}, overrides);
  return 0;
}
