// Old path of orvel/core/clock.h, kept while code written against it moves over.
#pragma once
#include "orvel/core/clock.h"
