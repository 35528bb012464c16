/*
 * Tests journal export to CSV and the wording that goes into it. A filtered export must write
 * every kept entry, oldest first, across the model's pages. Texts containing commas, quotes or
 * line breaks must stay inside one cell. A failed write must leave no file behind and name the
 * path. AlarmText must render durations, states and names in words. Read returns a file's bytes,
 * or an empty array when the file cannot be opened, so a missing file fails a comparison instead
 * of crashing.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "alarm_text.h"
#include "journal_csv.h"

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Of 4500 entries, each i divisible by 3 is a PollingOn line event and the other 3000 are rises of
// alarm 1, which is all the alarm-kind filter keeps. The first kept is i = 1, time …001 and number
// 2; the last is i = 4499, number 4500.
TEST(JournalCsv, EveryEntryThatPassesOldestFirstAcrossPages) {
    Journal journal;
    for (int i = 0; i < 4500; ++i) {
        JournalEntry entry;
        entry.timeMs = 1'765'000'000'000 + i;
        entry.event = i % 3 == 0 ? JournalEvent::PollingOn : JournalEvent::Raised;
        entry.alarm = i % 3 == 0 ? kNoAlarm : AlarmId{1};
        journal.Add(entry);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.csv");
    JournalFilter alarms;
    alarms.kinds = JournalFilter::Bit(JournalKind::Alarm);
    ASSERT_EQ(WriteJournalCsv(journal, alarms, path), QString());
    const QList<QByteArray> lines = Read(path).split('\n');
    // Splitting on '\n' gives the heading, 3000 rows, and an empty piece after the final line
    // break.
    ASSERT_EQ(lines.size(), 1 + 3000 + 1) << "heading, rows, and the last line's end";
    EXPECT_TRUE(lines[0].startsWith("Time,Time (ms since 1970 UTC),Number,Name,Event"));
    EXPECT_TRUE(lines[1].contains(",1765000000001,2,R,raised,Raised,"));
    EXPECT_TRUE(lines[3000].contains(",1765000004499,4500,R,raised,Raised,"));
}

TEST(JournalCsv, TextsWithCommasQuotesAndLineBreaksStayInTheirCell) {
    JournalEntry shelved;
    shelved.timeMs = 0;
    shelved.seq = 7;
    shelved.event = JournalEvent::Shelved;
    shelved.alarm = 2;
    // 900000 ms is written as "15 min 00 s" in the text and as the raw number in the duration
    // cell.
    shelved.durationMs = 900000;
    shelved.user = "ann";
    shelved.text = "pump \"B\", then\nvalve";
    const QByteArray row = JournalCsvRow(shelved);
    EXPECT_TRUE(row.endsWith(",Normal,900000,ann\n")) << row.toStdString();
    // The inner quotes are doubled and the whole text is quoted, so its comma and line break stay
    // in one cell.
    EXPECT_TRUE(row.contains(",\"Shelved for 15 min 00 s: pump \"\"B\"\", then\nvalve\","))
        << row.toStdString();
}

// A file that cannot be written leaves nothing behind, and the reason names the path.
TEST(JournalCsv, AFailureSaysWhyAndLeavesNothing) {
    QTemporaryDir dir;
    // A plain file stands where a directory is needed, so the path beneath it cannot be created.
    const QString notADirectory = dir.filePath("file");
    QFile blocker(notADirectory);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = notADirectory + "/journal.csv";
    Journal journal;
    // {} is a default, empty filter.
    const QString reason = WriteJournalCsv(journal, {}, path);
    EXPECT_TRUE(reason.startsWith("Could not write " + path + ": ")) << reason.toStdString();
    // Only the blocking file remains, so no partial or temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"file"});
}

TEST(AlarmText, DurationsAndStatesInWords) {
    // Under a minute, tenths are shown rounded, so 2999 gives 3.0 s and 59949 gives 59.9 s. From a
    // minute on, two units are shown with the smaller one zero-padded; 90000000 ms is 25 h,
    // written "1 d 01 h". A negative duration gives 0.0 s.
    const std::vector<std::pair<std::int64_t, const char*>> durations{
        {0, "0.0 s"},
        {2999, "3.0 s"},
        {59949, "59.9 s"},
        {60000, "1 min 00 s"},
        {3599000, "59 min 59 s"},
        {3600000, "1 h 00 min"},
        {86399000, "23 h 59 min"},
        {90000000, "1 d 01 h"},
        {-5, "0.0 s"},
    };
    for (const auto& [ms, text] : durations) {
        EXPECT_EQ(AlarmText::Duration(ms), text) << ms;
    }
    EXPECT_EQ(AlarmText::State(AlarmState::ClearedUnacknowledged, true),
              "Cleared, unacknowledged; chattering");
    EXPECT_EQ(AlarmText::Name(kCommunicationLost), "Communication lost");
    EXPECT_EQ(AlarmText::Name(7), "CUUR PLO");
}
