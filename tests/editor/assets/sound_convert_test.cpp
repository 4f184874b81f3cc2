// Sound conversion: the ffmpeg arguments (absolute paths), the output name
// (never one a pending conversion holds), the worker with the real ffmpeg
// (codec and duration by ffprobe), its time limit, and pointing an asset and
// its users at the new file, also when the asset list changed meanwhile.
#include "editor/assets/sound_convert.h"

#include <chrono>
#include <cmath>

#include "support/editor/core_fixture.h"
#include "orvel/services/thread_jobs.h"
#include "support/oracle.h"
#include "support/orvel/thread_job.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// The MP3 holds plain text, so it can't be decoded: tests that use it look at the request or the
// result and never run ffmpeg on it. The music is asset 1, and an asset a test adds gets index 2.
State soundProject(const Temp_Dir& d) {
  State s = makeState(1);
  s.project.folder = d / "game";
  fs::create_directories(d.path / "game/assets/music");
  writeFile(d.path / "game/assets/music/theme.mp3", "not really");
  s.project.assets = {{"assets/hero.png", AssetKind::Image}, {"assets/music/theme.mp3", AssetKind::Music}};
  return s;
}

// `command -v` is built into the shell, so it runs through /bin/sh; its exit status is 0 when the
// program is found. The name goes into the command unquoted, so pass plain program names only.
bool have(const char* program) {
  std::string out;
  return test_support::run_tool({"/bin/sh", "-c", std::string("command -v ") + program}, out) == 0;
}

// A tone of `seconds` written by ffmpeg in the given container.
void makeTone(const std::string& path, double seconds) {
  std::string out;
  // A failed ASSERT returns from this helper only, and the calling test goes on. The container
  // follows from the extension of the path, so .mp3, .wav and .m4a each give their own.
  ASSERT_EQ(test_support::run_tool({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds), path},
                                   out, true),
            0)
      << out;
}

// The output format drops the section wrappers and the keys (nw, nk), which leaves the bare value,
// such as "vorbis". The line end is cut off so that the value can be compared as it is.
std::string probe(const std::string& path, const std::string& entry) {
  std::string out;
  test_support::run_tool({"ffprobe", "-v", "error", "-show_entries", entry, "-of", "default=nw=1:nk=1", path}, out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

TEST(SoundConvert, ArgumentsAreTheTwelveWithAbsolutePaths) {
  Temp_Dir d;
  State s = soundProject(d);
  AMBERVANE_NEED_ORACLE(have("ffmpeg"), "ffmpeg");
  Command c = send(s, Audio_Convert_Requested{1});
  // The job is dropped without being run. The output name is claimed when the request is handled,
  // so it is pending below all the same.
  EXPECT_TRUE(test_support::discard_thread_job(c)) << lastLog(s);
  EXPECT_EQ(lastLog(s), "Converting theme.mp3 to Ogg Vorbis...");
  std::vector<std::string> pending = AudioConvert_Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], d / "game/assets/music/theme.ogg");
  // The output path is the twelfth argument. The reads.sh script in the time limit test counts on
  // that position, so a new argument before it means changing the script too.
  std::vector<std::string> args = AudioConvert_Args("/p/a.mp3", "/p/a.ogg");
  EXPECT_EQ(args, (std::vector<std::string>{"-hide_banner", "-loglevel", "error", "-y", "-i", "/p/a.mp3", "-vn", "-c:a",
                                            "libvorbis", "-q:a", "5", "/p/a.ogg"}));
  // The pending names belong to the whole program, not to a State. No result arrives for the
  // dropped job, so the name is released by hand, or later tests would count it too.
  AudioConvert_Release(pending[0]);
}

