// Every file the panel writes goes through here: into a new file beside the target, renamed
// over it only once every byte is on its way to the disk. A failure of any kind leaves
// nothing behind and the target as it was, and says which path and why.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class QSaveFile;

// What a streamed writer writes into: pieces are gathered and handed to the system in large
// chunks. After the first failure nothing more is written.
class SaveSink {
public:
    explicit SaveSink(QSaveFile& file) : file_(file) {}

    // False once anything has failed; the writer may stop there.
    bool Write(QByteArrayView bytes);
    // The writer gives up for a reason of its own. Always false.
    bool Fail(const QString& reason);
    // Hands the rest to the system. False if anything failed.
    bool Finish();
    const QString& reason() const { return reason_; }

private:
    bool Drain();
    bool Put(QByteArrayView bytes);

    QSaveFile& file_;
    QByteArray pending_;
    QString reason_;
};

// Writes in pieces; false if it gave up (through SaveSink::Fail, or a failed Write).
using SaveWriter = std::function<bool(SaveSink&)>;

// True once path holds exactly what writer wrote. Otherwise error is
// "Could not write PATH: reason" and path is as it was.
bool SaveFile(const QString& path, const SaveWriter& writer, QString& error);
bool SaveFile(const QString& path, QByteArrayView bytes, QString& error);

// Why path cannot take a save, or empty: it must be a regular file the user may write, or a
// new name in a folder the user may write. Reads nothing from the file itself.
QString SaveTargetProblem(const QString& path);

// "Could not write PATH: reason", the one form every save failure is told in.
QString SaveFailureText(const QString& path, const QString& reason);
