// The port on Windows: a comm device opened for overlapped I/O. The driver times the read
// interval (COMMTIMEOUTS), a wait for EV_RXCHAR stands for the wait for a read's first byte,
// and every call that blocks waits beside one manual-reset "ending" event, so that ending
// the opening wakes them all.
#include "line_port.h"

#include "comms_error.h"
#include "line_reader.h"

#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The line-error bits of TComm are the comm API's own.
static_assert(LineErrors::RxOver == CE_RXOVER && LineErrors::Overrun == CE_OVERRUN &&
              LineErrors::RxParity == CE_RXPARITY && LineErrors::Frame == CE_FRAME &&
              LineErrors::Break == CE_BREAK);

namespace {

using Line = LineSettings;
using Reason = ECommsError::Reason;
using Clock = std::chrono::steady_clock;

constexpr DWORD kLineErrors = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK;
constexpr DWORD kQueueBytes = LineReader::kMaxRead;
constexpr DWORD kPurgeAll = PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    ~Handle() {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

bool IsComName(const QString& name) {
    const QString number = name.mid(3);
    return name.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive) && !number.isEmpty() &&
           std::all_of(number.begin(), number.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// "COM4" and "com12" become "\\.\COM4" and "\\.\COM12", the one form that reaches ports above
// COM9. A name in a namespace already, or with a drive or folder in it, is taken as it is;
// any other bare name is a device's, as virtual port drivers name theirs.
QString DevicePath(const QString& name) {
    if (IsComName(name)) {
        return QStringLiteral("\\\\.\\COM") + name.mid(3);
    }
    if (name.startsWith(QStringLiteral("\\\\")) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':'))) {
        return name;
    }
    return QStringLiteral("\\\\.\\") + name;
}

QString SystemText(DWORD error) {
    std::array<wchar_t, 512> text{};
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                         0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    QString message = QString::fromWCharArray(text.data(), static_cast<int>(length)).trimmed();
    if (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    return message.isEmpty() ? QStringLiteral("error %1").arg(error) : message;
}

ECommsError Failure(const QString& text, Reason reason, const QString& path) {
    return ECommsError(text.toStdString(), reason, path.toStdString());
}

ECommsError Failure(const QString& format, const QString& path, DWORD error) {
    return Failure(format.arg(path, SystemText(error)), Reason::Other, path);
}

// A folder or a file; a path in the device namespace never names one.
bool InFileSystem(const QString& path) {
    return !path.startsWith(QStringLiteral("\\\\.\\")) &&
           ::GetFileAttributesW(path.toStdWString().c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A comm port that another program has open refuses with access denied; a file or folder
// refuses for reasons of its own and is no port at all.
ECommsError RefusedOpening(const QString& path, DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DEV_NOT_EXIST:
        return Failure(QStringLiteral("no device %1").arg(path), Reason::NoDevice, path);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        if (InFileSystem(path)) {
            return Failure(QStringLiteral("%1 is not a serial device").arg(path),
                           Reason::NotSerialDevice, path);
        }
        return Failure(QStringLiteral("%1 is held by another program").arg(path), Reason::Busy,
                       path);
    default:
        return Failure(QStringLiteral("cannot open %1: %2"), path, error);
    }
}

// Share mode 0: a comm port has one opener at a time.
Handle OpenDevice(const QString& path) {
    const std::wstring name = path.toStdWString();
    Handle device(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!device.valid()) {
        throw RefusedOpening(path, ::GetLastError());
    }
    return device;
}

Handle MakeEvent(const QString& path) {
    Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.valid()) {
        throw Failure(QStringLiteral("cannot wait on %1: %2"), path, ::GetLastError());
    }
    return event;
}

// With the interval in ReadIntervalTimeout and no total time-out, a read that has its first
// byte ends once the interval passes without another: the driver times the silence, of any
// length. MAXDWORD there means "return at once with what has come", which is what an
// interval of 0 asks for; reads start only once a byte is in (see waitForInput), so that
// one too hands over at least a byte. The longest interval is one below it.
COMMTIMEOUTS TimeoutsFor(std::uint32_t intervalMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout =
        intervalMs == 0 ? MAXDWORD : std::min<DWORD>(intervalMs, MAXDWORD - 1);
    return timeouts;
}

BYTE DataBits(Line::ByteSize size) {
    switch (size) {
    case Line::ByteSize::_5:
        return 5;
    case Line::ByteSize::_6:
        return 6;
    case Line::ByteSize::_7:
        return 7;
    case Line::ByteSize::_8:
        break;
    }
    return 8;
}

BYTE ParityOf(Line::Parity parity) {
    switch (parity) {
    case Line::Parity::None:
        break;
    case Line::Parity::Odd:
        return ODDPARITY;
    case Line::Parity::Even:
        return EVENPARITY;
    case Line::Parity::Mark:
        return MARKPARITY;
    case Line::Parity::Space:
        return SPACEPARITY;
    }
    return NOPARITY;
}

BYTE StopBitsOf(Line::StopBits bits) {
    switch (bits) {
    case Line::StopBits::_1:
        break;
    case Line::StopBits::_1_5:
        return ONE5STOPBITS;
    case Line::StopBits::_2:
        return TWOSTOPBITS;
    }
    return ONESTOPBIT;
}

DWORD DtrControlOf(Line::DtrControl control) {
    switch (control) {
    case Line::DtrControl::DtrEnable:
        break;
    case Line::DtrControl::DtrDisable:
        return DTR_CONTROL_DISABLE;
    case Line::DtrControl::DtrHandshake:
        return DTR_CONTROL_HANDSHAKE;
    }
    return DTR_CONTROL_ENABLE;
}

DWORD RtsControlOf(Line::RtsControl control) {
    switch (control) {
    case Line::RtsControl::RtsEnable:
        return RTS_CONTROL_ENABLE;
    case Line::RtsControl::RtsDisable:
        break;
    case Line::RtsControl::RtsHandshake:
        return RTS_CONTROL_HANDSHAKE;
    case Line::RtsControl::RtsTransmissionAvailable:
        return RTS_CONTROL_TOGGLE;
    }
    return RTS_CONTROL_DISABLE;
}

// Binary mode (no end-of-file character) and no abort on error whatever the settings say.
// A rate of 0 is not applied: the line keeps the one it has.
DCB LineState(const Line& line, DCB state) {
    if (line.baudRate != 0) {
        state.BaudRate = line.baudRate;
    }
    state.fBinary = TRUE;
    state.fParity = line.parityCheck;
    state.fOutxCtsFlow = line.outxCtsFlow;
    state.fOutxDsrFlow = line.outxDsrFlow;
    state.fDtrControl = DtrControlOf(line.dtrControl);
    state.fDsrSensitivity = line.dsrSensitivity;
    state.fTXContinueOnXoff = line.txContinueOnXoff;
    state.fOutX = line.outxXonXoffFlow;
    state.fInX = line.inxXonXoffFlow;
    state.fErrorChar = line.replaceWhenParityError;
    state.fNull = line.ignoreNullChar;
    state.fRtsControl = RtsControlOf(line.rtsControl);
    state.fAbortOnError = FALSE;
    state.XonLim = line.xonLimit;
    state.XoffLim = line.xoffLimit;
    state.ByteSize = DataBits(line.byteSize);
    state.Parity = ParityOf(line.parity);
    state.StopBits = StopBitsOf(line.stopBits);
    state.XonChar = line.xonChar;
    state.XoffChar = line.xoffChar;
    state.ErrorChar = line.replacedChar;
    state.EofChar = 0;
    state.EvtChar = 0;
    return state;
}

// Milliseconds left until deadline, rounded up so that a wait never ends early.
DWORD MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count(), 0, MAXDWORD - 1));
}

