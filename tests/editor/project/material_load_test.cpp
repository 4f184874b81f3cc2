// Physics materials as the editor loads them: the reader's values (it holds
// them to 0 and restitution to at most 1), finite. The sliders' ranges
// (friction 0..2, density 0..100) bound nothing that is read: a file with
// friction 3 keeps it through a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/project/project_load.h"
#include "support/files.h"

using namespace ambervane_editor;

TEST(MaterialLoad, ValuesAsReadAndFinite) {
  test_support::Temp_Dir dir;
  struct Case {
    const char* what;
    const char* text;
    float friction, restitution, density;
  } cases[] = {
      {"plain", "<material friction=\"0.2\" restitution=\"0.9\" density=\"2.5\"/>", 0.2f, 0.9f, 2.5f},
      {"above the sliders' ranges", "<material friction=\"3\" restitution=\"1.5\" density=\"1000\"/>", 3, 1, 1000},
      {"below the ranges", "<material friction=\"-1\" restitution=\"-1\" density=\"-2\"/>", 0, 0, 0},
      {"infinite values keep the defaults", "<material friction=\"inf\" restitution=\"inf\" density=\"inf\"/>", 0.6f, 1,
       1},  // the reader itself caps restitution at 1
      {"NaN", "<material friction=\"nan\" restitution=\"nan\" density=\"nan\"/>", 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::ofstream(dir.path / "m.material.xml") << c.text;
    MaterialDef m;
    EXPECT_EQ(Project_LoadMaterial(dir.path.string(), "m.material.xml", m), "") << c.what;
    EXPECT_FLOAT_EQ(m.material.friction, c.friction) << c.what;
    EXPECT_FLOAT_EQ(m.material.restitution, c.restitution) << c.what;
    EXPECT_FLOAT_EQ(m.material.density, c.density) << c.what;
    EXPECT_TRUE(m == m) << c.what;
  }
}
