// Old path of orvel/core/ctx.h, kept while code written against it moves over.
#pragma once
#include "orvel/core/ctx.h"
