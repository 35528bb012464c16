// The port on Windows: a comm device opened for overlapped I/O. The driver times the read
// interval (COMMTIMEOUTS), a wait for EV_RXCHAR stands for the wait for a read's first byte,
// and every call that blocks waits beside one manual-reset "ending" event, so that ending
// the opening wakes them all.
#include "line_port.h"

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
static_assert(TComm::RxOver == CE_RXOVER && TComm::Overrun == CE_OVERRUN &&
              TComm::RxParity == CE_RXPARITY && TComm::Frame == CE_FRAME &&
              TComm::Break == CE_BREAK);

namespace {

using Line = TComm::LineSettings;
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

BYTE DataBits(TComm::TByteSize size) {
    switch (size) {
    case TComm::TByteSize::_5:
        return 5;
    case TComm::TByteSize::_6:
        return 6;
    case TComm::TByteSize::_7:
        return 7;
    case TComm::TByteSize::_8:
        break;
    }
    return 8;
}

BYTE ParityOf(TComm::TParity parity) {
    switch (parity) {
    case TComm::TParity::None:
        break;
    case TComm::TParity::Odd:
        return ODDPARITY;
    case TComm::TParity::Even:
        return EVENPARITY;
    case TComm::TParity::Mark:
        return MARKPARITY;
    case TComm::TParity::Space:
        return SPACEPARITY;
    }
    return NOPARITY;
}

BYTE StopBitsOf(TComm::TStopBits bits) {
    switch (bits) {
    case TComm::TStopBits::_1:
        break;
    case TComm::TStopBits::_1_5:
        return ONE5STOPBITS;
    case TComm::TStopBits::_2:
        return TWOSTOPBITS;
    }
    return ONESTOPBIT;
}

DWORD DtrControlOf(TComm::TDtrControl control) {
    switch (control) {
    case TComm::TDtrControl::DtrEnable:
        break;
    case TComm::TDtrControl::DtrDisable:
        return DTR_CONTROL_DISABLE;
    case TComm::TDtrControl::DtrHandshake:
        return DTR_CONTROL_HANDSHAKE;
    }
    return DTR_CONTROL_ENABLE;
}

DWORD RtsControlOf(TComm::TRtsControl control) {
    switch (control) {
    case TComm::TRtsControl::RtsEnable:
        return RTS_CONTROL_ENABLE;
    case TComm::TRtsControl::RtsDisable:
        break;
    case TComm::TRtsControl::RtsHandshake:
        return RTS_CONTROL_HANDSHAKE;
    case TComm::TRtsControl::RtsTransmissionAvailable:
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

} // namespace

struct LinePort::Impl {
    Impl(const QString& path, const Line& line, std::uint32_t readIntervalMs);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    template <typename Call> Outcome run(HANDLE event, DWORD waitMs, DWORD& count, Call call);
    Outcome await(OVERLAPPED& call, DWORD& count, DWORD waitMs);
    Wait waitForInput(std::optional<std::uint32_t> limitMs);
    LineRead readSome(std::span<std::uint8_t> into, std::uint32_t ms);
    DWORD writeSome(std::span<const std::uint8_t> bytes);
    std::optional<COMSTAT> clearErrors();
    void apply(const Line& line);

    Handle device;
    Handle ending;
    Handle readDone;
    Handle writeDone;
    DCB restoreState{};
    COMMTIMEOUTS restoreTimeouts{};
    std::atomic<std::uint32_t> intervalMs;
    std::atomic<std::uint32_t> rate{0};
    std::atomic<bool> ended{false};
    // Every ClearCommError clears the driver's error bits, whoever calls it; they are kept
    // here until the reader takes them.
    std::atomic<DWORD> errors{0};
};

// The line is left alone until the device has proved to be a comm port and everything that
// may fail has succeeded, so a failed opening needs nothing put back.
LinePort::Impl::Impl(const QString& path, const Line& line, std::uint32_t readIntervalMs)
    : device(OpenDevice(path)), ending(MakeEvent(path)), readDone(MakeEvent(path)),
      writeDone(MakeEvent(path)), intervalMs(readIntervalMs) {
    restoreState.DCBlength = sizeof restoreState;
    if (::GetFileType(device.get()) != FILE_TYPE_CHAR ||
        !::GetCommState(device.get(), &restoreState) ||
        !::GetCommTimeouts(device.get(), &restoreTimeouts)) {
        throw Failure(QStringLiteral("%1 is not a serial device").arg(path),
                      Reason::NotSerialDevice, path);
    }
    // Queues that hold a whole read, and the XON/XOFF limits with room to spare.
    if (!::SetupComm(device.get(), kQueueBytes, kQueueBytes)) {
        throw Failure(QStringLiteral("cannot set up the queues of %1: %2"), path, ::GetLastError());
    }
    if (!::PurgeComm(device.get(), kPurgeAll)) {
        throw Failure(QStringLiteral("cannot discard the queues of %1: %2"), path,
                      ::GetLastError());
    }
    if (!::SetCommMask(device.get(), EV_RXCHAR)) {
        throw Failure(QStringLiteral("cannot wait on %1: %2"), path, ::GetLastError());
    }
    clearErrors();
    errors = 0;
    COMMTIMEOUTS timeouts = TimeoutsFor(readIntervalMs);
    ::SetCommTimeouts(device.get(), &timeouts);
    apply(line);
}

// The line goes back as it was found.
LinePort::Impl::~Impl() {
    ::PurgeComm(device.get(), kPurgeAll);
    ::SetCommState(device.get(), &restoreState);
    ::SetCommTimeouts(device.get(), &restoreTimeouts);
}

// A setting the driver refuses leaves the line as it was; the writer times frames by the
// rate the line really runs at.
void LinePort::Impl::apply(const Line& line) {
    DCB state{};
    state.DCBlength = sizeof state;
    if (::GetCommState(device.get(), &state)) {
        DCB wanted = LineState(line, state);
        ::SetCommState(device.get(), &wanted);
    }
    rate = ::GetCommState(device.get(), &state) ? state.BaudRate : line.baudRate;
}

std::optional<COMSTAT> LinePort::Impl::clearErrors() {
    DWORD found = 0;
    COMSTAT status{};
    if (!::ClearCommError(device.get(), &found, &status)) {
        return std::nullopt;
    }
    errors.fetch_or(found);
    return status;
}

// Starts an overlapped call with event and waits for it as await() does.
template <typename Call>
Outcome LinePort::Impl::run(HANDLE event, DWORD waitMs, DWORD& count, Call call) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ::ResetEvent(event);
    if (!call(&overlapped) && ::GetLastError() != ERROR_IO_PENDING) {
        return ended ? Outcome::Ending : Outcome::Failed;
    }
    return await(overlapped, count, waitMs);
}

// Waits for a started call beside the ending event, up to waitMs. A call that has not
// completed is cancelled and waited for all the same: the driver writes into call (and the
// buffer) until it says it is done.
Outcome LinePort::Impl::await(OVERLAPPED& call, DWORD& count, DWORD waitMs) {
    const std::array<HANDLE, 2> events{call.hEvent, ending.get()};
    const DWORD woke = ::WaitForMultipleObjects(2, events.data(), FALSE, waitMs);
    if (woke != WAIT_OBJECT_0) {
        ::CancelIoEx(device.get(), &call);
    }
    const bool done = ::GetOverlappedResult(device.get(), &call, &count, TRUE) != 0;
    if (ended) {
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
Wait LinePort::Impl::waitForInput(std::optional<std::uint32_t> limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs.value_or(0));
    for (;;) {
        if (ended) {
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
        const Outcome outcome = run(readDone.get(), waitMs, count, [&](OVERLAPPED* call) {
            return ::WaitCommEvent(device.get(), &mask, call);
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
LineRead LinePort::Impl::readSome(std::span<std::uint8_t> into, std::uint32_t ms) {
    const auto room = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
    DWORD count = 0;
    const Outcome outcome = run(readDone.get(), INFINITE, count, [&](OVERLAPPED* call) {
        return ::ReadFile(device.get(), into.data(), room, nullptr, call);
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
DWORD LinePort::Impl::writeSome(std::span<const std::uint8_t> bytes) {
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD count = 0;
    const Outcome outcome = run(writeDone.get(), INFINITE, count, [&](OVERLAPPED* call) {
        return ::WriteFile(device.get(), bytes.data(), size, nullptr, call);
    });
    return outcome == Outcome::Done ? count : 0;
}

LinePort::LinePort(const QString& commName, const Line& line, std::uint32_t readIntervalMs)
    : impl_(std::make_unique<Impl>(DevicePath(commName), line, readIntervalMs)) {}

LinePort::~LinePort() = default;

// Continuing, the silence is timed here, from the end of the read before; otherwise the
// wait for the first byte has no limit and the driver times the silence after it.
LineRead LinePort::read(std::span<std::uint8_t> into, bool continuing) {
    const std::uint32_t ms = impl_->intervalMs;
    switch (impl_->waitForInput(continuing ? std::optional(ms) : std::nullopt)) {
    case Wait::Ending:
        return {0, false, false, true};
    case Wait::Quiet:
        return {0, true, false, false};
    case Wait::Gone:
        return {0, false, true, false};
    case Wait::Readable:
        break;
    }
    return impl_->readSome(into, ms);
}

int LinePort::takeLineErrors() {
    impl_->clearErrors();
    return static_cast<int>(impl_->errors.exchange(0) & kLineErrors);
}

bool LinePort::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !impl_->ended) {
        const DWORD count = impl_->writeSome(bytes.subspan(done));
        if (count == 0) {
            return false;
        }
        done += count;
    }
    return done == bytes.size();
}

std::size_t LinePort::outputQueued() {
    const std::optional<COMSTAT> status = impl_->clearErrors();
    return status ? status->cbOutQue : 0;
}

// The writer drains only once the driver's queue is empty, so this waits out what is left
// of it at most. FlushFileBuffers would do the same, but blocks where the ending event
// cannot reach it, for as long as flow control holds the line.
void LinePort::drain() {
    while (!impl_->ended) {
        const std::optional<COMSTAT> status = impl_->clearErrors();
        if (!status || status->cbOutQue == 0) {
            return;
        }
        ::WaitForSingleObject(impl_->ending.get(), 1);
    }
}

std::uint32_t LinePort::outputRate() const {
    return impl_->rate;
}

void LinePort::applySettings(const Line& line) {
    impl_->apply(line);
}

// A read waits for its first byte before it starts, so it always starts under the interval
// set last; one already past its first byte keeps the interval it started with.
void LinePort::setReadInterval(std::uint32_t ms, std::thread&) {
    COMMTIMEOUTS timeouts = TimeoutsFor(ms);
    ::SetCommTimeouts(impl_->device.get(), &timeouts);
    impl_->intervalMs = ms;
}

// Every blocking call here waits beside the ending event, whichever thread made it, and
// cancels its own call when woken; the thread itself needs nothing.
void LinePort::interrupt(std::thread&) {
    impl_->ended = true;
    ::SetEvent(impl_->ending.get());
}

// SetThreadDescription came with Windows 10 1607 and is missing from older SDKs and
// MinGW-w64's headers, so it is looked up where it lives.
void LinePort::NameThisThread(const char* name) {
    using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel ? ::GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    if (found) {
        const auto describe = reinterpret_cast<Describe>(reinterpret_cast<void (*)()>(found));
        describe(::GetCurrentThread(), QString::fromUtf8(name).toStdWString().c_str());
    }
}
