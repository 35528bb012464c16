// The history store's faults as events of the diagnostics window.
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "panel_history.h"
#include "panel_line.h"
#include "recording_events.h"
#include "scratch_home.h"
#include "scratch_mount.h"

namespace {

// The scratch home keeps the read-only mount and the settings out of the real home.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

// Collects the event and text of every record entry from firstSeq up to, but not including,
// endSeq.
std::vector<std::pair<LineEvent, std::string>> Events(const LineRecord& record) {
    std::vector<std::pair<LineEvent, std::string>> events;
    for (std::uint64_t seq = record.firstSeq(); seq < record.endSeq(); ++seq) {
        events.emplace_back(record.at(seq).event, record.at(seq).text);
    }
    return events;
}

} // namespace

TEST(RecordingEvents, AFaultAndItsEndAreEventsOfTheLine) {
    QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
    const std::string folder = ScratchHome::Data() + "/m7-panel";
    std::filesystem::create_directories(folder);
    // A scratch mount of 1 << 20 bytes over the data folder, made read-only before the history
    // exists, so the first open fails.
    ScratchMount disk(folder, 1 << 20);
    M7_MOUNT_OR_SKIP(disk);
    ASSERT_TRUE(disk.SetReadOnly(true));

    ProtocolState state;
    RegisterImage image;
    PanelClock clock;
    PanelLine line(state, image, clock);
    PanelHistory history(clock, true);
    RecordingEvents events(history, line);
    // Waits at most 300 × 20 ms for the state, then 50 ms more, so the line's record has received
    // the event.
    const auto wait = [&](HistoryState until) {
        for (int i = 0; i < 300 && history.Status().state != until; ++i) {
            QTest::qWait(20);
        }
        QTest::qWait(50);
    };
    wait(HistoryState::Stopped);
    // Once it is writable again, the writer recovers; the record must hold exactly two events: the
    // stop with its reason, then the resume with the store path.
    ASSERT_TRUE(disk.SetReadOnly(false));
    wait(HistoryState::Recording);

    const std::string path = folder + "/history.sqlite";
    EXPECT_EQ(Events(line.record()),
              (std::vector<std::pair<LineEvent, std::string>>{
                  {LineEvent::RecordingStopped,
                   "The history store cannot be written: " + folder + ": Read-only file system."},
                  {LineEvent::RecordingResumed, path}}));
}
