// Drag-out's protocol layer against a fake client library: the objects it
// binds, the requests of a hand-off (offer, actions, icon, start), serving
// the data without blocking, a receiver that closes early, and the end of
// a drag. No compositor is needed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvel/services/dragout.h"
#include "support/orvel/fake_wayland.h"

using namespace orvel;

namespace {

using namespace fake_wl;

// Runs the drag-out functions against a fake Wayland library and judges them by the requests that
// library recorded. SetUp puts a new Fake and its function table in place before a test makes a
// call. A test then hands over a drag with start and looks up requests with fake.of(interface,
// opcode), whose args follow the protocol's request signature. Events go the other way: a test
// calls a slot of the created proxy's listener. The running drag is state kept behind the dragout
// functions, so TearDown has to end it before the next test.
class Dragout : public testing::Test {
 protected:
  Fake fake;
  Wl_Api api = fake_api();
  Proxy window_surface{"wl_surface"};
  void SetUp() override {
    F = &fake;
    dragout_use_api(&api);
  }
  // The order matters: the drag ends while the fake can still record its requests, the writers are
  // waited for, and the table and F are withdrawn last.
  void TearDown() override {
    dragout_finish();
    dragout_wait_writers();
    dragout_use_api(nullptr);
    F = nullptr;
  }
  // Byte i holds i * 7 cut to eight bits, so byte 37 is 259 - 256 = 3. The pattern repeats after
  // 256 bytes, so lost or shifted data shows up unless the shift is a multiple of 256.
  Active_Drag drag(std::string mime = "text/uri-list", size_t bytes = 16) {
    Active_Drag d;
    d.active = true;
    d.export_mime = mime;
    d.export_data.resize(bytes);
    for (size_t i = 0; i < bytes; i++) d.export_data[i] = uint8_t(i * 7);
    return d;
  }
  bool start(Active_Drag& d, Vec2 p = {-3, 50}) {
    return dragout_start_native(d, p, 800, 600, &fake.display, &window_surface);
  }
};

TEST_F(Dragout, EnsureBindsTheGlobalsAtTheirVersions) {
  ASSERT_TRUE(dragout_ensure(&fake.display));
  // Opcode 0 of wl_registry is bind, whose arguments are name, interface, version and id, so
  // args[2] is the version asked for.
  auto binds = fake.of("wl_registry", 0);
  ASSERT_EQ(binds.size(), 4u) << "wl_output is ignored";
  std::map<std::string, uint32_t> versions;
  for (auto& b : binds) versions[b.iface] = b.args[2].u;
  EXPECT_EQ(versions["wl_seat"], 1u);
  // Version 3 brought the drag actions and the dnd_finished event, both of which appear in the
  // tests below.
  EXPECT_EQ(versions["wl_data_device_manager"], 3u);
  EXPECT_EQ(versions["wl_compositor"], 4u);
  EXPECT_EQ(versions["wl_shm"], 1u);
  EXPECT_EQ(fake.of("wl_data_device_manager", 1).size(), 1u) << "the seat's data device";
  EXPECT_EQ(dragout_serial(), 42u);
  int before = fake.roundtrips;
  EXPECT_TRUE(dragout_ensure(&fake.display));
  EXPECT_EQ(fake.roundtrips, before) << "set up once per display";
}

TEST_F(Dragout, SeatWithoutPointerFailsForGood) {
  fake.seat_caps = 2;  // keyboard only
  EXPECT_FALSE(dragout_ensure(&fake.display));
  // An unchanged round-trip count shows that the failure is remembered rather than tried again.
  int before = fake.roundtrips;
  EXPECT_FALSE(dragout_ensure(&fake.display));
  EXPECT_EQ(fake.roundtrips, before);
}

TEST_F(Dragout, HandOffNeedsExportDataAndThePointerOutside) {
  // Each row but the last breaks one condition. In a window 800 wide the columns run from 0 to
  // 799, so x = 800 is already outside.
  struct Case {
    const char* what;
    std::string mime;
    Vec2 p;
    bool promoted;
    bool starts;
  } cases[] = {
      {"no export data", "", {-3, 50}, false, false},
      {"pointer inside", "text/plain", {10, 10}, false, false},
      {"already promoted", "text/plain", {-3, 50}, true, false},
      {"right edge is outside", "text/plain", {800, 10}, false, true},
  };
  for (auto& c : cases) {
    Active_Drag d = drag(c.mime);
    d.promoted = c.promoted;
    EXPECT_EQ(start(d, c.p), c.starts) << c.what;
    if (c.starts) {
      EXPECT_TRUE(d.promoted);
      dragout_finish();
    }
  }
  // The loop ended the drag it started, so this refusal comes from the null surface and not from a
  // drag still running.
  Active_Drag d = drag();
  EXPECT_FALSE(dragout_start_native(d, {-1, -1}, 800, 600, &fake.display, nullptr)) << "no Wayland surface (X11)";
}

TEST_F(Dragout, HandOffOffersTheTypeAndStartsTheDrag) {
  Active_Drag d = drag("application/x-ambervane-node");
  ASSERT_TRUE(start(d));
  EXPECT_TRUE(dragout_active());
  auto offers = fake.of("wl_data_source", 0);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].str, "application/x-ambervane-node");
  // Opcode 2 is set_actions, which takes a bit mask: copy is 1 and move is 2, giving 3.
  auto actions = fake.of("wl_data_source", 2);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].args[0].u, 3u) << "copy and move";
  auto starts = fake.of("wl_data_device", 0);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[1].o, &window_surface);
  EXPECT_EQ(starts[0].args[2].o, nullptr) << "no icon pixels, no icon";
  EXPECT_EQ(starts[0].args[3].u, 42u);
  // A new Active_Drag isn't promoted yet, so the running drag is what makes start refuse.
  Active_Drag again = drag();
  EXPECT_FALSE(start(again)) << "one native drag at a time";
}

