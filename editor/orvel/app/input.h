// Old path of orvel/core/input.h, kept while code written against it moves over.
#pragma once
#include "orvel/core/input.h"
