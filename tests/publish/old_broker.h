#pragma once

// A broker that speaks only MQTT 3.1.1, as Mosquitto before 1.6 does: it refuses an MQTT 5
// CONNECT with the 3.1.1 answer "unacceptable protocol version", accepts a 3.1.1 one and
// acknowledges each QoS 1 PUBLISH. Enough of the protocol to stand in for such a broker
// on loopback, on a thread of its own.
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class OldBroker {
public:
    OldBroker() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OldBroker() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    int refusedMqtt5() const { return refused_; }
    int published() const { return published_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 50) == 1) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                Talk(client);
                ::close(client);
            }
        }
    }

    // One packet: its first byte and body, or nothing when the client is gone.
    bool Packet(int client, std::uint8_t& type, std::vector<std::uint8_t>& body) {
        std::uint8_t byte = 0;
        if (!Read(client, &type, 1)) {
            return false;
        }
        std::size_t length = 0;
        for (int shift = 0; Read(client, &byte, 1); shift += 7) {
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                body.resize(length);
                return length == 0 || Read(client, body.data(), length);
            }
        }
        return false;
    }

    bool Read(int client, std::uint8_t* into, std::size_t count) {
        while (count > 0 && !stop_) {
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 50) != 1) {
                continue;
            }
            const ssize_t n = ::read(client, into, count);
            if (n <= 0) {
                return false;
            }
            into += n;
            count -= static_cast<std::size_t>(n);
        }
        return count == 0;
    }

    void Talk(int client) {
        std::uint8_t type = 0;
        std::vector<std::uint8_t> body;
        // CONNECT: protocol name "MQTT" (2 + 4 bytes), then the protocol level.
        if (!Packet(client, type, body) || type != 0x10 || body.size() < 7) {
            return;
        }
        if (body[6] != 4) {
            const std::uint8_t refuse[] = {0x20, 0x02, 0x00, 0x01};
            (void)!::write(client, refuse, sizeof refuse);
            ++refused_;
            return;
        }
        const std::uint8_t accept[] = {0x20, 0x02, 0x00, 0x00};
        (void)!::write(client, accept, sizeof accept);
        while (Packet(client, type, body = {})) {
            if ((type & 0xF0) == 0x30 && (type & 0x06) == 0x02) { // PUBLISH, QoS 1
                const std::size_t topic = (std::size_t{body[0]} << 8) | body[1];
                const std::uint8_t ack[] = {0x40, 0x02, body[2 + topic], body[3 + topic]};
                (void)!::write(client, ack, sizeof ack);
                ++published_;
            }
        }
    }

    int listener_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> refused_{0};
    std::atomic<int> published_{0};
    std::thread thread_;
};