TEST_F(Dragout, IconIsAttachedAtTheClampedGrabPoint) {
  Active_Drag d = drag();
  d.icon_w = d.icon_h = 100;
  d.icon_px.assign(100 * 100 * 4, 0x80);
  // The offset is clamped to the 100 by 100 icon, giving 0 and 100, and negated for attach: the
  // icon's corner goes to x 0, y -100 from the pointer.
  d.grab_offset = Vec2{-5, 400};
  ASSERT_TRUE(start(d));
  auto pools = fake.of("wl_shm", 0);
  ASSERT_EQ(pools.size(), 1u);
  EXPECT_EQ(pools[0].args[2].i, 100 * 100 * 4);
  auto bufs = fake.of("wl_shm_pool", 0);
  ASSERT_EQ(bufs.size(), 1u);
  EXPECT_EQ(bufs[0].args[4].i, 400) << "stride";
  EXPECT_EQ(fake.of("wl_shm_pool", 1).size(), 1u) << "the pool is destroyed right away";
  auto attach = fake.of("wl_surface", 1);
  ASSERT_EQ(attach.size(), 1u);
  EXPECT_EQ(attach[0].args[1].i, 0);
  EXPECT_EQ(attach[0].args[2].i, -100);
  EXPECT_EQ(fake.of("wl_surface", 2).size(), 1u);
  EXPECT_EQ(fake.of("wl_surface", 6).size(), 1u);
  EXPECT_NE(fake.of("wl_data_device", 0)[0].args[2].o, nullptr);
}

TEST_F(Dragout, IconLargerThanItsPixelsIsLeftOut) {
  Active_Drag d = drag();
  d.icon_w = d.icon_h = 100;
  // 39600 bytes where 100 by 100 pixels of four bytes need 40000: the icon is dropped but the drag
  // still starts.
  d.icon_px.assign(100 * 99 * 4, 0);
  ASSERT_TRUE(start(d));
  EXPECT_TRUE(fake.of("wl_shm", 0).empty());
  EXPECT_EQ(fake.of("wl_data_device", 0)[0].args[2].o, nullptr);
}

