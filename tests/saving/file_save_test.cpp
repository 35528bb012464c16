#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "file_save.h"
#include "qt_print.h"
#include "small_disk.h"

namespace {

QByteArray Bytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The same bytes in pieces of 1000, as a writer that streams rows does.
bool InPieces(SaveSink& sink, const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size(); at += 1000) {
        if (!sink.Write(
                QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, bytes.size() - at)))) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(SaveFile, ReplacesTheTargetWithExactlyWhatWasWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("day.csv");
    ASSERT_TRUE(Write(path, "old contents\n"));
    const QByteArray bytes = Bytes(300'000);
    QString error;
    ASSERT_TRUE(SaveFile(
        path, [&](SaveSink& sink) { return InPieces(sink, bytes); }, error))
        << error.toStdString();
    EXPECT_EQ(Read(path), bytes);
    ASSERT_TRUE(SaveFile(path, QByteArrayView("short"), error)) << error.toStdString();
    EXPECT_EQ(Read(path), "short");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"day.csv"});
}

// Whether the disk is full from the start or fills up part way through a write (the system
// takes some bytes, then no more), and whether the bytes come whole or in pieces: nothing new
// is left, an earlier file of that name is as it was, and the message says where and why.
TEST(SaveFile, OnAFullDiskLeavesNothingAndSaysWhy) {
    const QByteArray bytes = Bytes(20'000);
    struct Case {
        const char* what;
        long freeBytes;
        bool inPieces;
        bool earlier;
    };
    for (const Case& c : {Case{"full from the start", 0, false, false},
                          Case{"fills up part way", 8192, false, false},
                          Case{"fills up part way, in pieces", 8192, true, false},
                          Case{"full, over an earlier file", 0, true, true},
                          Case{"fills up, over an earlier file", 4096, false, true}}) {
        SmallDisk disk;
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.why();
        }
        const QString path = disk.path("day.csv");
        if (c.earlier) {
            ASSERT_TRUE(Write(path, "earlier\n"));
        }
        ASSERT_TRUE(disk.LeaveFree(c.freeBytes));
        const QStringList before = disk.Entries();
        QString error;
        const bool saved =
            c.inPieces ? SaveFile(
                             path, [&](SaveSink& sink) { return InPieces(sink, bytes); }, error)
                       : SaveFile(path, bytes, error);
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(error, "Could not write " + path + ": No space left on device") << c.what;
        EXPECT_EQ(disk.Entries(), before) << c.what;
        if (c.earlier) {
            EXPECT_EQ(Read(path), "earlier\n") << c.what;
        }
    }
}

TEST(SaveFile, AWriterThatGivesUpLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.csv");
    ASSERT_TRUE(Write(path, "earlier\n"));
    const QByteArray bytes = Bytes(200'000);
    QString error;
    EXPECT_FALSE(SaveFile(
        path,
        [&](SaveSink& sink) {
            return InPieces(sink, bytes) && sink.Fail("the history could not be read");
        },
        error));
    EXPECT_EQ(error, "Could not write " + path + ": the history could not be read");
    EXPECT_FALSE(SaveFile(
        path, [&](SaveSink& sink) { return !InPieces(sink, bytes); }, error));
    EXPECT_EQ(error, "Could not write " + path + ": the writing stopped before the end");
    EXPECT_EQ(Read(path), "earlier\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"history.csv"});
}

// Only a regular file, or a new name in a folder the user may write, takes a save. Nothing
// else is opened, replaced or created.
TEST(SaveFile, RefusesWhatIsNoRegularFileOrNewNameInAWritableFolder) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-pipe")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(Write(dir.filePath("file"), "a file\n"));
    SmallDisk readOnly("ro");
    struct Case {
        QString path;
        QString reason;
    };
    std::vector<Case> cases{
        {fifo, "it is not a regular file"},
        {dir.filePath("to-pipe"), "it is not a regular file"},
        {dir.filePath("dangling"), "it is not a regular file"},
        {dir.filePath("folder"), "it is a folder"},
        {dir.filePath("missing/day.csv"),
         "the folder " + dir.filePath("missing") + " does not exist"},
        {dir.filePath("file/day.csv"), dir.filePath("file") + " is not a folder"},
        // Root may write any folder by its permissions, but /proc takes no new files.
        {"/proc/x", "cannot create a file in /proc: No such file or directory"},
    };
    if (readOnly.mounted()) {
        cases.push_back({readOnly.path("day.csv"),
                         "the folder " + QFileInfo(readOnly.path("day.csv")).absolutePath() +
                             " is not writable"});
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System);
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(SaveFile(c.path, QByteArrayView("x"), error)) << c.path.toStdString();
        EXPECT_EQ(error, "Could not write " + c.path + ": " + c.reason);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is still a pipe";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), before);
    EXPECT_FALSE(QFileInfo::exists("/proc/x"));
}
