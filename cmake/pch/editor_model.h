// The precompiled header of the editor's model floor (project, archives,
// settings, the toolchain): the standard library parts, fmt and the project
// records, the lowest of the floor's folders.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "editor/project/project.h"
