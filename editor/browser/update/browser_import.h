// Importing files into the project as the browser does: one file with its
// console lines, the assets script and the new row selected; and a large
// choice of files imported a slice per frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/store/update.h"

namespace ambervane_editor {

// Up to this many files are imported at once, each with its own line; more
// run as a batch, a slice per frame, with one summary line.
inline constexpr size_t kImportAtOnce = 32;
// A slice of a batch takes at most this many files, and stops early once it
// has taken this long, so that the window keeps drawing.
inline constexpr size_t kImportSliceFiles = 64;
inline constexpr double kImportSliceSeconds = 0.012;

void Browser_ImportFile(State& s, const std::string& path);

// Starts a batch of files (any earlier one still running takes them on) and
// imports its first slice; returns the command for the next slice, if any.
Command Browser_ImportBatch(State& s, std::vector<std::string> files);
// The next slice of the running batch; at its end the assets script is
// written once, the last new asset selected and the summary line said.
Command Browser_ImportStep(State& s);
// "Importing 340 of 2000 files" while a batch runs, "Converting
// story.yarn..." while a Yarn script converts, else empty.
std::string Browser_ImportProgress(const State& s);

// Starts converting a Yarn script on a worker thread: a long script never
// holds the window. Its Yarn_Converted adds the dialogue.
Command Browser_ImportYarn(State& s, const std::string& path);
// The converted script added as a new dialogue, with its console lines,
// when the project it was started for is still the one open.
void Browser_YarnConverted(State& s, const Yarn_Converted& m);

}  // namespace ambervane_editor
