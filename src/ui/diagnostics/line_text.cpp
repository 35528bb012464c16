/*
 * Turns line record entries into the texts of the traffic table, the saved log, the counter rows
 * and the link summary. LogLine joins time, direction, hex bytes and meaning with tabs. Meaning
 * goes by the event's direction: Request for outgoing entries, Delivery for incoming ones, Event
 * for the rest; Delivery hands answers, echoes, exceptions and CRC mismatches to their own
 * functions. The rest names counters, failures and Modbus exception codes, and writes ages.
 */
#include "line_text.h"

#include <algorithm>
#include <array>

#include "frames.h"
#include "quantity_text.h"
#include "register_map.h"

namespace {

QString Hex2(unsigned value) {
    // Two upper-case digits, zero-padded: 10 becomes 0A.
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

long long Ms(LineClock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

} // namespace

QString LineText::Time(const LineEntry& entry, LineClock::time_point origin) {
    // Whole milliseconds since the origin, truncated: 1.9 ms after it shows as 1.
    return QString::number(Ms(entry.time - origin));
}

QString LineText::Direction(LineEvent event) {
    switch (DirectionOf(event)) {
    case LineDirection::Out:
        return tr("out");
    case LineDirection::In:
        return tr("in");
    // Events with neither direction leave the cell empty.
    default:
        return {};
    }
}

QString LineText::Hex(const LineEntry& entry) {
    QString text;
    // Three characters per byte: two digits and a space.
    text.reserve(static_cast<qsizetype>(entry.bytes.size() * 3));
    for (const std::uint8_t byte : entry.bytes) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += Hex2(byte);
    }
    // The entry may keep fewer bytes than the frame had; length is the whole frame, so a cut frame
    // ends like "... (300 bytes in all)".
    if (entry.length > entry.bytes.size()) {
        text += tr(" ... (%1 bytes in all)").arg(entry.length);
    }
    return text;
}

QString LineText::Meaning(const LineEntry& entry) {
    switch (DirectionOf(entry.event)) {
    case LineDirection::Out:
        return Request(entry);
    case LineDirection::In:
        return Delivery(entry);
    default:
        return Event(entry);
    }
}

QString LineText::LogLine(const LineEntry& entry, LineClock::time_point origin) {
    return QStringList{Time(entry, origin), Direction(entry.event), Hex(entry), Meaning(entry)}
        .join(QLatin1Char('\t'));
}

QString LineText::Request(const LineEntry& entry) {
    // Any function other than the single write is described as a block read, its register span
    // counted from reg over kBlockRegisterCount registers.
    const QString request = entry.function == kWriteSingleFunction
                                ? tr("write %1 at address %2")
                                      .arg(QuantityText::Write(entry.reg, entry.value))
                                      .arg(entry.address)
                                : tr("read block %1 (registers %2-%3) from address %4")
                                      .arg(entry.block)
                                      .arg(entry.reg)
                                      .arg(entry.reg + kBlockRegisterCount - 1)
                                      .arg(entry.address);
    // Only an unsent request gets a reason, told apart by whether the port was open.
    if (entry.event != LineEvent::RequestNotSent) {
        return request;
    }
    return entry.portOpen ? tr("not sent, refused: %1").arg(request)
                          : tr("not sent, port closed: %1").arg(request);
}

QString LineText::Delivery(const LineEntry& entry) {
    QString text;
    switch (entry.event) {
    case LineEvent::GoodAnswer:
        return GoodAnswer(entry);
    case LineEvent::EchoMatches:
    case LineEvent::EchoDiffers:
        return Echo(entry);
    case LineEvent::ExceptionResponse:
        text = Exception(entry);
        break;
    case LineEvent::OtherAddress:
        text = tr("answer from address %1, asked %2; stored as block %3: %4")
                   .arg(entry.address)
                   .arg(entry.askedAddress)
                   .arg(entry.block)
                   .arg(Values(entry));
        break;
    case LineEvent::NotBlockAnswer:
        text = tr("not a block answer: function %1, byte count %2")
                   .arg(Hex2(entry.function), Hex2(entry.code));
        break;
    case LineEvent::TooShort:
        text = tr("too short: %1 of %2 bytes").arg(entry.length).arg(kBlockAnswerBytes);
        break;
    case LineEvent::TooLong:
        text = tr("too long: %1 bytes, no block answer in front").arg(entry.length);
        break;
    default:
        text = CrcMismatch(entry);
        break;
    }
    // Good answers and echoes have returned already; every other delivery gets "nothing asked"
    // appended when nothing was asked, unless it is an echo of a write.
    return entry.nothingAsked && !entry.echoOfWrite ? tr("%1; nothing asked").arg(text) : text;
}

// The values a stored answer carried, as the panel shows them.
QString LineText::Values(const LineEntry& entry) {
    std::array<std::uint16_t, kBlockRegisterCount> registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) {
        // Registers follow the header big-endian, two bytes each: 0x01 then 0x2C gives 300. The
        // bytes must hold a whole block answer.
        const std::size_t at = kBlockAnswerHeaderBytes + 2 * i;
        registers[i] = static_cast<std::uint16_t>(entry.bytes[at] << 8 | entry.bytes[at + 1]);
    }
    return QuantityText::Answer(entry.block, registers);
}

