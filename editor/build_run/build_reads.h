// What a build of a project's own code reads, summed into the fingerprint
// the user's trust is kept for: the plugins/ and scripts/ folders, and every
// file inside the project their sources pull in (an Odin import, #load or
// foreign import; a C++ #include, as the test compiler builds plugins from
// C++). A read that leads outside the project folder, directly or through a
// link, refuses the build with the path named.
#pragma once

#include <cstdint>
#include <string>

namespace ambervane_editor {

struct BuildReads {
  // The SHA-256 of the manifest in hexadecimal; empty when refused.
  std::string digest;
  // Why no build may run (names the file and what it reads); empty when none.
  std::string problem;
  int64_t scripts = 0;               // .odin files under scripts/ that the editor did not generate
  int64_t plugins = 0;               // plugin folders in plugins/
  bool ownLanguageSettings = false;  // scripts/ols.json the editor did not write
  bool hasCode() const { return scripts > 0 || plugins > 0 || ownLanguageSettings; }
};

// Every entry of plugins/ and scripts/, sub-folders included, by its path,
// its kind and, for a file, the SHA-256 of its bytes; a link inside the
// project counts by what it leads to, its content for a file; a pipe or
// device by its name, never opened; the files the editor regenerates before
// each build (scripts/assets.odin, scripts/ols.json with their markers) not
// at all. Then every file or package folder the sources name, in the
// order they name them. Past the bounds (files, bytes, nesting) nothing is
// summed: `problem` says which.
BuildReads BuildReads_Fingerprint(const std::string& projectFolder);

}  // namespace ambervane_editor