TEST(SoundConvert, TwoConversionsNeverShareAnOutputName) {
  Temp_Dir d;
  State s = soundProject(d);
  AMBERVANE_NEED_ORACLE(have("ffmpeg"), "ffmpeg");
  writeFile(d.path / "game/assets/music/theme.ogg", "taken on disk");
  // Both requests come before either result. The first finds theme.ogg on disk and takes
  // theme_1.ogg; that file doesn't exist yet, so only the pending list can send the second on to
  // theme_2.ogg.
  Command a = send(s, Audio_Convert_Requested{1});
  Command b = send(s, Audio_Convert_Requested{1});
  test_support::discard_thread_job(a);
  test_support::discard_thread_job(b);
  std::vector<std::string> pending = AudioConvert_Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0], d / "game/assets/music/theme_1.ogg") << "theme.ogg exists";
  EXPECT_EQ(pending[1], d / "game/assets/music/theme_2.ogg") << "theme_1.ogg is held by the first conversion";
  // A result frees its name.
  send(s, Audio_Converted{1, d / "game/assets/music/theme.mp3", pending[0], "failed"});
  // A failed conversion gives its name back too, so one of the two names is left; the other is
  // released by hand.
  EXPECT_EQ(AudioConvert_Pending().size(), 1u);
  AudioConvert_Release(pending[1]);
}

// A file name holds at most 255 bytes: an output numbered past a taken one
// takes the last letters of a source name that fills a file name, so ffmpeg
// is never asked to write a file that can't exist.
TEST(SoundConvert, AnOutputNameFitsInAFileName) {
  Temp_Dir d;
  State s = soundProject(d);
  AMBERVANE_NEED_ORACLE(have("ffmpeg"), "ffmpeg");
  // 251 letters and ".mp3" make exactly 255 bytes. The plain .ogg name would fit as well but is
  // taken, and adding "_1" would make 257, so the stem loses two letters: 249 + 2 + 4 = 255.
  const std::string stem(251, 's');
  writeFile(d.path / ("game/assets/music/" + stem + ".mp3"), "not really");
  writeFile(d.path / ("game/assets/music/" + stem + ".ogg"), "taken on disk");
  s.project.assets.push_back({"assets/music/" + stem + ".mp3", AssetKind::Music});
  Command c = send(s, Audio_Convert_Requested{2});
  test_support::discard_thread_job(c);
  std::vector<std::string> pending = AudioConvert_Pending();
  ASSERT_EQ(pending.size(), 1u) << lastLog(s);
  EXPECT_EQ(pending[0], d / ("game/assets/music/" + std::string(249, 's') + "_1.ogg"));
  AudioConvert_Release(pending[0]);
}

TEST(SoundConvert, AFileOutsideTheProjectIsNotConverted) {
  Temp_Dir d;
  State s = soundProject(d);
  AMBERVANE_NEED_ORACLE(have("ffmpeg"), "ffmpeg");
  // The path climbs out of the project folder with "..". The file isn't even created, so the
  // refusal can't depend on what it holds.
  s.project.assets.push_back({"../outside.wav", AssetKind::Audio});
  Command c = send(s, Audio_Convert_Requested{2});
  EXPECT_EQ(c.kind, orvel::Command_Kind::None);
  EXPECT_EQ(lastLog(s), "Converting outside.wav: the file lies outside the project folder");
  // A refused request must not keep an output name, since no result would come to free it.
  EXPECT_TRUE(AudioConvert_Pending().empty());
}

TEST(SoundConvert, RealFfmpegMakesVorbisOfTheSameLength) {
  AMBERVANE_NEED_ORACLE(have("ffmpeg") && have("ffprobe"), "ffmpeg and ffprobe");
  Temp_Dir d;
  struct {
    const char* what;
    const char* file;
    double seconds;
  } rows[] = {{"an MP3", "tone.mp3", 1.25}, {"a WAV", "tone.wav", 0.8}};
  for (const auto& r : rows) {
    std::string src = d / r.file;
    makeTone(src, r.seconds);
    std::string out = d / (std::string(r.file) + ".ogg");
    // The worker is called directly, without the editor's update or a thread. The job's fields are
    // the program, the source, the output and the asset's index; the time limit is left at its
    // default.
    Audio_Converted m = AudioConvert_Work(AudioConvertJob{"/usr/bin/ffmpeg", src, out, 0});
    EXPECT_EQ(m.problem, "") << r.what;
    EXPECT_EQ(probe(out, "stream=codec_name"), "vorbis") << r.what;
    // The length is compared with what ffprobe reads from the source, not with r.seconds: an MP3
    // is made of whole frames, so its length can differ a little from the one asked for.
    double want = std::stod(probe(src, "format=duration"));
    double got = std::stod(probe(out, "format=duration"));
    EXPECT_NEAR(got, want, 0.05) << r.what;
  }
}

