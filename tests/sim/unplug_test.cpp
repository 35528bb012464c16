// "unplug SECONDS": the line drops as it does on "vanish", then a new terminal comes
// up under the same link while the simulator (and its registers) live on.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "sim_process.h"
#include "sim_test_util.h"

namespace {

const Frame kPoll = ReadRequest(1, 10, 10);

// The value of register 15 in a good answer to kPoll; nothing for any other answer.
std::optional<std::uint16_t> Register15(const Frame& answer) {
    if (answer.size() != 25 || !CrcHolds(answer)) {
        return std::nullopt;
    }
    return RegistersOf(answer)[5];
}

bool BackWithin(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    const auto deadline = SteadyClock::now() + limit;
    while (!Exists(path)) {
        if (SteadyClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The open port hangs up: readable at once, and a read gives EIO or end of file.
void ExpectHungUp(RawMaster& master) {
    pollfd ready{master.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 2000), 1);
    char byte = 0;
    EXPECT_LE(::read(master.Fd(), &byte, 1), 0);
}

class SimUnplug : public testing::Test {
protected:
    TempDir dir;
    const std::filesystem::path link = dir / "ttyUSB-m7";
};

TEST_F(SimUnplug, ANewDeviceComesBackUnderTheLinkAfterTheGivenTime) {
    SimProcess sim({"--link", link.string()});
    const std::string first = sim.Path();
    RawMaster master(link.string());
    sim.Command("set 15 1234");
    ASSERT_EQ(Register15(master.Transact(kPoll)), 1234);

    const auto unplugged = SteadyClock::now();
    sim.Command("unplug 0.8");
    ExpectHungUp(master);
    EXPECT_TRUE(GoneWithin(link, 500ms)) << "the name goes with the device";
    EXPECT_LT(::open(first.c_str(), O_RDWR | O_NOCTTY), 0) << "the old terminal is gone";

    ASSERT_TRUE(BackWithin(link, 3s));
    EXPECT_GE(SteadyClock::now() - unplugged, 700ms) << "not back before its time";
    EXPECT_FALSE(sim.WaitExit(0ms)) << "unplugging does not end the simulator";
    RawMaster again(link.string());
    EXPECT_EQ(Register15(again.Transact(kPoll)), 1234) << "same controller, same registers";
}

TEST_F(SimUnplug, RepeatsAndEndsCleanlyWhileUnplugged) {
    SimProcess sim({"--link", link.string()});
    for (int cycle = 0; cycle < 3; ++cycle) {
        {
            RawMaster master(link.string());
            ASSERT_TRUE(Register15(master.Transact(kPoll))) << "cycle " << cycle;
            sim.Command("unplug 0");
            ExpectHungUp(master);
        }
        ASSERT_TRUE(BackWithin(link, 2s)) << "cycle " << cycle;
    }
    sim.Command("unplug 60");
    ASSERT_TRUE(GoneWithin(link, 1s));
    sim.Command("quit");
    EXPECT_EQ(sim.WaitExit(5s), 0);
    EXPECT_FALSE(Exists(link));
}

TEST_F(SimUnplug, VanishWhileUnpluggedEndsTheSimulator) {
    SimProcess sim({"--link", link.string()});
    sim.Command("unplug 1");
    ASSERT_TRUE(GoneWithin(link, 1s));
    sim.Command("vanish");
    EXPECT_EQ(sim.WaitExit(5s), 0);
    std::this_thread::sleep_for(1200ms);
    EXPECT_FALSE(Exists(link)) << "no device comes back after vanishing";
}

} // namespace
