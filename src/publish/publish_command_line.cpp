/*
 * Turns the publishing options into PublishSettings, or into one translated message saying why
 * they were refused. ParsePublishArguments collects the three option values and hands the URL to
 * ApplyPublishUrl. That function sets TLS, the default port and the prefix, and passes host and
 * port on to ApplyHostPort. The credentials file goes through ReadCredentialsFile. Each step
 * returns nullopt on success or the first problem found, and the settings are marked enabled only
 * after all of them passed.
 */
#include "publish_command_line.h"

#include <QCoreApplication>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Splits the text between the scheme and the first slash into host and port. A bracketed address
// keeps its colons: [::1]:1884 gives host ::1 and port 1884. Otherwise the last colon splits it,
// so broker:1884 gives broker and 1884. Without a port, the scheme's default already in settings
// stays.
std::optional<QString> ApplyHostPort(std::string_view authority, PublishSettings& settings) {
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return QCoreApplication::translate("Publishing",
                                               "The broker address has a [ without its ].");
        }
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) {
            return QCoreApplication::translate("Publishing",
                                               "The broker address has text after its ].");
        }
        // An empty rest means no port, and the leading colon is stripped, so [::1]: also keeps the
        // default port.
        port = rest.empty() ? rest : rest.substr(1);
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return QCoreApplication::translate("Publishing", "The broker address has no host.");
    }
    settings.host = std::string(host);
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars must consume the whole port, so 1883x is refused, as are 0, values above
        // 65535 and numbers too large for unsigned.
        if (error != std::errc{} || end != port.data() + port.size() || value == 0 ||
            value > 65535) {
            return QCoreApplication::translate("Publishing",
                                               "The broker port must be a number from 1 to 65535.");
        }
        settings.port = static_cast<std::uint16_t>(value);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ApplyPublishUrl(std::string_view url, PublishSettings& settings) {
    constexpr std::string_view kPlain = "mqtt://";
    constexpr std::string_view kTls = "mqtts://";
    if (url.starts_with(kPlain)) {
        settings.tls = false;
        // The scheme's default port is set before the host part is read, so a port given there
        // overrides it.
        settings.port = kMqttPort;
        url.remove_prefix(kPlain.size());
    } else if (url.starts_with(kTls)) {
        settings.tls = true;
        settings.port = kMqttTlsPort;
        url.remove_prefix(kTls.size());
    } else {
        return QCoreApplication::translate(
            "Publishing", "The broker address must start with mqtt:// or mqtts://.");
    }
    const std::size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    if (authority.find('@') != std::string_view::npos) {
        return QCoreApplication::translate(
            "Publishing", "The broker address must not carry a user name or password: give them "
                          "in a file with --publish-credentials.");
    }
    if (const auto problem = ApplyHostPort(authority, settings)) {
        return problem;
    }
    settings.prefix =
        slash == std::string_view::npos ? std::string() : std::string(url.substr(slash + 1));
    // Only a prefix that was given is checked; PrefixProblem's answer, a problem or nullopt, is
    // returned as it is.
    if (!settings.prefix.empty()) {
        return PrefixProblem(settings.prefix);
    }
    return std::nullopt;
}

std::optional<QString> ReadCredentialsFile(const std::string& path, PublishSettings& settings) {
    const QString name = QString::fromStdString(path);
    struct stat info {};
    // The file is checked before it is read: it must be a regular file, owned by the effective
    // user, with no group or other permission bits.
    if (::stat(path.c_str(), &info) != 0) {
        return QCoreApplication::translate("Publishing",
                                           "The credentials file %1 cannot be read: %2.")
            .arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISREG(info.st_mode)) {
        return QCoreApplication::translate("Publishing",
                                           "The credentials file %1 is not a regular file.")
            .arg(name);
    }
    if (info.st_uid != ::geteuid()) {
        return QCoreApplication::translate(
                   "Publishing",
                   "The credentials file %1 belongs to another user; it must be this user's "
                   "own.")
            .arg(name);
    }
    // Any group or other bit refuses the file, even execute: 0640 and 0601 fail, while 0600 and
    // 0700 pass. The mode is shown as four octal digits.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return QCoreApplication::translate(
                   "Publishing", "The credentials file %1 may be read by others (mode %2): make it "
                                 "readable by its owner alone (chmod 600).")
            .arg(name)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    std::ifstream file(path);
    std::string user;
    std::string password;
    // Only the first two lines are read and getline drops their newlines. The password may be
    // empty but the user name may not, and a file of one line is refused.
    if (!std::getline(file, user) || !std::getline(file, password) || user.empty()) {
        return QCoreApplication::translate(
                   "Publishing",
                   "The credentials file %1 must hold the user name on its first line and "
                   "the password on its second.")
            .arg(name);
    }
    settings.user = user;
    settings.password = password;
    return std::nullopt;
}

PublishCommandLine ParsePublishArguments(const QStringList& arguments) {
    PublishCommandLine line;
    QString url;
    QString ca;
    QString credentials;
    // Each of the three options takes the next argument as its value, and a repeated option
    // overwrites the earlier value; anything else is skipped.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString* target = argument == QLatin1String("--publish")               ? &url
                          : argument == QLatin1String("--publish-ca")          ? &ca
                          : argument == QLatin1String("--publish-credentials") ? &credentials
                                                                               : nullptr;
        if (target == nullptr) {
            continue;
        }
        line.given = true;
        // An option at the end without a value is reported at once, with given already true.
        if (i + 1 >= arguments.size()) {
            line.problem =
                QCoreApplication::translate("Publishing", "%1 needs a value.").arg(argument);
            return line;
        }
        *target = arguments[++i];
    }
    // When none of the options is present, given stays false, problem stays empty and the settings
    // are left untouched.
    if (!line.given) {
        return line;
    }
    // A CA or credentials file without a broker address is refused rather than ignored.
    if (url.isEmpty()) {
        line.problem = QCoreApplication::translate(
            "Publishing", "--publish-ca and --publish-credentials need --publish.");
        return line;
    }
    PublishSettings& s = line.settings;
    if (auto problem = ApplyPublishUrl(url.toStdString(), s)) {
        line.problem = *problem;
        return line;
    }
    line.summary << QCoreApplication::translate("Publishing", "Broker: %1").arg(url);
    // The CA file is taken as named; it is not opened here, only later by the connection's TLS
    // setup.
    if (!ca.isEmpty()) {
        s.caFile = ca.toStdString();
        line.summary << QCoreApplication::translate("Publishing", "CA file: %1").arg(ca);
    }
    if (!credentials.isEmpty()) {
        if (auto problem = ReadCredentialsFile(credentials.toStdString(), s)) {
            line.problem = *problem;
            return line;
        }
        line.summary << QCoreApplication::translate("Publishing", "User name and password from %1")
                            .arg(credentials);
    }
    // enabled is set last, so every earlier return leaves it untouched.
    s.enabled = true;
    return line;
}