enum class Wait { Readable, Quiet, Gone, Ending };
enum class Outcome { Done, TimedOut, Failed, Ending };

// The comm port of one opening.
class CommPort final : public LinePort {
public:
    CommPort(const QString& path, const Line& line, std::uint32_t readIntervalMs);
    ~CommPort() override;
    CommPort(const CommPort&) = delete;
    CommPort& operator=(const CommPort&) = delete;

    void EnterThread(LineThread thread) override;
    LineRead Read(std::span<std::uint8_t> into, bool continuing) override;
    int TakeLineErrors() override;
    bool Write(std::span<const std::uint8_t> bytes) override;
    std::size_t OutputQueued() override;
    void Drain() override;
    std::uint32_t OutputRate() const override { return rate_; }
    void ApplySettings(const Line& line) override;
    void SetReadInterval(std::uint32_t ms) override;
    bool Interrupt() override;

private:
    template <typename Call> Outcome run(HANDLE event, DWORD waitMs, DWORD& count, Call call);
    Outcome await(OVERLAPPED& call, DWORD& count, DWORD waitMs);
    Wait waitForInput(std::optional<std::uint32_t> limitMs);
    LineRead readSome(std::span<std::uint8_t> into, std::uint32_t ms);
    DWORD writeSome(std::span<const std::uint8_t> bytes);
    std::optional<COMSTAT> clearErrors();
    void apply(const Line& line);

