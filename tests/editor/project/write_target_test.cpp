// Where a tool may write a file the project names: for every kind of writer
// (an atlas's picture and file, the resources saved back, a shader's
// bundle, a font's MSDF atlas, a sound's conversion), a path that is a
// scene, a script, project.xml or another asset, has the wrong ending,
// leaves the folder or leads out through a link is refused with a message
// naming the field and the path, and the writer's own path is taken.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "editor/project/dialogue_files.h"
#include "editor/project/project_save.h"
#include "editor/project/write_target.h"
#include "project_files.h"

using namespace ambervane_editor;
using project_files::readAll;
using project_files::writeAll;
namespace fs = std::filesystem;

namespace {

// A project with one file of each kind, on disk where a check looks.
struct Fixture {
  test_support::Temp_Dir dir{"write_target"};
  // Lies outside the project and is where outlink leads, so a write that followed the link would
  // leave something here.
  test_support::Temp_Dir elsewhere{"write_target_out"};
  Project p;
  Fixture() {
    p.folder = dir.str();
    SceneDef main;
    main.name = "Main";
    p.scenes.push_back(main);
    // Goes with the scene at the same position in p.scenes; a refusal names the scene by its name
    // and not by this path.
    p.sceneFiles.push_back("scenes/Main.scene.xml");
    const std::pair<const char*, AssetKind> assets[] = {
        {"img/a.png", AssetKind::Image},           {"atlases/x.atlas.xml", AssetKind::Atlas},
        {"atlases/y.atlas.xml", AssetKind::Atlas}, {"anim/walk.anim.xml", AssetKind::Animation},
        {"themes/t.theme.xml", AssetKind::Theme},  {"dialogues/d.dialogue.xml", AssetKind::Dialogue},
        {"data/d.data.json", AssetKind::Data},     {"materials/m.material.xml", AssetKind::PhysicsMaterial},
        {"shaders/glow.frag", AssetKind::Shader},  {"fonts/f.ttf", AssetKind::Font},
        {"sounds/s.wav", AssetKind::Audio},
    };
    for (const auto& [path, kind] : assets) {
      p.assets.push_back({path, kind});
      writeAll(dir.path / path, "bytes");
    }
    // Index 9 is fonts/f.ttf in the table above, so an asset added before it has to move this
    // number too.
    p.assets[9].msdf = true;
    for (const char* atlas : {"x", "y"}) {
      AtlasDef a;
      a.path = fmt::format("atlases/{}.atlas.xml", atlas);
      // The pictures of both atlases are named but never written to disk. A refusal of
      // atlases/y.png therefore has to come from the atlas record and not from a file found there.
      a.data.image = fmt::format("atlases/{}.png", atlas);
      a.data.regions.push_back({"a", "img/a.png", {0, 0, 1, 1}});
      p.atlases.push_back(a);
    }
    writeAll(dir.path / "project.xml", "<project/>");
    writeAll(dir.path / "scenes/Main.scene.xml", "<scene/>");
    writeAll(dir.path / "scripts/player.odin", "package game\n");
    fs::create_directory_symlink(elsewhere.path, dir.path / "outlink");
  }
};

struct Writer {
  const char* what;
  WriteTarget target;  // with its own, legitimate path
};

std::vector<Writer> writers(const Project& p) {
  // One font gives two targets, the JSON first and the picture second, and each is checked as a
  // writer of its own.
  std::vector<WriteTarget> msdf = WriteTarget_FontAtlas("fonts/f.ttf");
  return {
      {"atlas picture", WriteTarget_AtlasPicture(p.atlases[0])},
      {"atlas file", WriteTarget_Resource(AssetKind::Atlas, "atlases/x.atlas.xml")},
      {"animation set", WriteTarget_Resource(AssetKind::Animation, "anim/walk.anim.xml")},
      {"theme", WriteTarget_Resource(AssetKind::Theme, "themes/t.theme.xml")},
      {"dialogue", WriteTarget_Resource(AssetKind::Dialogue, "dialogues/d.dialogue.xml")},
      {"data resource", WriteTarget_Resource(AssetKind::Data, "data/d.data.json")},
      {"physics material", WriteTarget_Resource(AssetKind::PhysicsMaterial, "materials/m.material.xml")},
      {"shader bundle", WriteTarget_ShaderBundle("shaders/glow.frag")},
      {"MSDF atlas JSON", msdf[0]},
      {"MSDF atlas picture", msdf[1]},
      {"sound conversion", WriteTarget_SoundConversion("sounds/s.ogg", "s.wav")},
  };
}

}  // namespace

