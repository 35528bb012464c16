#pragma once

// A Mosquitto broker of the test's own on a free loopback port, with a configuration the
// test writes into a temporary folder; persistence on, so that a stopped and restarted
// broker keeps its subscribers' sessions.
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "spawned_process.h"

struct BrokerOptions {
    std::string passwordUser; // with passwordSecret: anonymous clients are refused
    std::string passwordSecret;
    std::string caFile; // with certFile and keyFile: the listener speaks TLS
    std::string certFile;
    std::string keyFile;
    int maxPacketSize = 0; // announced to MQTT 5 clients when not 0
};

class Broker {
public:
    explicit Broker(BrokerOptions options = {});
    ~Broker();

    int port() const { return port_; }
    // False when the broker did not come up (its stderr shows why).
    bool Start();
    void Stop(); // SIGTERM: the broker saves its sessions
    pid_t pid() const { return process_ ? process_->pid() : -1; }

private:
    void WriteConfig();

    BrokerOptions options_;
    QTemporaryDir dir_;
    std::string folder_;
    int port_ = 0;
    std::unique_ptr<SpawnedProcess> process_;
};

// A port on 127.0.0.1 that nothing listens on just now.
int FreeLoopbackPort();
// Waits until something accepts TCP connections on the loopback port.
bool WaitForListener(int port, std::chrono::milliseconds limit);
