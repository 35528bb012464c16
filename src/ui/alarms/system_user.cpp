/*
 * Finds the effective user's login name in the account database on Unix, then in USER, USERNAME
 * and LOGNAME in that order, and returns "?" when all are empty.
 */
#include "system_user.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

#ifdef Q_OS_UNIX
QString AccountName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // Without a positive size hint, 4096 bytes are used.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 4096));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_name == nullptr) {
        return {};
    }
    return QString::fromLocal8Bit(found->pw_name);
}
#else
QString AccountName() {
    return {};
}
#endif

} // namespace

QString SystemUserName() {
    QString name = AccountName();
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        if (!name.isEmpty()) {
            break;
        }
        name = qEnvironmentVariable(variable);
    }
    return name.isEmpty() ? QStringLiteral("?") : name;
}
