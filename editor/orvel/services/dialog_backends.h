// File dialog back-ends: a zenity child process, the desktop portal's
// FileChooser over D-Bus, and the "nothing available" answer. Pieces that
// need no desktop are exposed for tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "orvel/services/file_io.h"

namespace orvel {

// Full path of an executable found on PATH, or empty.
std::string find_on_path(std::string_view name);

// The zenity argument vector for a request (argv[0] = exe).
std::vector<std::string> zenity_arguments(const Dialog_Request& req, const std::string& exe);

// Splits zenity's output (one path per line) into paths.
std::vector<std::string> zenity_parse_output(std::string_view out);

// "file:///a%20b" -> "/a b"; empty for anything that is not a local file URI.
std::string file_uri_to_path(std::string_view uri);

// Glob patterns for one filter pattern in the windowing library's syntax
// ("png;jpg" -> {"*.png", "*.jpg"}, "*" -> {"*"}).
std::vector<std::string> filter_globs(std::string_view pattern);

std::shared_ptr<Dialog_Backend> zenity_dialog_backend(std::string exe);
std::shared_ptr<Dialog_Backend> portal_dialog_backend();
bool portal_available();
std::shared_ptr<Dialog_Backend> no_dialog_backend();

}  // namespace orvel