    Handle device_;
    Handle ending_;
    Handle readDone_;
    Handle writeDone_;
    DCB restoreState_{};
    COMMTIMEOUTS restoreTimeouts_{};
    std::atomic<std::uint32_t> intervalMs_;
    std::atomic<std::uint32_t> rate_{0};
    std::atomic<bool> ended_{false};
    // Every ClearCommError clears the driver's error bits, whoever calls it; they are kept
    // here until the reader takes them.
    std::atomic<DWORD> errors_{0};
};

// The line is left alone until the device has proved to be a comm port and everything that
// may fail has succeeded, so a failed opening needs nothing put back.
CommPort::CommPort(const QString& path, const Line& line, std::uint32_t readIntervalMs)
    : device_(OpenDevice(path)), ending_(MakeEvent(path)), readDone_(MakeEvent(path)),
      writeDone_(MakeEvent(path)), intervalMs_(readIntervalMs) {
    restoreState_.DCBlength = sizeof restoreState_;
    if (::GetFileType(device_.get()) != FILE_TYPE_CHAR ||
        !::GetCommState(device_.get(), &restoreState_) ||
        !::GetCommTimeouts(device_.get(), &restoreTimeouts_)) {
        throw Failure(QStringLiteral("%1 is not a serial device").arg(path),
                      Reason::NotSerialDevice, path);
    }
    // Queues that hold a whole read, and the XON/XOFF limits with room to spare.
    if (!::SetupComm(device_.get(), kQueueBytes, kQueueBytes)) {
        throw Failure(QStringLiteral("cannot set up the queues of %1: %2"), path, ::GetLastError());
    }
    if (!::PurgeComm(device_.get(), kPurgeAll)) {
        throw Failure(QStringLiteral("cannot discard the queues of %1: %2"), path,
                      ::GetLastError());
    }
    if (!::SetCommMask(device_.get(), EV_RXCHAR)) {
        throw Failure(QStringLiteral("cannot wait on %1: %2"), path, ::GetLastError());
    }
    clearErrors();
    errors_ = 0;
    COMMTIMEOUTS timeouts = TimeoutsFor(readIntervalMs);
    if (!::SetCommTimeouts(device_.get(), &timeouts)) {
        throw Failure(QStringLiteral("cannot time reads on %1: %2"), path, ::GetLastError());
    }
    apply(line);
}

// The line goes back as it was found; should that fail, the port is let go all the same.
CommPort::~CommPort() {
    ::PurgeComm(device_.get(), kPurgeAll);
    ::SetCommState(device_.get(), &restoreState_);
    ::SetCommTimeouts(device_.get(), &restoreTimeouts_);
}

