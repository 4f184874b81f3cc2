// The precompiled header every test program without a family of its own
// compiles against: GoogleTest, the standard library parts tests use most,
// and the shared test helpers. Only headers every test program reaches: a
// test that compiles with it compiles without it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"