TEST(SoundConvert, TheWorkerReportsFailuresAndTheTimeLimit) {
  Temp_Dir d;
  // Small scripts stand in for ffmpeg, each ending in its own way: too slow, an error with spaces
  // around its text, a failure without a word, and a read from the input.
  writeFile(d.path / "slow.sh", "#!/bin/sh\nsleep 30\n");
  writeFile(d.path / "fails.sh", "#!/bin/sh\necho '  bad input  ' >&2\nexit 1\n");
  writeFile(d.path / "quiet.sh", "#!/bin/sh\nexit 3\n");
  // With an open terminal or pipe as input, `read` would wait until the time limit. `${12}` is the
  // output path, which is touched so that the run leaves a file as a real one does; without the
  // braces the shell would read it as $1 followed by a 2.
  writeFile(d.path / "reads.sh", "#!/bin/sh\nread line\ntouch \"${12}\"\n");
  // The scripts need the execute permission to be started as programs; `add` keeps the permissions
  // they already have.
  for (const char* f : {"slow.sh", "fails.sh", "quiet.sh", "reads.sh"})
    fs::permissions(d.path / f, fs::perms::owner_all, fs::perm_options::add);
  struct {
    const char* what;
    std::string program;
    std::string problem;
  } rows[] = {
      {"missing program", d / "none", "couldn't run ffmpeg: No such file or directory"},
      {"its error output, trimmed", d / "fails.sh", "bad input"},
      {"nothing said", d / "quiet.sh", "ffmpeg failed"},
      {"stopped at the limit", d / "slow.sh", "ffmpeg took longer than 0.3 s and was stopped"},
      {"input is /dev/null: a read ends at once", d / "reads.sh", ""},
  };
  for (const auto& r : rows) {
    auto t0 = std::chrono::steady_clock::now();
    // The 2 is the asset's index, which must come back unchanged in every result, failed ones too.
    // The 300 is the limit in milliseconds, which the message gives as 0.3 s.
    Audio_Converted m = AudioConvert_Work(AudioConvertJob{r.program, d / "in.wav", d / "out.ogg", 2, 300});
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(m.problem, r.problem) << r.what;
    EXPECT_EQ(m.index, 2) << r.what;
    // Five seconds is far above the 0.3 s limit and far below the script's 30 s sleep, so passing
    // shows that the slow program was stopped and not waited for.
    EXPECT_LT(took, 5.0) << r.what;
    // The rows share one output path, so a file left by one of them must not be there for the
    // next.
    fs::remove(d.path / "out.ogg");
  }
}

