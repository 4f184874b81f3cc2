// The project's mix buses: the rules for their names, the sound nodes routed
// to each, and renaming or removing a bus together with the nodes that name it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The problem with giving the bus at `index` (-1: a bus not in the list
// yet) the name, in the user's words; empty when the name is acceptable.
// Names are compared without regard to case.
std::string BusNameProblem(const std::vector<BusDef>& buses, int64_t index, std::string_view name);

// The sound nodes (audio players, 2D audio players, music players) of every
// scene routed to the bus: for "" and "Master" those naming no bus or
// exactly "Master", otherwise those naming it byte for byte.
int64_t Bus_NodeCount(const Project& p, std::string_view name);

// Every sound node naming `from` byte for byte names `to` instead (empty:
// it plays on Master). Returns how many changed.
int64_t Bus_RetargetNodes(Project& p, std::string_view from, std::string_view to);

// The list with only Master when it is empty (an open project always has
// Master first).
void Buses_EnsureMaster(std::vector<BusDef>& buses);

}  // namespace ambervane_editor