// A setting the driver refuses leaves the line as it was; the writer times frames by the
// rate the line really runs at.
void CommPort::apply(const Line& line) {
    DCB state{};
    state.DCBlength = sizeof state;
    if (::GetCommState(device_.get(), &state)) {
        DCB wanted = LineState(line, state);
        ::SetCommState(device_.get(), &wanted);
    }
    rate_ = ::GetCommState(device_.get(), &state) ? state.BaudRate : line.baudRate;
}

std::optional<COMSTAT> CommPort::clearErrors() {
    DWORD found = 0;
    COMSTAT status{};
    if (!::ClearCommError(device_.get(), &found, &status)) {
        return std::nullopt;
    }
    errors_.fetch_or(found);
    return status;
}

// Starts an overlapped call with event and waits for it as await() does.
template <typename Call>
Outcome CommPort::run(HANDLE event, DWORD waitMs, DWORD& count, Call call) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ::ResetEvent(event);
    if (!call(&overlapped) && ::GetLastError() != ERROR_IO_PENDING) {
        return ended_ ? Outcome::Ending : Outcome::Failed;
    }
    return await(overlapped, count, waitMs);
}

// Waits for a started call beside the ending event, up to waitMs. A call that has not
// completed is cancelled and waited for all the same: the driver writes into call (and the
// buffer) until it says it is done.
Outcome CommPort::await(OVERLAPPED& call, DWORD& count, DWORD waitMs) {
    const std::array<HANDLE, 2> events{call.hEvent, ending_.get()};
    const DWORD woke = ::WaitForMultipleObjects(2, events.data(), FALSE, waitMs);
    if (woke != WAIT_OBJECT_0) {
        ::CancelIoEx(device_.get(), &call);
    }
    const bool done = ::GetOverlappedResult(device_.get(), &call, &count, TRUE) != 0;
    if (ended_) {
        return Outcome::Ending;
    }
    if (done) {
        return Outcome::Done;
    }
    return woke == WAIT_TIMEOUT ? Outcome::TimedOut : Outcome::Failed;
}

// Waits until the driver holds a byte, for ever or up to limitMs. EV_RXCHAR may be left over
// from bytes read already, so the queue itself says whether a byte is there and the event
// only when to look again. A failing call means the device is gone: with abort on error off
// the driver fails calls only then (USB adapters report removal as ERROR_BAD_COMMAND,
// ERROR_ACCESS_DENIED or ERROR_OPERATION_ABORTED), and trying again would spin.
Wait CommPort::waitForInput(std::optional<std::uint32_t> limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs.value_or(0));
    for (;;) {
        if (ended_) {
            return Wait::Ending;
        }
        const std::optional<COMSTAT> status = clearErrors();
        if (!status) {
            return Wait::Gone;
        }
        if (status->cbInQue > 0) {
            return Wait::Readable;
        }
        const DWORD waitMs = limitMs ? MsUntil(deadline) : INFINITE;
        if (waitMs == 0) {
            return Wait::Quiet;
        }
        DWORD mask = 0;
        DWORD count = 0;
        const Outcome outcome = run(readDone_.get(), waitMs, count, [&](OVERLAPPED* call) {
            return ::WaitCommEvent(device_.get(), &mask, call);
        });
        if (outcome == Outcome::Ending) {
            return Wait::Ending;
        }
        if (outcome == Outcome::Failed) {
            return Wait::Gone;
        }
    }
}

// With a byte in, the read ends on the interval's silence or with into full; with the
// interval 0 it hands over what has come, which is all the silence there is to wait for.
LineRead CommPort::readSome(std::span<std::uint8_t> into, std::uint32_t ms) {
    const auto room = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
    DWORD count = 0;
    const Outcome outcome = run(readDone_.get(), INFINITE, count, [&](OVERLAPPED* call) {
        return ::ReadFile(device_.get(), into.data(), room, nullptr, call);
    });
    if (outcome == Outcome::Ending) {
        return {0, false, false, true};
    }
    if (outcome != Outcome::Done) {
        return {0, false, true, false};
    }
    const bool silent = count > 0 && (ms == 0 || count < room);
    return {count, silent, false, false};
}

