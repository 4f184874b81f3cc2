// Old path of the view tree and the painter: orvel/core/view.h holds the
// records, orvel/paint/paint.h the measuring and painting. Kept while code
// written against it moves over.
#pragma once
#include "orvel/core/view.h"
#include "orvel/paint/paint.h"
