// Each fault as a raw master on the pty sees it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "sim_process.h"
#include "sim_test_util.h"

namespace {

// A read of ten registers from address 1 starting at register 0; each fault is judged by how its
// answer to this arrives.
const Frame kPoll = ReadRequest(1, 0, 10);
// The first three bytes of a good answer to kPoll; 20 matches the ten registers asked for at two
// bytes each.
const Frame kHeader{0x01, 0x03, 20};

// Takes at most the first length bytes and clamps to the frame's size, so a 5-byte answer asked
// for 25 gives all 5 bytes and nothing past the end.
Frame Head(const Frame& frame, std::size_t length) {
    return Frame(frame.begin(),
                 frame.begin() + static_cast<std::ptrdiff_t>(std::min(length, frame.size())));
}

// The CRC is checked over the first 25 bytes only, so bytes arriving after a complete answer (the
// noise case) do not spoil it.
void ExpectGoodAnswer(const Frame& answer) {
    ASSERT_GE(answer.size(), 25u);
    EXPECT_EQ(Head(answer, 3), kHeader);
    EXPECT_TRUE(CrcHolds(Head(answer, 25)));
}

struct FaultCase {
    // Serves both as the --fault argument and as the test's name.
    const char* name;
    // How long to wait for the first byte; then until 600 ms pass without one.
    std::chrono::milliseconds first;
    // Gets every piece read with its arrival time, plus the time the request went out.
    std::function<void(const std::vector<Piece>& pieces, SteadyClock::time_point sent)> check;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class SimFaults : public testing::TestWithParam<FaultCase> {};

// Each fault gets a fresh simulator started with it; Collect waits up to c.first for a first byte,
// then stops after 600 ms of silence.
TEST_P(SimFaults, SeenFromARawMaster) {
    const FaultCase& c = GetParam();
    SimProcess sim({"--fault", c.name});
    RawMaster master(sim.Path());
    master.Send(kPoll);
    c.check(master.Collect(c.first, 600ms), master.SentAt());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimFaults,
    testing::Values(FaultCase{"none", 1s,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point) {
                                  const Frame answer = Joined(pieces);
                                  EXPECT_EQ(answer.size(), 25u);
                                  ExpectGoodAnswer(answer);
                              }},
                    FaultCase{"silent", 500ms,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point) {
                                  // Only 500 ms to wait for a first byte, since nothing is
                                  // expected.
                                  EXPECT_TRUE(pieces.empty());
                              }},
                    FaultCase{"bad-crc", 1s,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point) {
                                  const Frame answer = Joined(pieces);
                                  ASSERT_EQ(answer.size(), 25u);
                                  EXPECT_EQ(Head(answer, 3), kHeader);
                                  // The header still matches, so only the checksum is wrong.
                                  EXPECT_FALSE(CrcHolds(answer));
                              }},
                    FaultCase{"split", 1s,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point) {
                                  const Frame answer = Joined(pieces);
                                  EXPECT_EQ(answer.size(), 25u);
                                  ExpectGoodAnswer(answer);
                                  // A pause of 300 ms, far beyond the panel's 100 ms read
                                  // gap; a late reader may see it a little shorter.
                                  const Gap gap = LongestGap(pieces);
                                  // The pause must come after the tenth byte, splitting the
                                  // 25-byte answer into 10 and 15.
                                  EXPECT_GT(gap.length, 250ms);
                                  EXPECT_EQ(gap.bytesBefore, 10u);
                              }},
                    FaultCase{"noise", 1s,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point) {
                                  const Frame all = Joined(pieces);
                                  ExpectGoodAnswer(all);
                                  // The noise has to come after the whole answer and at least 100
                                  // ms after it, with exactly the 25 answer bytes before that gap.
                                  EXPECT_GT(all.size(), 25u) << "no noise after the answer";
                                  const Gap gap = LongestGap(pieces);
                                  EXPECT_GT(gap.length, 100ms) << "noise stuck to the answer";
                                  EXPECT_EQ(gap.bytesBefore, 25u);
                              }},
                    FaultCase{"slow", 3s,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point sent) {
                                  ASSERT_FALSE(pieces.empty());
                                  // The first byte has to be at least 1400 ms late, which is why
                                  // this case waits 3 s for it.
                                  EXPECT_GE(pieces.front().at - sent, 1400ms);
                                  const Frame answer = Joined(pieces);
                                  EXPECT_EQ(answer.size(), 25u);
                                  ExpectGoodAnswer(answer);
                              }},
                    FaultCase{"exception", 1s,
                              [](const std::vector<Piece>& pieces, SteadyClock::time_point) {
                                  const Frame answer = Joined(pieces);
                                  // A five-byte reply whose CRC holds, with a header unlike a good
                                  // answer's.
                                  ASSERT_EQ(answer.size(), 5u);
                                  EXPECT_EQ(Head(answer, 3), (Frame{0x01, 0x83, 0x04}));
                                  EXPECT_TRUE(CrcHolds(answer));
                              }}),
    [](const testing::TestParamInfo<FaultCase>& info) {
        // gtest parameter names allow only letters, digits and underscores, so "bad-crc" becomes
        // "bad_crc".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(SimFaults, WritesAreBentLikeReads) {
    // A write is answered by echoing the request, so a split write answer is the write itself,
    // broken after its fourth byte.
    const Frame write = WriteRequest(1, 0, 1234);
    {
        SimProcess sim({"--fault", "split"});
        RawMaster master(sim.Path());
        master.Send(write);
        const std::vector<Piece> pieces = master.Collect(1s, 600ms);
        EXPECT_EQ(Joined(pieces), write);
        EXPECT_EQ(LongestGap(pieces).bytesBefore, 4u);
        EXPECT_GT(LongestGap(pieces).length, 250ms);
    }
    // A write refused with 04 must leave register 0 at 5000, the value a fresh simulator reads
    // back here once the fault is cleared.
    SimProcess sim({"--fault", "exception"});
    RawMaster master(sim.Path());
    const Frame refused = master.Transact(write);
    EXPECT_EQ(Head(refused, 3), (Frame{0x01, 0x86, 0x04}));
    sim.Command("fault none");
    EXPECT_EQ(RegistersOf(master.Transact(ReadRequest(1, 0, 1))), std::vector<std::uint16_t>{5000})
        << "a write refused with 04 took effect";
}

