#include "quit_on_signals.h"

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The handlers and the pipe stay for the rest of the process, past the quitter: a signal
// that comes while main's objects are being destroyed, or later, still finds a handler
// (the default one would end the process by the signal, status 130 for a second Ctrl+C)
// and a pipe that nobody reads any more.
int gReadEnd = -1;
// Set once, before any handler is installed; the handler only reads it.
volatile std::sig_atomic_t gWriteEnd = -1;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(gWriteEnd, &byte, 1);
    errno = saved;
}

void MakePipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the signal pipe");
    }
    gReadEnd = ends[0];
    gWriteEnd = ends[1];
}

// A signal ignored from the start stays ignored: nohup, or a shell starting the panel in the
// background, asks for that.
void InstallHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent) {
    if (gReadEnd < 0) {
        MakePipe();
        InstallHandlers();
    }
    notifier_ = new QSocketNotifier(gReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignals::signalled);
}

void QuitOnSignals::signalled() {
    char bytes[16];
    while (::read(gReadEnd, bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
}