TEST(WriteTarget, EveryWriterRefusesAnotherProjectFileAPathOutsideAndAWrongEnding) {
  Fixture f;
  const WriteCheck check(f.p);
  for (const Writer& w : writers(f.p)) {
    // The first ending is the one a refusal names, and the cases below build their paths with it,
    // so that a path meant to fail for its place doesn't fail for its ending.
    const std::string ending = w.target.endings.front();
    // A link inside the project, named like the writer's file, to a scene.
    const std::string alias = "img/alias" + ending;
    // Two writers can share an ending and so the same alias; making a link where one exists would
    // throw.
    fs::remove(f.dir.path / alias);
    fs::create_symlink(f.dir.path / "scenes/Main.scene.xml", f.dir.path / alias);
    // The reasons also fix the order of the checks. A scene's path is reported as the scene even
    // to a writer of pictures, so the owner is looked for before the ending; the folder img is
    // reported for its ending, so that comes before the test for a folder. In img/./b/../a.png the
    // folder img/b doesn't exist, so the path has to be reduced as text to be known as img/a.png.
    const struct {
      const char* what;
      std::string rel;
      std::string why;  // empty: written
    } cases[] = {
        {"a scene", "scenes/Main.scene.xml", "is the scene Main's file, which writing there would replace"},
        {"a script", "scripts/player.odin", "is the script scripts/player.odin, which writing there would replace"},
        {"project.xml", "project.xml", "is the project's project.xml, which writing there would replace"},
        {"another asset", "img/a.png", "is the asset img/a.png, which writing there would replace"},
        {"another asset spelled otherwise", "img/./b/../a.png",
         "is the asset img/a.png, which writing there would replace"},
        {"a link to a scene", alias, "is the scene Main's file, which writing there would replace"},
        {"a wrong ending", "notes/new.txt", "must end with " + ending},
        {"outside", "../x" + ending, "is not a path inside the project folder (after links)"},
        {"absolute", f.elsewhere.str() + "/x" + ending, "is not a path inside the project folder (after links)"},
        {"a link leading out", "outlink/x" + ending, "is not a path inside the project folder (after links)"},
        {"a folder without the ending", "img", "must end with " + ending},
        {"its own path", w.target.rel, ""},
    };
    for (const auto& c : cases) {
      WriteTarget t = w.target;
      t.rel = c.rel;
      // Starts with a text so that the accepted case shows the check empties it, and doesn't
      // merely leave it alone.
      std::string problem = "unset";
      const std::string file = check.file(t, &problem);
      if (c.why.empty()) {
        EXPECT_EQ(problem, "") << w.what << ": " << c.what;
        // An accepted path comes back as a full, normalized path under the project folder, ready
        // to be opened.
        EXPECT_EQ(file, (f.dir.path / c.rel).lexically_normal().string()) << w.what << ": " << c.what;
        continue;
      }
      EXPECT_EQ(file, "") << w.what << ": " << c.what;
      // The message repeats the path as it was given, not in its reduced form, so the user finds
      // it again in the field named.
      EXPECT_EQ(problem, fmt::format("{}, {}, {}: nothing was written", w.target.field, c.rel, c.why))
          << w.what << ": " << c.what;
    }
  }
  EXPECT_TRUE(fs::is_empty(f.elsewhere.path)) << "a check writes nothing";
}

