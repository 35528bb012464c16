// The faults a store meets on a real disk: each stops recording with its reason, holds
// what was handed over, and records again, nothing lost, once the fault has passed. A
// file that is not a store of this panel's is never overwritten: it is set aside whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

#include "history_schema.h"
#include "journal_reader.h"
#include "scratch_mount.h"
#include "sqlite_db.h"
#include "store_fixture.h"

namespace {

// Opened read-only so the check cannot change the file it checks.
std::string Integrity(const std::string& path) {
    SqliteDb db(path, SQLITE_OPEN_READONLY);
    return db.QueryText("PRAGMA integrity_check");
}

// Recording with nothing queued, so waiting for this means waiting until every answer handed over
// has been written.
bool Recording(const HistoryStatus& status) {
    return status.recording() && status.waiting == 0;
}

// One answer per second from kT0: first 100 and count 3 give times kT0+100000, kT0+101000 and
// kT0+102000, with i % 3 and i as the other two values.
void RecordSeconds(HistoryWriter& writer, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        writer.Record(Answer(kT0 + i * 1'000, static_cast<std::uint8_t>(i % 3),
                             static_cast<std::uint16_t>(i)));
    }
}

// Fills the file system the path is on, a page at a time until it is full.
void FillUp(const std::string& path) {
    // The filler file stays in place; removing it is what frees the space again.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string page(4096, 'x');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    ::close(fd);
}

// Names are sorted so two listings of the same folder compare equal whatever order the directory
// returns them in.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Each test gets its own scratch folder, with the store's default path inside it.
class StoreFault : public ::testing::Test {
protected:
    ScratchDir dir_;
    std::string path_ = dir_ / "history.sqlite";
};

} // namespace

