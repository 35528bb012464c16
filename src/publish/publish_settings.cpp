/*
 * Checks publishing settings and derives topic-safe names from them. TopicSafe turns any text into
 * one topic level, and DefaultPrefix and DefaultClientId build on it. PrefixProblem and
 * SettingsProblem return a translated reason for the first rule broken, or nothing.
 * SettingsProblem ends with the prefix check, so a broker, certificate, file or user problem is
 * reported before a prefix problem.
 */
#include "publish_settings.h"

#include <QCoreApplication>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

std::optional<QString> UnreadableFile(const std::string& path, const char* what) {
    // An empty path means the file is not used, so it is no problem; errno from the failed
    // access() supplies the reason text.
    if (path.empty() || ::access(path.c_str(), R_OK) == 0) {
        return std::nullopt;
    }
    return QCoreApplication::translate("Publishing", "The %1 %2 cannot be read: %3.")
        .arg(QCoreApplication::translate("Publishing", what), QString::fromStdString(path),
             QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

std::string TopicSafe(std::string_view text) {
    std::string safe;
    for (const char c : text) {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127 where char is
        // signed; such bytes are replaced.
        const bool kept =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
        safe += kept ? c : '_';
    }
    // Example: "a b/c" gives "a_b_c", and an empty text gives "_", so a level is never empty.
    return safe.empty() ? "_" : safe;
}

std::string DefaultPrefix(std::string_view hostName, std::string_view portName, int slaveAddress) {
    constexpr std::string_view kDev = "/dev/";
    if (portName.starts_with(kDev)) {
        // Example: "host one", "/dev/ttyUSB0" and slave 3 give "m7/host_one/ttyUSB0/3"; any other
        // slash in the port name becomes '_'.
        portName.remove_prefix(kDev.size());
    }
    return "m7/" + TopicSafe(hostName) + '/' + TopicSafe(portName) + '/' +
           std::to_string(slaveAddress);
}

std::string DefaultClientId(std::string_view prefix) {
    // TopicSafe also replaces '/', so "m7/pc/ttyS0/1" gives the client id "m7_pc_ttyS0_1".
    return TopicSafe(prefix);
}

std::optional<QString> PrefixProblem(std::string_view prefix) {
    if (prefix.empty()) {
        return QCoreApplication::translate("Publishing", "The topic prefix is empty.");
    }
    if (prefix.find_first_of("+#") != std::string_view::npos) {
        return QCoreApplication::translate(
            "Publishing", "The topic prefix must not contain + or #: they are wildcards for "
                          "subscribers, not allowed in a topic that is published.");
    }
    if (prefix.find('\0') != std::string_view::npos) {
        return QCoreApplication::translate("Publishing",
                                           "The topic prefix must not contain a null character.");
    }
    // front() and back() are safe from here on because the empty prefix returned first.
    if (prefix.front() == '$') {
        return QCoreApplication::translate(
            "Publishing",
            "The topic prefix must not start with $: such topics belong to the broker.");
    }
    if (prefix.front() == '/' || prefix.back() == '/' ||
        prefix.find("//") != std::string_view::npos) {
        return QCoreApplication::translate(
            "Publishing", "The topic prefix has an empty level (a / at its start or end, or //).");
    }
    if (prefix.size() > 60000) {
        return QCoreApplication::translate("Publishing", "The topic prefix is too long.");
    }
    return std::nullopt;
}

std::optional<QString> SettingsProblem(const PublishSettings& settings) {
    if (settings.host.empty()) {
        return QCoreApplication::translate("Publishing", "No broker host is set.");
    }
    if (settings.port == 0) {
        return QCoreApplication::translate("Publishing",
                                           "The broker port must be between 1 and 65535.");
    }
    // Exactly one of the two being set is refused, whether or not TLS is on.
    if (settings.certFile.empty() != settings.keyFile.empty()) {
        return QCoreApplication::translate(
            "Publishing",
            "A client certificate needs its key file, and a key file its certificate.");
    }
    // Files are checked only with TLS on; the first unreadable one, in the order CA, certificate,
    // key, is the reason given.
    if (settings.tls) {
        for (const auto& [path, what] :
             {std::pair{&settings.caFile, QT_TRANSLATE_NOOP("Publishing", "CA file")},
              std::pair{&settings.certFile, QT_TRANSLATE_NOOP("Publishing", "client certificate")},
              std::pair{&settings.keyFile, QT_TRANSLATE_NOOP("Publishing", "client key")}}) {
            if (auto problem = UnreadableFile(*path, what)) {
                return problem;
            }
        }
    }
    if (!settings.password.empty() && settings.user.empty()) {
        return QCoreApplication::translate("Publishing", "A password is set without a user name.");
    }
    return PrefixProblem(settings.prefix);
}
