#include "log_file.h"

#include <QSaveFile>

#include "line_text.h"

QByteArray LogFileText(const LineRecord& record) {
    QByteArray text;
    for (std::uint64_t seq = record.firstSeq(); seq < record.endSeq(); ++seq) {
        text += LineText::LogLine(record.at(seq), record.origin()).toUtf8();
        text += '\n';
    }
    return text;
}

bool WriteLogFile(const LineRecord& record, const QString& path, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(LogFileText(record)) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