TEST_F(StoreFault, DiskFullHoldsTheAnswersUntilSpaceIsFreed) {
    const std::string folder = dir_ / "small";
    std::filesystem::create_directory(folder);
    // A 1 MiB file system, small enough to fill quickly.
    ScratchMount disk(folder, 1 << 20);
    M7_MOUNT_OR_SKIP(disk);
    const std::string path = folder + "/history.sqlite";
    HistoryWriter writer(TestConfig(path));
    writer.SetLine(kLine);
    // The first 100 answers are written before the disk fills, so the store already exists.
    RecordSeconds(writer, 0, 100);
    ASSERT_TRUE(Recording(FlushUntil(writer, Recording)));

    FillUp(folder + "/filler");
    // Far more answers than the full disk can take, so the writer is certain to hit the full disk
    // and hold them in its queue.
    RecordSeconds(writer, 100, 5'000);
    const HistoryStatus full = FlushUntil(
        writer, [](const HistoryStatus& s) { return s.fault == HistoryFault::DiskFull; });
    EXPECT_EQ(full.state, HistoryState::Stopped);
    EXPECT_EQ(full.fault, HistoryFault::DiskFull);
    EXPECT_GT(full.waiting, 0U);

    std::filesystem::remove(folder + "/filler");
    const HistoryStatus again = FlushUntil(writer, Recording);
    EXPECT_TRUE(Recording(again));
    EXPECT_EQ(again.lost, 0U);
    // 5100 is the 100 written before plus all 5000 held while the disk was full: nothing dropped.
    EXPECT_EQ(StoredAnswers(path, kLine).size(), 5'100U);
    EXPECT_EQ(Integrity(path), "ok");
}

TEST_F(StoreFault, AReadOnlyFolderIsWaitedForAndNothingIsLost) {
    const std::string folder = dir_ / "ro";
    std::filesystem::create_directory(folder);
    ScratchMount disk(folder, 4 << 20);
    M7_MOUNT_OR_SKIP(disk);
    const std::string path = folder + "/history.sqlite";
    {
        HistoryWriter writer(TestConfig(path));
        writer.SetLine(kLine);
        RecordSeconds(writer, 0, 10);
    }
    // Two cases: an existing store in the read-only folder, and a path where no store exists yet.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"a store in it", path}, {"no store in it yet", folder + "/new.sqlite"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made read-only before the writer opens, so the fault is met at opening.
        ASSERT_TRUE(disk.SetReadOnly(true)) << disk.error();
        HistoryWriter writer(TestConfig(c.path));
        writer.SetLine(kLine);
        RecordSeconds(writer, 10, 10);
        const HistoryStatus stopped = FlushUntil(
            writer, [](const HistoryStatus& s) { return s.state == HistoryState::Stopped; });
        EXPECT_EQ(stopped.fault, HistoryFault::ReadOnly);
        // The detail names the folder and the system's own error text.
        EXPECT_EQ(stopped.detail, folder + ": Read-only file system");
        // The ten answers just recorded, all held.
        EXPECT_EQ(stopped.waiting, 10U);

        ASSERT_TRUE(disk.SetReadOnly(false)) << disk.error();
        EXPECT_TRUE(Recording(FlushUntil(writer, Recording)));
    }
    // 10 from the first writer plus 10 from the read-only round; the new file holds only its own
    // 10.
    EXPECT_EQ(StoredAnswers(path, kLine).size(), 20U);
    EXPECT_EQ(StoredAnswers(folder + "/new.sqlite", kLine).size(), 10U);
}

// A store copied to read-only media, without its log: read as it is.
TEST_F(StoreFault, AStoreInAReadOnlyFolderCanStillBeRead) {
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        RecordSeconds(writer, 0, 10);
        // A single journal row, so the read below can count exactly one entry.
        JournalEntry started;
        started.seq = 1;
        started.timeMs = kT0;
        started.event = JournalEvent::PanelStarted;
        writer.Record(JournalRow{kT0, started});
    }
    const std::string folder = dir_ / "media";
    std::filesystem::create_directory(folder);
    ScratchMount disk(folder, 4 << 20);
    M7_MOUNT_OR_SKIP(disk);
    // Only the main file is copied, so the store is read without any companion files beside it.
    std::filesystem::copy_file(path_, folder + "/history.sqlite");
    ASSERT_TRUE(disk.SetReadOnly(true)) << disk.error();
    EXPECT_EQ(StoredAnswers(folder + "/history.sqlite", kLine).size(), 10U);
    JournalReader journal(folder + "/history.sqlite");
    // The one PanelStarted row written above.
    EXPECT_EQ(journal.Page({}, {INT64_MAX, 0}, 10).size(), 1U);
}

TEST_F(StoreFault, AMissingFolderIsMadeAndOneThatCannotBeWaitsUntilItCan) {
    const std::string deep = dir_ / "a/b/c/history.sqlite";
    // A plain file sits where the folder "file" would have to be, so that folder cannot be made.
    const std::string blocked = dir_ / "file/history.sqlite";
    WriteBytes(dir_ / "file", "a file where the folder should be");
    {
        HistoryWriter writer(TestConfig(deep));
        writer.SetLine(kLine);
        RecordSeconds(writer, 0, 3);
        EXPECT_TRUE(Recording(FlushUntil(writer, Recording)));
    }
    EXPECT_EQ(StoredAnswers(deep, kLine).size(), 3U);

    HistoryWriter writer(TestConfig(blocked));
    writer.SetLine(kLine);
    RecordSeconds(writer, 0, 3);
    const HistoryStatus stopped =
        FlushUntil(writer, [](const HistoryStatus& s) { return s.state == HistoryState::Stopped; });
    EXPECT_EQ(stopped.fault, HistoryFault::NoDirectory) << stopped.detail;
    // With the file gone the folder can be made, and the three held answers are written.
    std::filesystem::remove(dir_ / "file");
    EXPECT_TRUE(Recording(FlushUntil(writer, Recording)));
    EXPECT_EQ(StoredAnswers(blocked, kLine).size(), 3U);
}

