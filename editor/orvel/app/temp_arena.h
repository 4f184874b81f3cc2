// Old path of orvel/core/temp_arena.h, kept while code written against it moves over.
#pragma once
#include "orvel/core/temp_arena.h"