QString LineText::GoodAnswer(const LineEntry& entry) {
    // With no response time the answer is written as one that nothing asked for.
    QString text =
        entry.responseTime
            ? tr("good answer, block %1, %2 ms: %3")
                  .arg(entry.block)
                  .arg(Ms(*entry.responseTime))
                  .arg(Values(entry))
            : tr("good answer, block %1: %2; nothing asked").arg(entry.block).arg(Values(entry));
    // Bytes past a full block answer are counted: a 30-byte frame with a 25-byte block answer
    // notes 5 ignored.
    if (entry.length > kBlockAnswerBytes) {
        text += tr("; %1 bytes after it ignored").arg(entry.length - kBlockAnswerBytes);
    }
    return text;
}

QString LineText::Echo(const LineEntry& entry) {
    if (entry.nothingAsked) {
        return tr("taken as the echo of a command that was not sent");
    }
    const QString write = QuantityText::Write(entry.reg, entry.value);
    // A missing response time shows as 0 ms.
    const long long ms = Ms(entry.responseTime.value_or(LineClock::duration{}));
    return entry.event == LineEvent::EchoMatches
               ? tr("echo matches: %1, %2 ms").arg(write).arg(ms)
               : tr("taken as the echo; differs from the write: %1").arg(write);
}

QString LineText::Exception(const LineEntry& entry) {
    const QString text =
        tr("exception %1 %2 (function %3)")
            .arg(Hex2(entry.code), ExceptionName(entry.code), Hex2(entry.function));
    // An exception answering a write also ends that command.
    return entry.echoOfWrite ? tr("%1; ends the command").arg(text) : text;
}

QString LineText::CrcMismatch(const LineEntry& entry) {
    // The received CRC is the two bytes right after the covered part, in the order received; the
    // computed one is written high byte first.
    const std::size_t at = kBlockCrcCoveredBytes;
    return tr("CRC mismatch: received %1 %2, computed %3 %4")
        .arg(Hex2(entry.bytes[at]), Hex2(entry.bytes[at + 1]), Hex2(entry.crc >> 8u),
             Hex2(entry.crc & 0xFFu));
}

QString LineText::Event(const LineEntry& entry) {
    // The free text is used only by the port-open cases and the opening failure.
    const QString text = QString::fromStdString(entry.text);
    switch (entry.event) {
    case LineEvent::Unanswered:
        return tr("no answer to: %1").arg(Request(entry));
    case LineEvent::CommandGivenUp:
        return entry.nothingAsked ? tr("command given up: it was never sent")
                                  : tr("command given up: no echo to: %1").arg(Request(entry));
    case LineEvent::PortOpened:
        return tr("port opened: %1").arg(text);
    case LineEvent::Reconnected:
        return tr("port reopened: %1").arg(text);
    case LineEvent::PortClosed:
        return tr("port closed");
    case LineEvent::DeviceLost:
        return tr("device lost");
    default:
        // Every event not listed above is taken as an opening failure.
        return tr("opening failed: %1").arg(text);
    }
}

