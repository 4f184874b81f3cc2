// ambervane-demo FOLDER
//
// Writes the demo project (its project file, three scenes and the three
// pictures the scenes use) into FOLDER, over an older demo there. Exit
// status 0 on success, 1 when a file could not be written, 2 on wrong usage.
#include <cstdio>
#include <string>

#include "editor/project/new_project.h"
#include "editor/project/project_save.h"

using namespace ambervane_editor;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ambervane-demo FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  Project demo = Project_CreateDemo(folder);
  // Scene files already in the folder are an older demo's: replaced.
  Project_OwnSceneFiles(demo);
  if (std::string problem = Project_Save(demo); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  if (std::string problem = Demo_WritePictures(folder); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  return 0;
}
