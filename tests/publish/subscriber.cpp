#include "subscriber.h"

#include <vector>

namespace {

std::vector<std::string> Words(int port, const std::string& filter, const std::string& clientId) {
    std::vector<std::string> words{"mosquitto_sub",
                                   "-h",
                                   "127.0.0.1",
                                   "-p",
                                   std::to_string(port),
                                   "-t",
                                   filter,
                                   "-q",
                                   "1",
                                   "-F",
                                   "%r %t %p"};
    if (!clientId.empty()) {
        words.insert(words.end(), {"-V", "mqttv311", "-c", "-i", clientId});
    }
    return words;
}

} // namespace

Subscriber::Subscriber(int port, const std::string& filter, const std::string& clientId)
    : process_(Words(port, filter, clientId)) {}

std::optional<Heard> Subscriber::Next(std::chrono::milliseconds limit) {
    const auto line = process_.ReadLine(limit);
    if (!line) {
        return std::nullopt;
    }
    const std::size_t first = line->find(' ');
    const std::size_t second = line->find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return Heard{false, *line, {}};
    }
    return Heard{line->substr(0, first) == "1", line->substr(first + 1, second - first - 1),
                 line->substr(second + 1)};
}

std::optional<Heard> Subscriber::Await(const std::string& topic, const std::string& payload,
                                       std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        auto heard = Next(left);
        if (!heard) {
            return std::nullopt;
        }
        if (heard->topic == topic && (payload.empty() || heard->payload == payload)) {
            return heard;
        }
    }
}
