#pragma once

// Where and how the panel publishes, as the operator set it up in the publishing window or
// on the command line, and the checks a setting must pass before it is used.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PublishSettings {
    bool enabled = false;
    std::string host;
    std::uint16_t port = 1883;
    bool tls = false;
    std::string caFile;   // empty: the system's certificate authorities
    std::string certFile; // client certificate and key, both or neither
    std::string keyFile;
    std::string user;
    std::string password;
    std::string prefix;
    std::string clientId;
    bool discovery = false;

    bool operator==(const PublishSettings&) const = default;
};

inline constexpr std::uint16_t kMqttPort = 1883;
inline constexpr std::uint16_t kMqttTlsPort = 8883;

// One level of a topic from any text: letters, digits, '.', '_' and '-' are kept, every
// other character becomes '_'; never empty.
std::string TopicSafe(std::string_view text);
// m7/<host name>/<port name>/<slave address>, each part topic-safe; a device path loses
// its "/dev/".
std::string DefaultPrefix(std::string_view hostName, std::string_view portName, int slaveAddress);
// The client id when none is set: the prefix, topic-safe in one level.
std::string DefaultClientId(std::string_view prefix);

// Why the prefix cannot be used, or nothing when it can.
std::optional<QString> PrefixProblem(std::string_view prefix);
// Why the settings cannot be used, or nothing when they can (the prefix included).
std::optional<QString> SettingsProblem(const PublishSettings& settings);
