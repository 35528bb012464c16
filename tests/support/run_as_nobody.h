// Runs a program as the user nobody and returns its standard output's lines: what a user
// without root's rights gets from it.
#pragma once

#include <QProcess>
#include <QStringList>
#include <grp.h>
#include <unistd.h>

constexpr uid_t kNobody = 65534;

inline QStringList RunAsNobody(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setChildProcessModifier([] {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(3);
        }
    });
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
