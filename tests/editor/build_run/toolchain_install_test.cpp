// The toolchain installs against local tarballs served by a fake curl:
// archives are unpacked only when their SHA-256 is the pinned one, and each
// failure reads as the user sees it.
#include "editor/build_run/toolchain_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "editor/build_run/sha256.h"
#include "editor/build_run/toolchain.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// Serves the file named like the address's last part from FAKE_CURL_ROOT;
// logs its arguments; fails like curl when there is no such file.
constexpr const char* kFakeCurl = R"(#!/bin/sh
echo "$@" >> "$FAKE_CURL_ROOT/log"
out=""; url=""
while [ $# -gt 0 ]; do
  case "$1" in -o) out="$2"; shift 2;; -*) shift;; *) url="$1"; shift;; esac
done
name=$(basename "$url")
if [ ! -f "$FAKE_CURL_ROOT/$name" ]; then echo "curl: (6) Could not resolve host: github.com" >&2; exit 6; fi
cp "$FAKE_CURL_ROOT/$name" "$out"
)";

// Each test works between two folders: "served", which plays the server, and "data", where the
// toolchains are installed. SetUp doesn't create "data", so an install has to cope with its
// absence.
class InstallTest : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"toolchain_install"};
  // The value is taken when the fixture is built, before SetUp replaces PATH, so that TearDown can
  // put it back.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string data() const { return (tmp.path / "data").string(); }
  std::string served() const { return (tmp.path / "served").string(); }
  void SetUp() override {
    fs::create_directories(tmp.path / "bin");
    fs::create_directories(tmp.path / "served");
    // The fake curl's folder comes first in PATH, so it is found before a real curl; /usr/bin and
    // /bin remain for tar and the shell's tools.
    test_support::write_file((tmp.path / "bin/curl").string(), kFakeCurl);
    ::chmod((tmp.path / "bin/curl").c_str(), 0755);
    ::setenv("PATH", ((tmp.path / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("FAKE_CURL_ROOT", served().c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    // The pins outlive a test, since they are set by a free function and not kept in the fixture.
    // Clearing them keeps one test's sum from deciding another's install.
    for (ToolchainDownload d : {ToolchainDownload::Odin, ToolchainDownload::Emsdk, ToolchainDownload::SDLMixer})
      Toolchain_SetPinForTest(d, "");
  }
  // A tarball named `name` in the served folder holding `tree`'s contents
  // (the folder's entries at its top level); its SHA-256.
  std::string tarball(const std::string& name, const std::string& tree) {
    std::string out;
    EXPECT_EQ(test_support::run_tool({"tar", "-czf", served() + "/" + name, "-C", tree, "."}, out, true), 0) << out;
    std::string sum;
    // The sum comes from the project's own SHA-256 code, so the install tests can't tell whether
    // that code is right; the known digests below do that.
    EXPECT_TRUE(Sha256_File(served() + "/" + name, &sum));
    return sum;
  }
  void file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    test_support::write_file(p.string(), text);
  }
};

// The lengths matter as SHA-256 works in blocks of 64 bytes: no input, one short block, and 1000
// bytes, which fill 15 blocks and leave 40 bytes for a last one.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256_Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256_Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256_Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST_F(InstallTest, OdinIsUnpackedOnlyWhenItsSumIsThePinnedOne) {
  file(tmp.path / "tree/odin-linux-amd64-dev/odin", "#!/bin/sh\n");
  std::string sum = tarball("odin-dev-2026-10-linux-amd64.tar.gz", (tmp.path / "tree").string());
  // The archive itself is good and just the pin differs from its sum, so the refusal can have no
  // other cause.
  Toolchain_SetPinForTest(ToolchainDownload::Odin, std::string(64, '0'));
  OdinInstall bad = installOdin(data());
  EXPECT_NE(bad.problem.find("not the pinned"), std::string::npos) << bad.problem;
  EXPECT_FALSE(fs::exists(data() + "/odin/dev-2026-10/odin-linux-amd64-dev")) << "nothing unpacked";
  EXPECT_FALSE(fs::exists(data() + "/odin-dev-2026-10.tar.gz")) << "the download is deleted";

  // The same archive is installed again with its true sum, which also shows that the failed
  // attempt left nothing in the way of a later one.
  Toolchain_SetPinForTest(ToolchainDownload::Odin, sum);
  OdinInstall ok = installOdin(data());
  EXPECT_EQ(ok.problem, "");
  EXPECT_EQ(ok.path, data() + "/odin/dev-2026-10/odin-linux-amd64-dev/odin");
  struct stat st {};
  ASSERT_EQ(::stat(ok.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The log holds the arguments joined by spaces, so the search fixes the options, the target file
  // and the address together. -f turns an HTTP error into a failure, and -L follows redirects.
  EXPECT_NE(test_support::read_file(served() + "/log")
                .find("-fL --silent --show-error -o " + data() +
                      "/odin-dev-2026-10.tar.gz "
                      "https://github.com/odin-lang/Odin/releases/download/dev-2026-10/"
                      "odin-dev-2026-10-linux-amd64.tar.gz"),
            std::string::npos);
}

// Nothing is put in the served folder, so the fake curl fails with exit code 6 and its message.
// The install adds a plain reason before that text and advice after it.
TEST_F(InstallTest, AFailedDownloadReadsAsCurlsError) {
  Toolchain_SetPinForTest(ToolchainDownload::Odin, std::string(64, '0'));
  EXPECT_EQ(installOdin(data()).problem,
            "Couldn't download " + Toolchain_DownloadURL(ToolchainDownload::Odin) +
                ": no connection to the server (curl: (6) Could not resolve host: github.com). Check the network, or "
                "download it yourself")
      << "a host that doesn't resolve is a machine offline";
}

TEST_F(InstallTest, EmscriptenWithTheSDKPresentFetchesOnlySDLMixer) {
  // An emcc file at this place is enough for the SDK to count as installed; its content doesn't
  // matter, so it is left empty.
  file(fs::path(data()) / "emsdk/6.0.12/upstream/emscripten/emcc", "");
  file(tmp.path / "mixer/SDL_mixer-release-3.2.4/src/SDL_mixer.c", "");
  Toolchain_SetPinForTest(ToolchainDownload::SDLMixer, tarball("release-3.2.4.tar.gz", (tmp.path / "mixer").string()));
  EXPECT_EQ(installEmscripten(data()), "");
  // The archive's top folder is SDL_mixer-release-3.2.4, but the sources must end up in
  // SDL_mixer/release-3.2.4, so the folder is renamed on its way out of "unpacking".
  EXPECT_TRUE(fs::exists(data() + "/SDL_mixer/release-3.2.4/src/SDL_mixer.c"));
  EXPECT_FALSE(fs::exists(data() + "/SDL_mixer/unpacking"));
  std::string log = test_support::read_file(served() + "/log");
  // The fake curl logs each call, so a log without "emsdk" shows that no SDK download was tried.
  EXPECT_EQ(log.find("emsdk"), std::string::npos) << log;
}

// The sum matches and the SDK is there, so the install gets as far as unpacking. With "one" and
// "two" at the top there is no single folder to take as the sources.
TEST_F(InstallTest, AnArchiveWithTwoTopEntriesIsAnUnexpectedLayout) {
  file(fs::path(data()) / "emsdk/6.0.12/upstream/emscripten/emcc", "");
  file(tmp.path / "mixer/one/x", "");
  file(tmp.path / "mixer/two/y", "");
  Toolchain_SetPinForTest(ToolchainDownload::SDLMixer, tarball("release-3.2.4.tar.gz", (tmp.path / "mixer").string()));
  EXPECT_EQ(
      installEmscripten(data()),
      "unexpected archive layout (https://github.com/libsdl-org/SDL_mixer/archive/refs/tags/release-3.2.4.tar.gz)");
  EXPECT_TRUE(fs::exists(data() + "/SDL_mixer/unpacking")) << "left behind";
}

// The test fixes the first two rows and the last one and asks for at least 11, so it holds
// whichever tools the machine has.
TEST(ToolchainCheck, RowsInOrder) {
  std::vector<ToolStatus> rows = Toolchain_Check("", "");
  ASSERT_GE(rows.size(), 11u);
  EXPECT_EQ(rows[0].name, "Odin compiler");
  EXPECT_EQ(rows[1].name, "Engine sources");
  EXPECT_EQ(rows.back().name, "Odin language server");
  // A tool that wasn't found must not show a path. Emscripten is left out of this rule.
  for (const ToolStatus& r : rows)
    if (!r.ok && r.name != "Emscripten") { EXPECT_EQ(r.path, "") << r.name; }
}

}  // namespace