TEST_F(StoreFault, AFolderRemovedWhileRecordingIsMadeAgain) {
    const std::string path = dir_ / "gone/history.sqlite";
    HistoryWriter writer(TestConfig(path));
    writer.SetLine(kLine);
    RecordSeconds(writer, 0, 5);
    ASSERT_TRUE(Recording(FlushUntil(writer, Recording)));
    // The store goes with its folder; the first five answers are lost with it, so the remade store
    // holds only the next five.
    std::filesystem::remove_all(dir_ / "gone");
    RecordSeconds(writer, 5, 5);
    EXPECT_TRUE(Recording(FlushUntil(writer, Recording)));
    EXPECT_EQ(StoredAnswers(path, kLine).size(), 5U);
}

TEST_F(StoreFault, AWriteLockHeldElsewhereIsWaitedForNotDropped) {
    HistoryWriter writer(TestConfig(path_));
    writer.SetLine(kLine);
    RecordSeconds(writer, 0, 5);
    ASSERT_TRUE(Recording(FlushUntil(writer, Recording)));

    SqliteDb other(path_, SQLITE_OPEN_READWRITE);
    // Another connection takes the write lock and holds it until COMMIT.
    other.Exec("BEGIN IMMEDIATE");
    RecordSeconds(writer, 5, 10);
    const HistoryStatus locked =
        FlushUntil(writer, [](const HistoryStatus& s) { return s.fault == HistoryFault::Locked; });
    EXPECT_EQ(locked.state, HistoryState::Stopped);
    // The ten answers recorded while locked are held, not dropped.
    EXPECT_EQ(locked.waiting, 10U);

    other.Exec("COMMIT");
    EXPECT_TRUE(Recording(FlushUntil(writer, Recording)));
    // 5 written before the lock plus the 10 held during it.
    EXPECT_EQ(StoredAnswers(path_, kLine).size(), 15U);
}

TEST_F(StoreFault, AFullQueueCountsWhatItCouldNotTake) {
    HistoryWriterConfig config = TestConfig(path_);
    // A queue of 20, so 30 answers recorded while locked overflow it by 10.
    config.queueCapacity = 20;
    HistoryWriter writer(config);
    writer.SetLine(kLine);
    ASSERT_TRUE(Recording(FlushUntil(writer, Recording)));
    SqliteDb other(path_, SQLITE_OPEN_READWRITE);
    other.Exec("BEGIN IMMEDIATE");
    RecordSeconds(writer, 0, 30);
    // Read at once, with no flush, while the lock still holds everything back.
    const HistoryStatus held = writer.Status();
    EXPECT_EQ(held.lost, 10U);
    EXPECT_EQ(held.waiting, 20U);
    other.Exec("COMMIT");
    EXPECT_TRUE(Recording(FlushUntil(writer, Recording)));
    EXPECT_EQ(StoredAnswers(path_, kLine).size(), 20U);
}

