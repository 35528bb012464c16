#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// What the publisher is doing, for the windows.
enum class PublisherState : std::uint8_t {
    Off,        // not set up, or the settings were refused
    Connecting, // name resolution, TCP, TLS, waiting for the broker's answer
    Connected,  // the broker accepted; messages go out
    Waiting,    // the broker is away: the next attempt comes after the back-off
};

struct PublisherStatus {
    PublisherState state = PublisherState::Off;
    QString lastError;           // one line, empty while nothing went wrong
    std::uint64_t published = 0; // messages the broker acknowledged
    std::size_t queued = 0;      // events waiting for the broker
    std::uint64_t dropped = 0;   // events given up: the queue was full, or the broker refused
    int retrySeconds = 0;        // while waiting: the back-off in force
};

QString PublisherStateText(PublisherState state);
