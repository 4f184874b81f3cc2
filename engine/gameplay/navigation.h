// Navigation: a region's grid of cells blocked by static bodies' shapes
// (grown by an agent radius), paths over it, and agents that follow their
// path, keep apart and move their parent.
#pragma once
#include <cstdint>

#include "engine/core/node.h"

namespace ambervane {

struct NavRegion;
struct NavAgent;

// The most cells a grid has: a region that would need more keeps its
// columns and takes fewer rows, and says so once with its name.
inline constexpr int64_t kMaxNavCells = 4'000'000;

// Builds the region's grid now (its first update does it too).
void NavRegion_Rebuild(NavRegion* region);
// Finds a path from the agent's position to `target` over the grid of the
// region it stands in and starts following it; false (and `onPathFailed`
// told) when no region holds it or no path leads there.
bool NavAgent_SetTarget(NavAgent* agent, Vec2 target);
void navRegionUpdate(Node* node, FrameEvents events, double deltaTime);
void navAgentUpdate(Node* node, FrameEvents events, double deltaTime);

}  // namespace ambervane
