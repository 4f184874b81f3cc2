// Paths taken from data: one lexical join that never drops its base, and the
// containment test every write or delete under a base folder goes through.
#pragma once
#include <string>
#include <string_view>

namespace ambervane {

// Cleans a path lexically: doubled and trailing slashes go, "." parts go,
// "name/.." pairs cancel. A leading ".." of a relative path stays; ".." at
// the root of an absolute path stays at the root. Empty gives ".".
std::string Path_Clean(std::string_view path);

// Concatenates base, "/" and rel and cleans the result. A rel that starts
// with "/" is still taken as relative to base ("a" + "/b" is "a/b"): joining
// never drops the base, unlike std::filesystem's operator/.
std::string JoinPath(std::string_view base, std::string_view rel);

// The path made absolute against the working folder and cleaned; cleaned as
// given when the working folder can't be read. Links are not looked at.
std::string Path_Absolute(std::string_view path);

// True when path, cleaned, is base itself or lies below it (both cleaned, and
// both absolute or both relative). Purely lexical: links are not looked at.
bool Path_IsInside(std::string_view base, std::string_view path);

}  // namespace ambervane
