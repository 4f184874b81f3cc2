// Paths taken from data (project files, archives, settings): one lexical
// join that never drops its base, and the containment check that must pass
// before anything is written, renamed or deleted at such a path.
#pragma once

#include <string>
#include <string_view>

namespace ambervane {

// `base` joined with `rel` and cleaned lexically ("." parts and repeated
// separators removed, ".." folded). `rel` is always taken as relative: a
// leading "/" does not replace the base. The result may still leave the
// base through ".." parts; JoinPath_Inside checks that.
std::string JoinPath(std::string_view base, std::string_view rel);

// The path of `rel` inside the folder `base`, or an empty text when it would
// leave it: absolute, with a ".." that climbs out, empty, holding control
// characters, or, once symbolic links are followed (of the parts that
// exist), outside the canonical folder.
std::string JoinPath_Inside(std::string_view base, std::string_view rel);

}  // namespace ambervane