TEST_F(StoreFault, AFileThatIsNoStoreOfOursIsSetAsideWholeAndANewOneStarted) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(25);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    const auto anotherProgramsDatabase = [](const std::string& path) {
        SqliteDb db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
    };
    const auto storeCutInHalf = [](const std::string& path) {
        {
            HistoryWriter writer(TestConfig(path));
            writer.SetLine(kLine);
            RecordSeconds(writer, 0, 5'000);
        }
        // Halving the file leaves a database header but lost pages, which is reported as Corrupt
        // rather than NotADatabase.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        HistoryFault fault;
        const char* asideEnds;
    } cases[] = {
        {"random bytes", [&](const std::string& p) { WriteBytes(p, noise); },
         HistoryFault::NotADatabase, "-not-a-store.sqlite"},
        {"a text file", [](const std::string& p) { WriteBytes(p, "history\n"); },
         HistoryFault::NotADatabase, "-not-a-store.sqlite"},
        {"another program's database", anotherProgramsDatabase, HistoryFault::NotADatabase,
         "-not-a-store.sqlite"},
        {"a store cut in half", storeCutInHalf, HistoryFault::Corrupt, "-damaged.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so set-aside files from one case cannot meet
        // another.
        ScratchDir dir;
        const std::string path = dir / "history.sqlite";
        c.make(path);
        const std::string before = FileBytes(path);
        {
            HistoryWriter writer(TestConfig(path));
            writer.SetLine(kLine);
            RecordSeconds(writer, 100, 3);
            const HistoryStatus status = FlushUntil(writer, Recording);
            EXPECT_TRUE(Recording(status));
            EXPECT_EQ(status.setAsideFault, c.fault);
            // ASSERT, so the byte comparison below only reads a path that has the expected ending.
            ASSERT_TRUE(status.setAsidePath.ends_with(c.asideEnds)) << status.setAsidePath;
            // The set-aside file must hold exactly the original bytes.
            EXPECT_EQ(FileBytes(status.setAsidePath), before);
        }
        // The new store holds only the three answers recorded after the old file was set aside.
        EXPECT_EQ(StoredAnswers(path, kLine).size(), 3U);
        EXPECT_EQ(Integrity(path), "ok");
    }
}

// A newer panel's store is neither read nor changed: its form is unknown here, and
// setting it aside would hide its history from the panel that wrote it.
TEST_F(StoreFault, AStoreOfANewerSchemaIsLeftAsItIs) {
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        RecordSeconds(writer, 0, 10);
    }
    {
        // A newer panel that keeps its file in another journal mode: switching it to a
        // write-ahead log would change it.
        SqliteDb db(path_, SQLITE_OPEN_READWRITE);
        // One version above what this code knows, standing for a store written by a newer panel.
        db.Exec(("PRAGMA user_version = " + std::to_string(kHistorySchemaVersion + 1)).c_str());
        db.QueryText("PRAGMA journal_mode = DELETE");
    }
    const std::string before = FileBytes(path_);
    // The folder listing is taken so any new file, such as a set-aside copy or a log, would show
    // up.
    const std::vector<std::filesystem::path> files = FilesIn(dir_.path());
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        RecordSeconds(writer, 10, 5);
        const HistoryStatus status = FlushUntil(
            writer, [](const HistoryStatus& s) { return s.state == HistoryState::Stopped; });
        EXPECT_EQ(status.fault, HistoryFault::TooNew);
        EXPECT_EQ(status.detail, "schema version " + std::to_string(kHistorySchemaVersion + 1) +
                                     ", this panel knows up to " +
                                     std::to_string(kHistorySchemaVersion));
        // A further flush must not get round the refusal: the writer stays stopped.
        writer.Flush();
        EXPECT_EQ(writer.Status().state, HistoryState::Stopped);
    }
    EXPECT_EQ(FileBytes(path_), before);
    EXPECT_EQ(FilesIn(dir_.path()), files);
    // Reading it is refused too.
    EXPECT_THROW(HistoryReader{path_}, HistoryError);
}

TEST_F(StoreFault, TwoPanelsOnTwoLinesRecordIntoOneStore) {
    const HistoryLine second{"/dev/ttyUSB1", 2};
    {
        // Two writers on one file, each recording its own line.
        HistoryWriter a(TestConfig(path_));
        HistoryWriter b(TestConfig(path_));
        a.SetLine(kLine);
        b.SetLine(second);
        // Answers are interleaved in blocks of 100, twenty times, so both writers write to the
        // file in turn; each line must end up with all 2000.
        for (int i = 0; i < 2'000; i += 100) {
            RecordSeconds(a, i, 100);
            RecordSeconds(b, i, 100);
            a.Flush();
        }
    }
    EXPECT_EQ(StoredAnswers(path_, kLine).size(), 2'000U);
    EXPECT_EQ(StoredAnswers(path_, second).size(), 2'000U);
}
