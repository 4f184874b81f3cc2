// The precompiled header of the engine's core floor and of every floor above
// it (they all link the core): the standard library parts most of them use,
// and the node and scene records with the field tables below them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
