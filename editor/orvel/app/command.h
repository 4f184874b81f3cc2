// Old path of orvel/core/command.h, kept while code written against it moves over.
#pragma once
#include "orvel/core/command.h"
