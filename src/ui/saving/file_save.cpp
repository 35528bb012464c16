#include "file_save.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace {

struct FileSave {
    Q_DECLARE_TR_FUNCTIONS(FileSave)
};

// Large enough that a day of samples takes few system calls, small enough to hold.
constexpr qsizetype kChunkBytes = 64 * 1024;

} // namespace

bool SaveSink::Write(QByteArrayView bytes) {
    if (!reason_.isEmpty()) {
        return false;
    }
    if (pending_.size() + bytes.size() < kChunkBytes) {
        pending_.append(bytes);
        return true;
    }
    return Drain() && Put(bytes);
}

bool SaveSink::Fail(const QString& reason) {
    if (reason_.isEmpty()) {
        reason_ = reason;
    }
    return false;
}

bool SaveSink::Finish() {
    return reason_.isEmpty() && Drain();
}

bool SaveSink::Drain() {
    const bool put = Put(pending_);
    pending_.clear();
    return put;
}

// A write may take fewer bytes than offered (a disk filling up): the rest is offered again,
// and the system then says why it takes no more.
bool SaveSink::Put(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 taken = file_.write(bytes.data(), bytes.size());
        if (taken < 0) {
            return Fail(file_.errorString());
        }
        if (taken == 0) {
            return Fail(FileSave::tr("the system took no more bytes"));
        }
        bytes = bytes.sliced(taken);
    }
    return true;
}

QString SaveFailureText(const QString& path, const QString& reason) {
    return FileSave::tr("Could not write %1: %2").arg(path, reason);
}

QString SaveTargetProblem(const QString& path) {
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        if (target.isDir()) {
            return FileSave::tr("it is a folder");
        }
        if (!target.isFile()) {
            return FileSave::tr("it is not a regular file");
        }
        return target.isWritable() ? QString() : FileSave::tr("it is not writable");
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists()) {
        return FileSave::tr("the folder %1 does not exist").arg(folder.filePath());
    }
    if (!folder.isDir()) {
        return FileSave::tr("%1 is not a folder").arg(folder.filePath());
    }
    return folder.isWritable()
               ? QString()
               : FileSave::tr("the folder %1 is not writable").arg(folder.filePath());
}

bool SaveFile(const QString& path, const SaveWriter& writer, QString& error) {
    if (const QString problem = SaveTargetProblem(path); !problem.isEmpty()) {
        error = SaveFailureText(path, problem);
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: Qt's own buffer would be written out by commit(), which does not report a
    // failure there, so every byte goes through the sink's checked writes instead.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = SaveFailureText(path, FileSave::tr("cannot create a file in %1: %2")
                                          .arg(QFileInfo(path).absolutePath(), file.errorString()));
        return false;
    }
    SaveSink sink(file);
    if (!writer(sink) || !sink.Finish()) {
        file.cancelWriting();
        error = SaveFailureText(path, sink.reason().isEmpty()
                                          ? FileSave::tr("the writing stopped before the end")
                                          : sink.reason());
        return false;
    }
    if (!file.commit()) {
        error = SaveFailureText(path, file.errorString());
        return false;
    }
    return true;
}

bool SaveFile(const QString& path, QByteArrayView bytes, QString& error) {
    return SaveFile(
        path, [bytes](SaveSink& sink) { return sink.Write(bytes); }, error);
}
