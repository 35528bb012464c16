#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "open_watch.h"
#include "private_xdg_dirs.h"
#include "qt_print.h"
#include "save_dialog.h"

namespace {

const auto* const kXdgDirs = ::testing::AddGlobalTestEnvironment(new PrivateXdgDirs);

// Ends the test program with a message, rather than letting it hang, when the GUI thread
// does not come back.
class HangWatchdog {
public:
    explicit HangWatchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
                  std::fprintf(stderr, "FAILED: %s blocked the GUI thread for 20 s\n", what);
                  std::_Exit(1);
              }
          }) {}
    ~HangWatchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// Opening a pipe to read waits for a writer for ever. This stands in as the writer whenever
// a reader waits, so nothing hangs, and says whether one ever did.
class PipeProbe {
public:
    explicit PipeProbe(const QString& path)
        : path_(QFile::encodeName(path)), thread_([this] {
              while (!stop_) {
                  const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      readerSeen_ = true;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~PipeProbe() {
        stop_ = true;
        thread_.join();
    }
    bool readerSeen() const { return readerSeen_; }

private:
    const QByteArray path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> readerSeen_{false};
    std::thread thread_;
};

// Records the text of each message box that comes up and closes it.
class MessageBoxes {
public:
    MessageBoxes() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->reject();
            }
        });
        timer_.start(20);
    }
    QStringList texts;

private:
    QTimer timer_;
};

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Write("notes", "no name tells what this is\n"));
        ASSERT_TRUE(Write("day.csv", "Time,Temperature\n"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(dir.filePath("pipe"), dir.filePath("to-pipe")));
    }

    bool Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Shows the dialog in the test folder and waits until it has listed the folder.
    void Show(SaveDialog& dialog) {
        WatchLoading(dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains(dir.path()); }, 10000));
    }

    void WatchLoading(SaveDialog& dialog) {
        QObject::connect(dialog.findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded,
                         [this](const QString& path) { loaded << path; });
    }

    static QLineEdit* NameBox(SaveDialog& dialog) {
        return dialog.findChild<QLineEdit*>("fileNameEdit");
    }

    // Types into the name box as the operator does, which makes the completer list too.
    static void TypeName(SaveDialog& dialog, const QString& text) {
        NameBox(dialog)->clear();
        QTest::keyClicks(NameBox(dialog), text);
    }

    QTemporaryDir dir;
    QStringList loaded;
};

} // namespace

// Icons and types come from the directory entry and the name alone: a file whose name says
// nothing is not opened to guess, and the pipe is not opened at all.
TEST_F(SaveDialogTest, ListsAFolderWithoutOpeningItsFiles) {
    OpenWatch watch;
    if (!watch.usable()) {
        GTEST_SKIP() << "watching opens needs root (fanotify)";
    }
    ASSERT_TRUE(watch.Watch(dir.filePath("notes")));
    ASSERT_TRUE(watch.Watch(dir.filePath("day.csv")));
    const PipeProbe pipe(dir.filePath("pipe"));
    const HangWatchdog watchdog("the save dialog listing a folder");
    SaveDialog dialog(nullptr, "Export CSV", dir.filePath("out.csv"), "All files (*)");
    Show(dialog);
    TypeName(dialog, "p");
    QTest::qWait(300);
    TypeName(dialog, "to");
    QTest::qWait(300);
    EXPECT_EQ(watch.OpenedHere(), QStringList());
    EXPECT_FALSE(pipe.readerSeen()) << "the dialog opened the pipe to read";
}

// Typing a path under /proc lists /proc for the completer. Some of its files (/proc/kmsg)
// block a reader for ever; none is opened.
TEST_F(SaveDialogTest, TypingAPathUnderProcOpensNothingThere) {
    OpenWatch watch;
    if (!watch.usable()) {
        GTEST_SKIP() << "watching opens needs root (fanotify)";
    }
    int watched = 0;
    for (const QFileInfo& file : QDir("/proc").entryInfoList(QDir::Files | QDir::System)) {
        watched += watch.Watch(file.filePath()) ? 1 : 0;
    }
    ASSERT_GT(watched, 10);
    const HangWatchdog watchdog("the save dialog listing /proc");
    SaveDialog dialog(nullptr, "Save traffic log", dir.filePath("out.txt"), "All files (*)");
    Show(dialog);
    TypeName(dialog, "/proc/x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains("/proc"); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(watch.OpenedHere(), QStringList());
}

TEST_F(SaveDialogTest, TakesOnlyATargetThatCanBeWritten) {
    SaveDialog dialog(nullptr, "Export CSV", dir.filePath("out.csv"), "CSV files (*.csv)");
    Show(dialog);
    const MessageBoxes boxes;
    for (const QString name : {"pipe", "to-pipe"}) {
        NameBox(dialog)->setText(dir.filePath(name));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << name.toStdString();
    }
    EXPECT_EQ(
        boxes.texts,
        QStringList({"Could not write " + dir.filePath("pipe") + ": it is not a regular file",
                     "Could not write " + dir.filePath("to-pipe") + ": it is not a regular file"}));
    NameBox(dialog)->setText("new.csv");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{dir.filePath("new.csv")});
}