// One simulator and one open port throughout: each stdin command changes how the very next request
// is answered.
TEST(SimFaults, ChangeAtRunTimeFromStdin) {
    SimProcess sim({});
    RawMaster master(sim.Path());
    ExpectGoodAnswer(master.Transact(kPoll));
    sim.Command("fault silent");
    EXPECT_TRUE(master.Transact(kPoll).empty());
    sim.Command("fault exception");
    EXPECT_EQ(Head(master.Transact(kPoll), 3), (Frame{0x01, 0x83, 0x04}));
    sim.Command("fault bad-crc");
    EXPECT_FALSE(CrcHolds(master.Transact(kPoll)));
    sim.Command("fault none");
    ExpectGoodAnswer(master.Transact(kPoll));
}

// After the device vanished: the open port reads EIO or end of file, the path is
// gone (with its link), opening it fails, and the process ends with status 0.
void ExpectVanished(SimProcess& sim, RawMaster& master, const std::filesystem::path& link) {
    // The wait for the port to become readable comes first, so the read below cannot block; 5 s
    // allows for the simulator's shutdown.
    pollfd ready{master.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    char byte = 0;
    EXPECT_LE(::read(master.Fd(), &byte, 1), 0);
    EXPECT_TRUE(GoneWithin(sim.Path(), 5s));
    EXPECT_FALSE(Exists(link));
    // The terminal path must not open any more, not merely be missing from a listing.
    EXPECT_LT(::open(sim.Path().c_str(), O_RDWR | O_NOCTTY), 0);
    EXPECT_EQ(sim.WaitExit(5s), 0);
}

TEST(SimFaults, VanishAtOnceFromStdin) {
    TempDir dir;
    // The link is placed in a temporary folder so the test can check that it is removed along with
    // the device.
    SimProcess sim({"--link", (dir / "ttyM7").string()});
    RawMaster master(sim.Path());
    ExpectGoodAnswer(master.Transact(kPoll));
    sim.Command("vanish");
    ExpectVanished(sim, master, dir / "ttyM7");
}

TEST(SimFaults, VanishFromTheCommandLineWaitsForTheFirstRequest) {
    TempDir dir;
    SimProcess sim({"--fault", "vanish", "--link", (dir / "ttyM7").string()});
    RawMaster master(sim.Path());
    // Vanish given at start-up must not end the process by itself; it has to be still running
    // after 300 ms with no request.
    EXPECT_FALSE(sim.WaitExit(300ms)) << "gone before anyone asked";
    master.Send(kPoll);
    ExpectVanished(sim, master, dir / "ttyM7");
}

} // namespace