TEST_F(Dragout, ServingDataDoesNotBlockAndArrivesWhole) {
  Active_Drag d = drag("text/plain", 1 << 20);  // far more than a pipe holds
  ASSERT_TRUE(start(d));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto t0 = std::chrono::steady_clock::now();
  // The call takes over the descriptor and closes it after the last byte; otherwise the read loop
  // below would wait for an end of file that doesn't come.
  dragout_send_to_fd(fds[1]);  // nobody reads yet
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
  std::vector<uint8_t> got;
  uint8_t buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
  close(fds[0]);
  EXPECT_TRUE(got == d.export_data) << got.size();
}

TEST_F(Dragout, ReceiverClosingEarlyDoesNotKillTheProcess) {
  Active_Drag d = drag("text/plain", 1 << 20);
  ASSERT_TRUE(start(d));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char small[10];
  close(fds[0]);  // the receiver gave up before reading anything
  (void)small;
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. Waiting
  // for the writers makes sure the attempt has been made before the test goes on.
  dragout_send_to_fd(fds[1]);
  dragout_wait_writers();
  struct sigaction sa;
  sigaction(SIGPIPE, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_DFL) << "the process-wide disposition is left alone";
  SUCCEED() << "still alive";
}

TEST_F(Dragout, EndOfDragReleasesEverythingAndAllowsANewOne) {
  Active_Drag d = drag();
  d.icon_w = d.icon_h = 2;
  d.icon_px.assign(16, 1);
  ASSERT_TRUE(start(d));
  Proxy* source = fake.of("wl_data_device_manager", 0)[0].created;
  ASSERT_NE(source, nullptr);
  using Done = void (*)(void*, void*);
  // Slots follow the protocol's event order: target, send, cancelled, dnd_drop_performed,
  // dnd_finished. So 4 is dnd_finished, and 2 further down is cancelled.
  reinterpret_cast<Done>(source->listener[4])(nullptr, source);  // dnd_finished
  EXPECT_FALSE(dragout_active());
  auto destroyed = fake.of("wl_data_source", 1);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].flags, 1u) << "a destructor";
  EXPECT_EQ(fake.of("wl_surface", 0).size(), 1u);
  EXPECT_EQ(fake.of("wl_buffer", 0).size(), 1u);
  // Sending after the end has no data left: the descriptor is just closed.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  dragout_send_to_fd(fds[1]);
  char c;
  EXPECT_EQ(read(fds[0], &c, 1), 0);
  close(fds[0]);
  Active_Drag next = drag();
  EXPECT_TRUE(start(next));
  // The cancelled event ends it the same way.
  Proxy* source2 = fake.of("wl_data_device_manager", 0)[1].created;
  reinterpret_cast<Done>(source2->listener[2])(nullptr, source2);
  EXPECT_FALSE(dragout_active());
}

TEST(DragoutReal, WithoutAWaylandDisplayNothingHappens) {
  dragout_use_api(nullptr);
  Active_Drag d;
  d.active = true;
  d.export_mime = "text/plain";
  EXPECT_FALSE(dragout_start_native(d, {-5, -5}, 100, 100, nullptr, nullptr));
  EXPECT_FALSE(d.promoted);
  EXPECT_FALSE(dragout_active());
  dragout_pump();
}

}  // namespace

// Shutdown ends a native drag still in progress, releases the data device
// and forgets the connection (the serial with it).
TEST_F(Dragout, ShutdownEndsTheDragAndReleasesTheConnection) {
  Active_Drag d = drag();
  ASSERT_TRUE(start(d));
  ASSERT_TRUE(dragout_active());
  // TearDown still calls dragout_finish after this, so finishing must cope with a connection that
  // is already gone.
  dragout_shutdown();
  EXPECT_FALSE(dragout_active());
  auto destroys = fake.of("wl_data_source", 1);
  ASSERT_EQ(destroys.size(), 1u);
  EXPECT_EQ(destroys[0].flags, 1u);
  auto release = fake.of("wl_data_device", 2);
  ASSERT_EQ(release.size(), 1u);
  EXPECT_EQ(release[0].flags, 1u);
  EXPECT_EQ(dragout_serial(), 0u);
  dragout_shutdown();  // a second call finds nothing to do
  EXPECT_EQ(fake.of("wl_data_device", 2).size(), 1u);
}
