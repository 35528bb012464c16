/*
 * Runs a private Mosquitto broker for the tests. The constructor picks a loopback port and writes
 * mosquitto.conf into the temporary folder, adding a password file when a user is given. Start
 * spawns the broker on that file and waits until the port accepts connections. Stop, or the
 * destructor, ends it with SIGTERM. The port must be known before the configuration is written,
 * and a spawned broker counts as up only once something answers on that port.
 */
#include "broker.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then
    // reads back; if either call fails the function returns 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool WaitForListener(int port, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // A fresh socket is made for each attempt, because a socket whose connect failed is not
        // reused.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// folder_ is read from dir_ in the initializer list, which works because dir_ is declared before
// folder_; port_ must be set before WriteConfig, which writes it into the listener line.
Broker::Broker(BrokerOptions options)
    : options_(std::move(options)), folder_(dir_.path().toStdString()), port_(FreeLoopbackPort()) {
    WriteConfig();
}

Broker::~Broker() {
    Stop();
}

void Broker::WriteConfig() {
    std::ofstream config(folder_ + "/mosquitto.conf");
    // Started as root the broker would become the user "mosquitto", who may not read the
    // test's folder: it stays the test's user.
    const passwd* user = ::getpwuid(::geteuid());
    config << "user " << (user != nullptr ? user->pw_name : "root") << "\n"
           << "per_listener_settings false\n"
           << "persistence true\n"
           << "persistence_location " << folder_ << "/\n"
           << "log_dest none\n"
           << "listener " << port_ << " 127.0.0.1\n";
    // TLS depends on certFile alone; caFile and keyFile are written as they are, even when empty.
    if (!options_.certFile.empty()) {
        config << "cafile " << options_.caFile << "\n"
               << "certfile " << options_.certFile << "\n"
               << "keyfile " << options_.keyFile << "\n";
    }
    if (options_.maxPacketSize > 0) {
        config << "max_packet_size " << options_.maxPacketSize << "\n";
    }
    if (options_.passwordUser.empty()) {
        config << "allow_anonymous true\n";
        return;
    }
    const std::string passwords = folder_ + "/passwords";
    // -c creates the password file anew and -b takes the secret from the arguments; the config
    // names the file only after the ReadLine wait below.
    SpawnedProcess made(
        {"mosquitto_passwd", "-b", "-c", passwords, options_.passwordUser, options_.passwordSecret},
        true);
    made.ReadLine(std::chrono::seconds(5)); // ends when the program closes its output
    config << "allow_anonymous false\n"
           << "password_file " << passwords << "\n";
}

bool Broker::Start() {
    process_ = std::make_unique<SpawnedProcess>(
        std::vector<std::string>{M7_MOSQUITTO, "-c", folder_ + "/mosquitto.conf"}, true);
    // A broker that exited at once or never listened within 10 s is dropped, so pid() returns -1
    // and Stop does nothing.
    if (!process_->running() || !WaitForListener(port_, std::chrono::seconds(10))) {
        process_.reset();
        return false;
    }
    return true;
}

void Broker::Stop() {
    // A second call, or a call after a failed Start, finds process_ empty and does nothing; the
    // destructor relies on this.
    if (process_) {
        process_->Stop(SIGTERM);
        process_.reset();
    }
}
