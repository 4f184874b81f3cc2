// The fake compiler's entry for plugin builds: "odin build DIR
// -build-mode:shared -out:LIB -collection:plugin_api=DIR".
#include <cstdio>
#include <string>
#include <vector>

#include "shared_mode.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args)
    if (a == "-build-mode:shared") return FakeOdin_BuildShared(args);
  std::fprintf(stderr, "odin: this stand-in builds plugins only (-build-mode:shared)\n");
  return 1;
}
