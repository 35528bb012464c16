/*
 * Turns the record's kept entries, from firstSeq up to endSeq, into the saved log's text, one line
 * each, and hands that text to SaveFile.
 */
#include "log_file.h"

#include "file_save.h"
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
    return SaveFile(path, LogFileText(record), error);
}
