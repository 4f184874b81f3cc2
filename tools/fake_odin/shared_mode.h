// The fake compiler's -build-mode:shared: a plugin folder becomes a shared
// library built by g++ from the folder's C++ sources (the fixtures' stand-in
// for Odin), or, for a folder with only Odin sources, from the C++ copy of
// the editor's plugin template named after the folder's package.
#pragma once

#include <string>
#include <vector>

// args: everything after the program name. Returns the exit code; the
// compiler's messages pass through on standard output and error.
int FakeOdin_BuildShared(const std::vector<std::string>& args);
