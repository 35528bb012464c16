/*
 * Runs one simulated Modbus slave on a pseudo-terminal from a single poll loop over signals, the
 * terminal's master side and standard input. Requests flow Receive, OnRequest, Answer, then into
 * the Transmitter through QueueAnswer. Advance then releases due bytes at the paced times and
 * ticks the model. Commands change the fault, the model or the line. DropLine tears down the
 * terminal, and Replug later opens a new one under the same link.
 */
#include "simulator.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#include "line_faults.h"

namespace m7sim {

namespace {

constexpr std::chrono::milliseconds kTick{100};

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// A big-endian field of a 03 or 06 request; 0 in frames too short to have it.
std::uint16_t Word(const Frame& request, std::size_t offset) {
    // The field and the two CRC bytes must all fit; for example offset 4 needs a frame of at least
    // 8 bytes.
    constexpr std::size_t kCrcLength = 2;
    if (request.size() < offset + 2 + kCrcLength) {
        return 0;
    }
    return static_cast<std::uint16_t>(request[offset] << 8 | request[offset + 1]);
}

std::uint32_t Seed() {
    std::random_device device;
    return device();
}

} // namespace

// The initializers rely on declaration order in the class: pty_ comes before reader_, and
// latencyTimer_ before line_. Reordering those fields would hand uninitialized values on.
Simulator::Simulator(const Options& options)
    : address_(options.address), baud_(options.baud), latencyTimer_(options.latencyTimer),
      linkPath_(options.link), log_(options.log), pty_(OpenPty()),
      reader_(pty_.master.Get(), options.address, options.baud), replies_(options.baud),
      model_(Seed()), line_(options.baud, latencyTimer_), fault_(options.fault), random_(Seed()),
      stdin_(STDIN_FILENO), lastTick_(Clock::now()) {
    if (!linkPath_.empty()) {
        link_ = std::make_unique<SymLink>(linkPath_, pty_.path);
    }
    log_.Note("unit " + std::to_string(options.address) + ", " + std::to_string(options.baud) +
              " baud, fault " + std::string(FaultName(fault_)) + ", latency timer " +
              std::to_string(latencyTimer_.count()) + " ms");
}

int Simulator::Run() {
    PrintPath();
    while (!stop_) {
        std::array<pollfd, 3> fds{{{signals_.ReadFd(), POLLIN, 0},
                                   {pty_.master.Get(), POLLIN, 0},
                                   {stdin_.Fd(), POLLIN, 0}}};
        // The revents fields start at zero. After an EINTR none of the branches below fire, and
        // the pass only advances time.
        if (::poll(fds.data(), fds.size(), PollTimeoutMs(Clock::now())) < 0 && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        // A signal leaves the loop at once, skipping pending commands and bytes.
        if (fds[0].revents != 0) {
            log_.Note("signal " + std::to_string(signals_.Take()) + ": stopping");
            break;
        }
        // Commands first: one written before a request then takes effect before its answer.
        if (fds[2].revents != 0) {
            ReadCommands();
        }
        // A command just run may have dropped the terminal, so the master is checked again before
        // reading.
        if (!stop_ && pty_.master && (fds[1].revents & POLLIN) != 0) {
            Receive(Clock::now());
        }
        if (!stop_) {
            // Runs on every pass, including poll timeouts, because ticks, replugs and paced bytes
            // depend only on the clock.
            Advance(Clock::now());
        }
    }
    return 0;
}

// What time alone brings: the model's ticks, a device plugged back in, bytes due.
void Simulator::Advance(Clock::time_point now) {
    Tick(now);
    if (replugAt_ && now >= *replugAt_) {
        Replug();
    }
    if (pty_.master) {
        line_.Pump(now, pty_.master.Get(), log_);
    }
}

void Simulator::PrintPath() const {
    // The first and only line on stdout: whoever started us waits for it.
    std::cout << pty_.path << std::endl;
}

void Simulator::Receive(Clock::time_point now) {
    std::visit(Overloaded{
                   [&](const Request& request) { OnRequest(request.bytes, now); },
                   [&](const OtherUnit& other) {
                       log_.Note("rx for unit " + std::to_string(other.unit) + ": ignored");
                   },
                   [&](const BadFrame& bad) { log_.Note("rx refused: " + bad.reason); },
               },
               reader_.Next());
}

void Simulator::OnRequest(const Frame& request, Clock::time_point received) {
    log_.Frame("rx", request);
    // Vanish and Silent return before Answer, so even a write request leaves the model untouched.
    if (fault_ == Fault::Vanish) {
        Vanish();
        return;
    }
    if (fault_ == Fault::Silent) {
        log_.Note("silent: no answer");
        return;
    }
    std::optional<Frame> answer = Answer(request);
    if (answer) {
        QueueAnswer(line_, fault_, std::move(*answer), received, random_);
    } else {
        log_.Note("broadcast: no answer");
    }
}

std::optional<Frame> Simulator::Answer(const Frame& request) {
    const bool broadcast = request[0] == MODBUS_BROADCAST_ADDRESS;
    if (fault_ == Fault::Exception) {
        // Under Exception the model is not served at all, and a broadcast still gets no reply.
        return broadcast
                   ? std::nullopt
                   : std::optional(replies_.ExceptionReply(request, Exception::DeviceFailure));
    }
    // The model is served for broadcasts too, so writes take effect; only the reply is withheld
    // below.
    const Exception result = model_.Serve(request[1], Word(request, 2), Word(request, 4));
    if (broadcast) {
        return std::nullopt; // obeyed, never answered
    }
    if (result != Exception::None) {
        return replies_.ExceptionReply(request, result);
    }
    return replies_.Reply(request, model_.Read());
}

void Simulator::ReadCommands() {
    // Lines already buffered are run before end of input stops the simulator. A "quit" or vanish
    // part-way leaves the lines after it unrun.
    const bool open = stdin_.Fill();
    while (auto line = stdin_.NextLine()) {
        if (auto command = ParseCommand(*line)) {
            Execute(*command);
        }
        if (stop_) {
            return;
        }
    }
    if (!open) {
        log_.Note("end of standard input: stopping");
        stop_ = true;
    }
}

void Simulator::Execute(const Command& command) {
    std::visit(Overloaded{
                   [&](const SetFault& set) {
                       fault_ = set.fault;
                       log_.Note("fault " + std::string(FaultName(fault_)));
                       // Vanish takes effect at once; every other fault applies from the next
                       // request on.
                       if (fault_ == Fault::Vanish) {
                           Vanish();
                       }
                   },
                   [&](const SetAlarms& set) { model_.SetAlarms(set.bits); },
                   [&](const PinRegister& pin) { model_.Pin(pin.reg, pin.value); },
                   [&](const UnpinRegister& unpin) { model_.Unpin(unpin.reg); },
                   [&](const m7sim::ShowRegisters&) { ShowRegisters(); },
                   [&](const m7sim::Unplug& unplug) { Unplug(unplug.seconds); },
                   [&](const Quit&) { stop_ = true; },
                   [&](const BadCommand& bad) {
                       // Errors go to stderr, since stdout carries only the terminal path.
                       std::fprintf(stderr, "m7-sim: %s\n%s\n", bad.message.c_str(), kCommandHelp);
                   },
               },
               command);
}

void Simulator::ShowRegisters() const {
    const Registers registers = model_.Read();
    for (int first = 0; first < kRegisterCount; first += 10) {
        std::fprintf(stderr, "%2d-%2d:", first, first + 9);
        for (int i = first; i < first + 10; ++i) {
            std::fprintf(stderr, " %u", static_cast<unsigned>(registers[i]));
        }
        std::fputc('\n', stderr);
    }
}

void Simulator::Vanish() {
    DropLine();
    log_.Note("vanished");
    stop_ = true;
}

void Simulator::Unplug(double seconds) {
    DropLine();
    replugAt_ = Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    log_.Note("unplugged");
}

// As if unplugged: the name goes first, then the device itself, and with it whatever
// was still on its way to the master.
void Simulator::DropLine() {
    // Resetting the Transmitter discards every byte still queued, partly sent or not.
    link_.reset();
    pty_.slave.Reset();
    pty_.master.Reset();
    line_ = Transmitter(baud_, latencyTimer_);
}

// A new device, as a USB adapter plugged back in gets: the link's name stays, the
// terminal behind it is a new one.
void Simulator::Replug() {
    pty_ = OpenPty();
    // The reader must be rebuilt because it holds the old master's descriptor.
    reader_ = RequestReader(pty_.master.Get(), address_, baud_);
    if (!linkPath_.empty()) {
        link_ = std::make_unique<SymLink>(linkPath_, pty_.path);
    }
    replugAt_.reset();
    log_.Note("plugged back in as " + pty_.path);
}

void Simulator::Tick(Clock::time_point now) {
    // The model advances in whole 100 ms steps, and lastTick_ moves by exact steps rather than
    // jumping to now, so no time is lost. For example, 250 ms since the last tick gives two steps
    // and carries 50 ms over.
    while (now - lastTick_ >= kTick) {
        model_.Advance(kTick);
        lastTick_ += kTick;
    }
}

int Simulator::PollTimeoutMs(Clock::time_point now) const {
    Clock::time_point wake = lastTick_ + kTick;
    if (const auto due = line_.NextDue()) {
        wake = std::min(wake, *due);
    }
    if (replugAt_) {
        wake = std::min(wake, *replugAt_);
    }
    // The wake time is the earliest of the next tick, the line's next due byte and the replug
    // time. Rounding up avoids waking just short of it; for example 2.3 ms gives 3. A wake time
    // already past gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
}

} // namespace m7sim