QString LineText::ExceptionName(std::uint8_t code) {
    // Standard Modbus exception codes; 0x07, 0x09 and any other value read "unknown".
    switch (code) {
    case 0x01:
        return tr("illegal function");
    case 0x02:
        return tr("illegal data address");
    case 0x03:
        return tr("illegal data value");
    case 0x04:
        return tr("server device failure");
    case 0x05:
        return tr("acknowledge");
    case 0x06:
        return tr("server device busy");
    case 0x08:
        return tr("memory parity error");
    case 0x0A:
        return tr("gateway path unavailable");
    case 0x0B:
        return tr("gateway target failed to respond");
    default:
        return tr("unknown");
    }
}

QString LineText::CounterName(LineEvent event) {
    // One name per counter row; any event not listed here is named "Opening failed".
    switch (event) {
    case LineEvent::ReadRequest:
        return tr("Read requests");
    case LineEvent::WriteRequest:
        return tr("Write requests");
    case LineEvent::RequestNotSent:
        return tr("Requests not sent");
    case LineEvent::GoodAnswer:
        return tr("Good answers");
    case LineEvent::EchoMatches:
        return tr("Echoes matching");
    case LineEvent::EchoDiffers:
        return tr("Echoes differing");
    case LineEvent::ExceptionResponse:
        return tr("Exception responses");
    case LineEvent::OtherAddress:
        return tr("Answers from other address");
    case LineEvent::NotBlockAnswer:
        return tr("Not a block answer");
    case LineEvent::TooShort:
        return tr("Too short");
    case LineEvent::TooLong:
        return tr("Too long");
    case LineEvent::CrcMismatch:
        return tr("CRC mismatches");
    case LineEvent::Unanswered:
        return tr("Unanswered requests");
    case LineEvent::CommandGivenUp:
        return tr("Commands given up");
    case LineEvent::PortOpened:
        return tr("Port opened");
    case LineEvent::PortClosed:
        return tr("Port closed");
    case LineEvent::DeviceLost:
        return tr("Device lost");
    case LineEvent::Reconnected:
        return tr("Port reopened");
    default:
        return tr("Opening failed");
    }
}

QString LineText::FailureName(const LineRecord::Failure& failure) {
    // Only an exception shows its code.
    switch (failure.event) {
    case LineEvent::Unanswered:
        return tr("no answer");
    case LineEvent::ExceptionResponse:
        return tr("exception %1").arg(Hex2(failure.code));
    case LineEvent::CrcMismatch:
        return tr("CRC mismatch");
    case LineEvent::TooShort:
        return tr("too short");
    case LineEvent::TooLong:
        return tr("too long");
    case LineEvent::NotBlockAnswer:
        return tr("not a block answer");
    case LineEvent::OtherAddress:
        return tr("answer from another address");
    case LineEvent::EchoDiffers:
        return tr("echo differs");
    case LineEvent::CommandGivenUp:
        return tr("command given up");
    case LineEvent::RequestNotSent:
        return tr("request not sent");
    case LineEvent::DeviceLost:
        return tr("device lost");
    default:
        return tr("opening failed");
    }
}

// Tenths of a second while that matters, then whole seconds, then minutes.
QString LineText::Ago(LineClock::duration age) {
    // A negative age shows as 0.0 s.
    const long long ms = std::max(0LL, Ms(age));
    // 2,345 ms shows as "2.3 s", 45,678 ms as "45 s", 150,000 ms as "2 min".
    if (ms < 10'000) {
        return tr("%1 s").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
    }
    if (ms < 120'000) {
        return tr("%1 s").arg(ms / 1000);
    }
    return tr("%1 min").arg(ms / 60'000);
}

QString LineText::LinkSummary(const LineRecord& record, LineClock::time_point now) {
    const auto& good = record.lastGoodAnswer();
    const auto& failure = record.lastFailure();
    // Both ages are taken against the one now passed in.
    const QString goodText =
        good ? tr("last good answer %1 ago").arg(Ago(now - *good)) : tr("no good answer yet");
    const QString failureText =
        failure
            ? tr("last failure: %1, %2 ago").arg(FailureName(*failure), Ago(now - failure->time))
            : tr("no failure");
    // Reads, for example, "last good answer 0.4 s ago; no failure".
    return goodText + QStringLiteral("; ") + failureText;
}