TEST(SoundConvert, UsesArePointedAtTheNewFile) {
  Temp_Dir d;
  struct {
    const char* what;
    int uses;
    const char* tail;
  } rows[] = {
      {"three uses", 3, "; 3 uses now play it (the old file is still there)"},
      {"one use", 1, "; 1 use now plays it (the old file is still there)"},
      {"none", 0, " (the old file is still there)"},
  };
  // Each row starts from a new state, since the replacement changes the project. The folder is
  // shared, which does no harm: no row writes an Ogg file.
  for (const auto& r : rows) {
    State s = soundProject(d);
    SceneDef& scene = s.project.scenes[0];
    // The uses add up: a row with 3 has the node's sound, a music layer and a property of a
    // global, three different places the replacement has to search.
    if (r.uses >= 1) scene.nodes[0].soundMut() = "assets/music/theme.mp3";
    if (r.uses >= 2) scene.nodes[1].musicLayersMut().push_back({"drums", "assets/music/theme.mp3", 1});
    if (r.uses >= 3) s.project.globals.push_back({"Game", {{"music", "assets/music/theme.mp3"}}});
    // This value begins with the old path but goes on after it. Replacing by prefix or substring
    // would turn it into theme.oggx, and it would be counted as a use, which the row without uses
    // would show in its log line.
    scene.nodes[1].propsMut().push_back({"other", "assets/music/theme.mp3x"});
    // Called directly with absolute paths, while the project stores paths relative to its folder;
    // the result has to be turned into assets/music/theme.ogg before it is compared or stored.
    audioReplace(s, 1, d / "game/assets/music/theme.mp3", d / "game/assets/music/theme.ogg");
    EXPECT_EQ(s.project.assets[1].path, "assets/music/theme.ogg") << r.what;
    EXPECT_EQ(lastLog(s), std::string("Converted assets/music/theme.mp3 to assets/music/theme.ogg") + r.tail) << r.what;
    EXPECT_EQ(scene.nodes[1].props()[0].value, "assets/music/theme.mp3x") << "only exact matches";
    if (r.uses >= 1) { EXPECT_EQ(scene.nodes[0].sound(), "assets/music/theme.ogg"); }
    if (r.uses >= 3) { EXPECT_EQ(s.project.globals[0].props[0].value, "assets/music/theme.ogg"); }
    EXPECT_TRUE(s.changedOutsideHistory);
  }
}

TEST(SoundConvert, AResultFindsItsAssetWhenTheListChanged) {
  Temp_Dir d;
  // The result carries absolute paths, while the asset list below holds relative ones.
  const std::string src = d / "game/assets/music/theme.mp3", out = d / "game/assets/music/theme.ogg";
  struct {
    const char* what;
    std::vector<AssetDef> assets;
    // The index dates from when the conversion was asked for and may now be wrong. In the first
    // row, index 1 has become jump.wav, which must stay as it is: the source path finds the MP3 at
    // 0. Index 5 of two assets must not be read at all.
    int64_t index;
    std::string wantAt0, wantAt1;
    std::string log;
  } rows[] = {
      {"an asset before it was removed: found by its path",
       {{"assets/music/theme.mp3", AssetKind::Music}, {"assets/jump.wav", AssetKind::Audio}},
       1,
       "assets/music/theme.ogg",
       "assets/jump.wav",
       "Converted assets/music/theme.mp3 to assets/music/theme.ogg (the old file is still there)"},
      {"the asset is gone: nothing changes, the Ogg file stays",
       {{"assets/hero.png", AssetKind::Image}, {"assets/jump.wav", AssetKind::Audio}},
       1,
       "assets/hero.png",
       "assets/jump.wav",
       "Converted theme.mp3 to assets/music/theme.ogg, but the asset changed meanwhile: nothing uses the new file "
       "yet"},
      {"an index past the end, the asset still listed",
       {{"assets/music/theme.mp3", AssetKind::Music}, {"assets/jump.wav", AssetKind::Audio}},
       5,
       "assets/music/theme.ogg",
       "assets/jump.wav",
       "Converted assets/music/theme.mp3 to assets/music/theme.ogg (the old file is still there)"},
  };
  for (const auto& r : rows) {
    State s = soundProject(d);
    s.project.assets = r.assets;
    // The empty problem means success, although no Ogg file was made here: what is tested is how
    // the asset is found.
    send(s, Audio_Converted{r.index, src, out, ""});
    EXPECT_EQ(s.project.assets[0].path, r.wantAt0) << r.what;
    EXPECT_EQ(s.project.assets[1].path, r.wantAt1) << r.what;
    EXPECT_EQ(lastLog(s), r.log) << r.what;
  }
}