// Without write time-outs a write completes with every byte or fails. The bytes taken, 0
// when the driver refused them (none taken, as a purge by another program gives, is a
// refusal too) or the opening is ending.
DWORD CommPort::writeSome(std::span<const std::uint8_t> bytes) {
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD count = 0;
    const Outcome outcome = run(writeDone_.get(), INFINITE, count, [&](OVERLAPPED* call) {
        return ::WriteFile(device_.get(), bytes.data(), size, nullptr, call);
    });
    return outcome == Outcome::Done ? count : 0;
}

// Continuing, the silence is timed here, from the end of the read before; otherwise the
// wait for the first byte has no limit and the driver times the silence after it.
LineRead CommPort::Read(std::span<std::uint8_t> into, bool continuing) {
    const std::uint32_t ms = intervalMs_;
    switch (waitForInput(continuing ? std::optional(ms) : std::nullopt)) {
    case Wait::Ending:
        return {0, false, false, true};
    case Wait::Quiet:
        return {0, true, false, false};
    case Wait::Gone:
        return {0, false, true, false};
    case Wait::Readable:
        break;
    }
    return readSome(into, ms);
}

int CommPort::TakeLineErrors() {
    clearErrors();
    return static_cast<int>(errors_.exchange(0) & kLineErrors);
}

bool CommPort::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !ended_) {
        const DWORD count = writeSome(bytes.subspan(done));
        if (count == 0) {
            return false;
        }
        done += count;
    }
    return done == bytes.size();
}

std::size_t CommPort::OutputQueued() {
    const std::optional<COMSTAT> status = clearErrors();
    return status ? status->cbOutQue : 0;
}

// The writer drains only once the driver's queue is empty, so this waits out what is left
// of it at most. FlushFileBuffers would do the same, but blocks where the ending event
// cannot reach it, for as long as flow control holds the line.
void CommPort::Drain() {
    while (!ended_) {
        const std::optional<COMSTAT> status = clearErrors();
        if (!status || status->cbOutQue == 0) {
            return;
        }
        ::WaitForSingleObject(ending_.get(), 1);
    }
}

void CommPort::ApplySettings(const Line& line) {
    apply(line);
}

// A read waits for its first byte before it starts, so it always starts under the interval
// set last; one already past its first byte keeps the interval it started with. Time-outs
// the driver refuses leave the interval before.
void CommPort::SetReadInterval(std::uint32_t ms) {
    COMMTIMEOUTS timeouts = TimeoutsFor(ms);
    if (::SetCommTimeouts(device_.get(), &timeouts)) {
        intervalMs_ = ms;
    }
}

// Every blocking call here waits beside the ending event, whichever thread made it, and
// cancels its own call when woken; the thread itself needs nothing, and the event stays
// set for any call made later. What the driver still holds to send is discarded, as a
// drain would otherwise wait for it.
bool CommPort::Interrupt() {
    ended_ = true;
    const bool set = ::SetEvent(ending_.get()) != 0;
    ::PurgeComm(device_.get(), PURGE_TXABORT | PURGE_TXCLEAR);
    return set;
}

// Every blocking call waits beside the ending event, so a thread needs nothing to be woken;
// it is only named. SetThreadDescription came with Windows 10 1607 and is missing from older
// SDKs and MinGW-w64's headers, so it is looked up where it lives.
void CommPort::EnterThread(LineThread thread) {
    using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel ? ::GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    if (found) {
        const auto describe = reinterpret_cast<Describe>(reinterpret_cast<void (*)()>(found));
        describe(::GetCurrentThread(),
                 QString::fromUtf8(LineThreadName(thread)).toStdWString().c_str());
    }
}

} // namespace

std::unique_ptr<LinePort> OpenLinePort(const QString& commName, const Line& line,
                                       std::uint32_t readIntervalMs) {
    return std::make_unique<CommPort>(DevicePath(commName), line, readIntervalMs);
}