// What each writer's own is, and what it isn't: the other atlas's picture,
// the same file listed as an asset of another kind, a folder named like a
// picture.
TEST(WriteTarget, AWritersOwnFileIsOnlyItsOwn) {
  Fixture f;
  // The same file is now listed twice, as an animation set and as data. The first entry alone
  // would make it the writer's own; the second makes a write there replace another asset.
  f.p.assets.push_back({"anim/walk.anim.xml", AssetKind::Data});
  fs::create_directories(f.dir.path / "img/folder.png");
  // Files assets bring along, which the project lists nowhere itself.
  writeAll(f.dir.path / "fonts/pixel.fnt",
           "info face=\"x\" size=8\ncommon lineHeight=8 base=6 scaleW=8 scaleH=8 pages=1\n"
           "page id=0 file=\"pixel_0.png\"\nchars count=1\n"
           "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n");
  writeAll(f.dir.path / "fonts/pixel_0.png", "page");
  // The tileset's path is relative to the LDtk file, so tiles.png here means levels/tiles.png. The
  // font's page picture is found beside its .fnt in the same way.
  writeAll(f.dir.path / "levels/world.ldtk", R"({"defs":{"tilesets":[{"relPath":"tiles.png"}]},"levels":[]})");
  writeAll(f.dir.path / "levels/tiles.png", "tiles");
  f.p.assets.push_back({"fonts/pixel.fnt", AssetKind::Font});
  f.p.assets.push_back({"levels/world.ldtk", AssetKind::LDtk});
  // Made once the added assets and the files they name are in place, so that the check can find
  // them whether it looks now or at each call.
  const WriteCheck check(f.p);
  // The first atlas's picture at another path.
  auto picture = [&](std::string image) {
    // Works on a copy, so the project's own atlas keeps its picture while the target still belongs
    // to atlases/x.atlas.xml.
    AtlasDef a = f.p.atlases[0];
    a.data.image = std::move(image);
    return WriteTarget_AtlasPicture(a);
  };
  // An image the atlas is built from is refused as well, since packing would overwrite its own
  // source. The .PNG case shows that the ending is compared without regard to case and that the
  // file need not exist yet, and an empty path is shown as (none) so the message still reads.
  const struct {
    const char* what;
    WriteTarget target;
    std::string problem;
  } cases[] = {
      {"an atlas's picture that is another atlas's", picture("atlases/y.png"),
       "The picture of the atlas atlases/x.atlas.xml, atlases/y.png, is the picture of the atlas "
       "atlases/y.atlas.xml, which writing there would replace: nothing was written"},
      {"an atlas's picture that is one of its images", picture("img/a.png"),
       "The picture of the atlas atlases/x.atlas.xml, img/a.png, is the asset img/a.png, which writing there would "
       "replace: nothing was written"},
      {"an animation set whose file another asset lists as data",
       WriteTarget_Resource(AssetKind::Animation, "anim/walk.anim.xml"),
       "The Animation file, anim/walk.anim.xml, is the asset anim/walk.anim.xml, which writing there would replace: "
       "nothing was written"},
      {"an atlas's picture that is a font's page picture", picture("fonts/pixel_0.png"),
       "The picture of the atlas atlases/x.atlas.xml, fonts/pixel_0.png, is a file fonts/pixel.fnt names, which "
       "writing there would replace: nothing was written"},
      {"an atlas's picture that is an LDtk project's tileset", picture("levels/tiles.png"),
       "The picture of the atlas atlases/x.atlas.xml, levels/tiles.png, is a file levels/world.ldtk names, which "
       "writing there would replace: nothing was written"},
      {"a sound's conversion that is an LDtk project's file", WriteTarget_SoundConversion("levels/tiles.png", "t.wav"),
       "The conversion of t.wav, levels/tiles.png, is a file levels/world.ldtk names, which writing there would "
       "replace: nothing was written"},
      {"a picture path that is a folder", picture("img/folder.png"),
       "The picture of the atlas atlases/x.atlas.xml, img/folder.png, is a folder: nothing was written"},
      {"a picture path ending in .PNG", picture("atlases/X2.PNG"), ""},
      {"an empty picture path", picture(""),
       "The picture of the atlas atlases/x.atlas.xml, (none), is not a path inside the project folder (after links): "
       "nothing was written"},
  };
  for (const auto& c : cases) {
    std::string problem;
    const std::string file = check.file(c.target, &problem);
    EXPECT_EQ(problem, c.problem) << c.what;
    // An empty path and a problem always go together, so a writer may test either one.
    EXPECT_EQ(file.empty(), !c.problem.empty()) << c.what;
  }
}

// A record saved back to a path that is another project file leaves that
// file alone and says so; the record's own file is written.
TEST(WriteTarget, TheSaveLeavesAnotherProjectFileAlone) {
  Fixture f;
  DialogueDef over{"scenes/Main.scene.xml", Dialogue_NewData(), {}};
  DialogueDef own{"dialogues/d.dialogue.xml", Dialogue_NewData(), {}};
  // Listed as a dialogue, the path would pass for the record's own file if the asset list alone
  // decided; the scene's claim on it has to win.
  f.p.assets.push_back({"scenes/Main.scene.xml", AssetKind::Dialogue});
  // The refused record comes first, so the second being written shows that a refusal doesn't end
  // the loop.
  f.p.dialogues = {over, own};
  std::vector<std::string> notes;
  // A refused record is no failure of the save: the result is empty and the refusal goes to the
  // notes.
  ASSERT_EQ(Project_SaveDialogues(f.p, &notes), "");
  EXPECT_EQ(readAll(f.dir.path / "scenes/Main.scene.xml"), "<scene/>");
  // The fixture filled this file with the word bytes, so any other content shows that it was
  // written.
  EXPECT_NE(readAll(f.dir.path / "dialogues/d.dialogue.xml"), "bytes") << "its own file is written";
  ASSERT_EQ(notes.size(), 1u);
  // The note puts the record's path before the whole message of the write check, which is why the
  // path appears twice.
  EXPECT_EQ(notes[0],
            "scenes/Main.scene.xml was not saved: The Dialogue file, scenes/Main.scene.xml, is the scene Main's "
            "file, which writing there would replace: nothing was written");
}