// Importing clip.m4a from outside the project converts it into the
// project's assets folder and imports the Ogg file; the m4a is not copied.
TEST(SoundConvert, ImportingAnM4aImportsItsOggFile) {
  AMBERVANE_NEED_ORACLE(have("ffmpeg"), "ffmpeg");
  Temp_Dir d;
  State s = soundProject(d);
  std::string src = d / "outside/clip.m4a";
  fs::create_directories(d.path / "outside");
  // A real tone is needed here, because the worker further down converts it with the real ffmpeg.
  makeTone(src, 0.5);
  Command c = send(s, Asset_Import_Result{src, false, {src}});
  EXPECT_EQ(lastLog(s), "Converting clip.m4a to Ogg Vorbis...");
  std::vector<std::string> pending = AudioConvert_Pending();
  ASSERT_EQ(pending.size(), 1u);
  // The output goes into the project's assets folder, not beside the source, which lies outside
  // the project.
  EXPECT_EQ(pending[0], d / "game/assets/clip.ogg");
  EXPECT_EQ(test_support::discard_thread_jobs(c), 1u) << "the conversion job";
  // The job from the import was dropped, so the same work is done here by hand, with the output
  // name the import claimed. The index is -1 because no asset stands for the clip yet; the result
  // then adds one, where the lost asset in the test above adds none.
  Audio_Converted done = AudioConvert_Work(AudioConvertJob{"/usr/bin/ffmpeg", src, pending[0], -1});
  ASSERT_EQ(done.problem, "");
  send(s, done);
  ASSERT_EQ(s.project.assets.size(), 3u);
  // Two assets were there before, so the new one comes last, at index 2. Its path is relative to
  // the project although the result gave an absolute one.
  EXPECT_EQ(s.project.assets[2].path, "assets/clip.ogg");
  EXPECT_EQ(s.project.assets[2].kind, AssetKind::Audio);
  EXPECT_FALSE(fs::exists(d.path / "game/assets/clip.m4a"));
  // A successful result frees the name too, so nothing has to be released by hand.
  EXPECT_TRUE(AudioConvert_Pending().empty());
}

// ffmpeg writes where it is told, through links too: an output that a link
// takes out of the project, or that is another of the project's files (an
// asset listed but not on disk yet), is refused before ffmpeg starts.
TEST(SoundConvert, AnOutputOutsideOrOverAProjectFileIsRefused) {
  Temp_Dir d;
  // A second folder outside the game folder for the link to lead to. By its text linked/a.ogg lies
  // inside the project; only following the link shows that it doesn't.
  Temp_Dir out("sound_convert_out");
  State s = soundProject(d);
  AMBERVANE_NEED_ORACLE(have("ffmpeg"), "ffmpeg");
  fs::create_directory_symlink(out.path, d.path / "game/linked");
  writeFile(out.path / "a.wav", "not really");
  writeFile(d.path / "game/assets/b.wav", "not really");
  s.project.assets.push_back({"linked/a.wav", AssetKind::Audio});
  s.project.assets.push_back({"assets/b.wav", AssetKind::Audio});
  // Listed but not written to disk, so a look at the disk alone would find the name free. Unlike
  // an unlisted file on disk, which makes the output take a number, a listed asset's name has the
  // request refused.
  s.project.assets.push_back({"assets/b.ogg", AssetKind::Music});
  const struct {
    const char* what;
    int64_t asset;
    const char* said;
  } cases[] = {
      {"a folder that is a link leading out", 2,
       "The conversion of a.wav, linked/a.ogg, is not a path inside the project folder (after links): nothing was "
       "written"},
      {"a name another asset has", 3,
       "The conversion of b.wav, assets/b.ogg, is the asset assets/b.ogg, which writing there would replace: "
       "nothing was written"},
  };
  // Both requests go through the same state, so the first refusal must leave nothing pending that
  // the second would trip over.
  for (const auto& c : cases) {
    Command cmd = send(s, Audio_Convert_Requested{c.asset});
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what;
    EXPECT_EQ(lastLog(s), c.said) << c.what;
    EXPECT_EQ(s.log.back().level, LogLevel::Error) << c.what;
    EXPECT_TRUE(AudioConvert_Pending().empty()) << c.what;
  }
  // Looks in the link's target, where a file written through linked/ would have ended up.
  EXPECT_FALSE(fs::exists(out.path / "a.ogg"));
}
