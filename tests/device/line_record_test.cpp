/*
 * Drives a LineRecord the way the panel does and checks the entries, counters and timings it
 * keeps. Requests go in through Request, and deliveries go through Judge, whose verdict is handed
 * to Delivery. PollTick, CommandGivenUp and the port calls add the other entries, and the
 * ProtocolState given to Judge says which poll phase and which write are outstanding. Each test
 * reads the newest entry as at(endSeq() - 1); firstSeq and endSeq bound what at can still reach.
 * Counters are read over two spans: since start and since the port was last opened.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "block_response.h"
#include "frames.h"
#include "line_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

// All times are offsets from LineClock's default time point, so At(1115) minus At(1000) is exactly
// the 115 ms response time the cases expect.
const LineClock::time_point kStart{};

LineClock::time_point At(int ms) {
    return kStart + milliseconds(ms);
}

// Copies a request frame into a plain byte vector so it can be compared with LineEntry::bytes and
// joined to other deliveries.
Bytes Frame(const RequestFrame& frame) {
    return Bytes(frame.begin(), frame.end());
}

// Appends the CRC, low byte first, as a controller does.
Bytes Sealed(Bytes body) {
    // Appends the two bytes of CalcCrc16's result, upper byte first. Judge accepts frames sealed
    // this way: the exception cases below built with Sealed are classified beyond the CRC check.
    const std::uint16_t sum = CalcCrc16(body.data(), static_cast<std::int32_t>(body.size()));
    body.push_back(static_cast<std::uint8_t>(sum >> 8));
    body.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return body;
}

// A delivery as the panel hands it over: judged, then recorded by its verdict.
void Deliver(LineRecord& record, LineClock::time_point time, const Bytes& bytes,
             const ProtocolState& before) {
    record.Delivery(record.Judge(time, bytes, before));
}

// Joins two byte strings into one delivery, to model trailing bytes or two frames arriving
// together.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A read at address 1 of ten registers from register 10, which the request tests show is block 1,
// and a write of value 1 to register 3.
const Bytes kRead1 = Frame(BuildReadRequest(1, 10, 10));
const Bytes kWrite = Frame(BuildWriteRequest(1, 3, 1));
// A block answer carrying values 1 to 10, from address 1 and, in the second, from address 7;
// WithHeader takes the first 23 of its 25 bytes.
const Bytes kAnswer = BlockResponse({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
const Bytes kAnswerFrom7 = BlockResponse({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 7);
// Twelve arbitrary bytes: alone they are judged TooShort, behind a good answer they are ignored,
// and behind a corrupted one they make the delivery TooLong.
const Bytes kNoise{0x5A, 0x11, 0xC3, 0x00, 0x9E, 0x42, 0x77, 0x01, 0xFE, 0x33, 0x10, 0x08};

// Flips the low bit of the sixth byte, so a frame keeps its length but its CRC no longer matches;
// the bytes must number at least six.
Bytes Corrupted(Bytes bytes) {
    bytes[5] ^= 0x01;
    return bytes;
}

// A 25-byte frame with a good CRC whose function and byte count are not a block answer's.
Bytes WithHeader(std::uint8_t function, std::uint8_t byteCount) {
    // Keeps everything of the good answer but its CRC, so after resealing only the function and
    // byte count differ; Judge must reject the frame on those alone.
    Bytes body(kAnswer.begin(), kAnswer.begin() + 23);
    body[1] = function;
    body[2] = byteCount;
    return Sealed(body);
}

// What went out before the judged delivery. ReadAnswered is a read already answered at 1050 ms,
// which leaves nothing waiting.
enum class Sent { Nothing, Read, Write, ReadAnswered };

// One delivery and what its entry must show. An empty responseMs means responseTime must be unset,
// and function and code are checked only for exception and not-block verdicts.
struct DeliveryCase {
    const char* what;
    Sent sent;
    // Copied into ProtocolState::WritePending just before the judged delivery; the entry must show
    // echoOfWrite exactly when this is 1.
    std::int32_t writePending;
    Bytes delivery;
    LineEvent event;
    std::optional<int> responseMs;
    bool nothingAsked = false;
    std::uint8_t function = 0;
    std::uint8_t code = 0;
};

// A request (if any) at 1000 ms, the delivery at 1115 ms, PollPhase 1.
LineEntry Classified(const DeliveryCase& c) {
    LineRecord record(kStart);
    if (c.sent == Sent::Read || c.sent == Sent::ReadAnswered) {
        record.Request(At(1000), kRead1, true);
    } else if (c.sent == Sent::Write) {
        record.Request(At(1000), kWrite, true);
    }
    // PollPhase 1 is the phase in which block 1, the block kRead1 asks for, is polled.
    ProtocolState state;
    state.PollPhase = 1;
    if (c.sent == Sent::ReadAnswered) {
        // The earlier answer is judged before WritePending is set, so only the final delivery sees
        // the case's write state.
        Deliver(record, At(1050), kAnswer, state);
    }
    state.WritePending = c.writePending;
    Deliver(record, At(1115), c.delivery, state);
    // Returns a copy of the newest entry, the one the final delivery produced.
    return record.at(record.endSeq() - 1);
}

} // namespace

TEST(LineRecordClassification, EachKindOfDelivery) {
    // An answer with noise after it stays good because its first 25 bytes carry a good CRC. The
    // same answer corrupted and followed by noise is TooLong, and anything shorter than an answer,
    // such as half an answer or a late write echo, is TooShort. With a write pending, any delivery
    // but an exact copy of the sent write is EchoDiffers, yet it is still timed at 115 ms unless
    // no write was sent.
    const DeliveryCase cases[] = {
        {"good answer", Sent::Read, 0, kAnswer, LineEvent::GoodAnswer, 115},
        {"good answer, trailing bytes ignored", Sent::Read, 0, Concat(kAnswer, kNoise),
         LineEvent::GoodAnswer, 115},
        {"good answer with nothing asked", Sent::Nothing, 0, kAnswer, LineEvent::GoodAnswer,
         std::nullopt, true},
        {"answer from another address", Sent::Read, 0, kAnswerFrom7, LineEvent::OtherAddress,
         std::nullopt},
        {"exception 04", Sent::Read, 0, Sealed({0x01, 0x83, 0x04}), LineEvent::ExceptionResponse,
         std::nullopt, false, 0x03, 0x04},
        {"exception 0B", Sent::Read, 0, Sealed({0x01, 0x83, 0x0B}), LineEvent::ExceptionResponse,
         std::nullopt, false, 0x03, 0x0B},
        {"good CRC, function 04", Sent::Read, 0, WithHeader(0x04, 0x14), LineEvent::NotBlockAnswer,
         std::nullopt, false, 0x04, 0x14},
        {"good CRC, byte count 19", Sent::Read, 0, WithHeader(0x03, 0x13),
         LineEvent::NotBlockAnswer, std::nullopt, false, 0x03, 0x13},
        {"first half of a split answer", Sent::Read, 0,
         Bytes(kAnswer.begin(), kAnswer.begin() + 10), LineEvent::TooShort, std::nullopt},
        {"garbage after an answer", Sent::ReadAnswered, 0, kNoise, LineEvent::TooShort,
         std::nullopt, true},
        {"late write echo", Sent::Read, 0, kWrite, LineEvent::TooShort, std::nullopt},
        {"two frames in one delivery", Sent::Read, 0, Concat(Corrupted(kAnswer), kNoise),
         LineEvent::TooLong, std::nullopt},
        {"CRC mismatch", Sent::Read, 0, Corrupted(kAnswer), LineEvent::CrcMismatch, std::nullopt},
        {"echo matches", Sent::Write, 1, kWrite, LineEvent::EchoMatches, 115},
        {"echo one byte off", Sent::Write, 1, Corrupted(Concat(kWrite, {})), LineEvent::EchoDiffers,
         115},
        {"echo with a byte more", Sent::Write, 1, Concat(kWrite, {0x00}), LineEvent::EchoDiffers,
         115},
        {"a read answer taken as the echo", Sent::Write, 1, kAnswer, LineEvent::EchoDiffers, 115},
        {"echo of a command never sent", Sent::Read, 1, kWrite, LineEvent::EchoDiffers,
         std::nullopt, true},
        {"exception to the write", Sent::Write, 1, Sealed({0x01, 0x86, 0x04}),
         LineEvent::ExceptionResponse, 115, false, 0x06, 0x04},
    };
    for (const DeliveryCase& c : cases) {
        const LineEntry entry = Classified(c);
        EXPECT_EQ(entry.event, c.event) << c.what;
        // Every delivery verdict, good or bad, counts as inbound.
        EXPECT_EQ(DirectionOf(entry.event), LineDirection::In) << c.what;
        EXPECT_EQ(entry.bytes, c.delivery) << c.what;
        EXPECT_EQ(entry.nothingAsked, c.nothingAsked) << c.what;
        EXPECT_EQ(entry.echoOfWrite, c.writePending == 1) << c.what;
        if (c.responseMs) {
            EXPECT_EQ(entry.responseTime, milliseconds(*c.responseMs)) << c.what;
        } else {
            EXPECT_FALSE(entry.responseTime) << c.what;
        }
        // Only these verdicts read function and code from the frame; an exception function comes
        // back with its top bit cleared, so 0x83 gives 0x03 and 0x86 gives 0x06.
        if (c.event == LineEvent::ExceptionResponse || c.event == LineEvent::NotBlockAnswer) {
            EXPECT_EQ(entry.function, c.function) << c.what;
            EXPECT_EQ(entry.code, c.code) << c.what;
        }
    }
}

// The entry carries what the decoder sees. A good answer to kRead1 has block 1 and address 1. An
// answer from address 7 keeps both the sender's address and the asked one, and an echo carries the
// write's register and value.
TEST(LineRecordClassification, AnswersCarryTheBlockAndAddressesTheDecoderSees) {
    const LineEntry good = Classified({"", Sent::Read, 0, kAnswer, LineEvent::GoodAnswer, 115});
    EXPECT_EQ(good.block, 1);
    EXPECT_EQ(good.address, 1);
    const LineEntry other =
        Classified({"", Sent::Read, 0, kAnswerFrom7, LineEvent::OtherAddress, {}});
    EXPECT_EQ(other.address, 7);
    EXPECT_EQ(other.askedAddress, 1);
    EXPECT_EQ(other.block, 1);
    const LineEntry echo = Classified({"", Sent::Write, 1, kWrite, LineEvent::EchoMatches, 115});
    EXPECT_EQ(echo.reg, 3);
    EXPECT_EQ(echo.value, 1);
}

// length records all 4096 bytes received, while bytes holds only the first 255.
TEST(LineRecordClassification, DeliveryLongerThanTheBufferKeepsItsFirst255Bytes) {
    const Bytes flood(4096, 0x55);
    const LineEntry entry = Classified({"", Sent::Read, 0, flood, LineEvent::TooLong, {}});
    EXPECT_EQ(entry.event, LineEvent::TooLong);
    EXPECT_EQ(entry.length, 4096u);
    EXPECT_EQ(entry.bytes, Bytes(255, 0x55));
}

TEST(LineRecordRequests, ReadsWritesAndRefusals) {
    struct Case {
        const char* what;
        Bytes frame;
        bool portOpen;
        bool sent;
        LineEvent event;
        std::uint8_t address, function, block;
        std::uint16_t reg, value;
    };
    // The block comes from the first register: 0, 10 and 20 give blocks 0, 1 and 2. Write entries
    // carry register and value, and their block is not checked.
    const Case cases[] = {
        {"read block 0", Frame(BuildReadRequest(1, 0, 10)), true, true, LineEvent::ReadRequest, 1,
         3, 0, 0, 10},
        {"read block 1", Frame(BuildReadRequest(9, 10, 10)), true, true, LineEvent::ReadRequest, 9,
         3, 1, 10, 10},
        {"read block 2", Frame(BuildReadRequest(247, 20, 10)), true, true, LineEvent::ReadRequest,
         247, 3, 2, 20, 10},
        {"write setpoint", Frame(BuildWriteRequest(1, 0, 10000)), true, true,
         LineEvent::WriteRequest, 1, 6, 0, 0, 10000},
        {"refused with the port closed", Frame(BuildReadRequest(1, 0, 10)), false, false,
         LineEvent::RequestNotSent, 1, 3, 0, 0, 10},
        {"refused with the port open", Frame(BuildWriteRequest(2, 3, 0)), true, false,
         LineEvent::RequestNotSent, 2, 6, 0, 3, 0},
    };
    for (const Case& c : cases) {
        LineRecord record(kStart);
        if (c.portOpen) {
            // A refusal records whether the port was open at the time, so both cases are set up.
            record.PortOpened(At(0), "");
        }
        record.Request(At(10), c.frame, c.sent);
        const LineEntry& entry = record.at(record.endSeq() - 1);
        EXPECT_EQ(entry.event, c.event) << c.what;
        EXPECT_EQ(DirectionOf(entry.event), LineDirection::Out) << c.what;
        EXPECT_EQ(entry.bytes, c.frame) << c.what;
        EXPECT_EQ(entry.address, c.address) << c.what;
        EXPECT_EQ(entry.function, c.function) << c.what;
        EXPECT_EQ(entry.reg, c.reg) << c.what;
        EXPECT_EQ(entry.value, c.value) << c.what;
        if (c.function == 3) {
            EXPECT_EQ(entry.block, c.block) << c.what;
        }
        if (!c.sent) {
            EXPECT_EQ(entry.portOpen, c.portOpen) << c.what;
        }
        // Each call adds exactly one entry of its event, whether sent or refused.
        EXPECT_EQ(record.count(c.event, LineRecord::Span::SinceStart), 1u) << c.what;
    }
}

// A silent controller: every tick finds the last read unanswered, once.
TEST(LineRecordSequence, UnansweredOnceATickAndNeverAfterADelivery) {
    LineRecord record(kStart);
    ProtocolState state;
    for (int tick = 0; tick < 3; ++tick) {
        // The tick at 0 ms finds no read yet. The ticks at 1000, 2000 and 3000 ms each find the
        // previous tick's read unanswered, giving 3, and the tick at 3500 ms finds that read
        // already reported.
        record.PollTick(At(1000 * tick));
        record.Request(At(1000 * tick + 1), kRead1, true);
    }
    record.PollTick(At(3000));
    record.PollTick(At(3500));
    EXPECT_EQ(record.count(LineEvent::Unanswered, LineRecord::Span::SinceStart), 3u);
    const LineEntry& last = record.at(record.endSeq() - 1);
    EXPECT_EQ(last.event, LineEvent::Unanswered);
    EXPECT_EQ(last.time, At(3000));
    // The Unanswered entry carries the block of the read it stands for, but no bytes.
    EXPECT_EQ(last.block, 1);
    EXPECT_TRUE(last.bytes.empty());

    record.Request(At(4000), kRead1, true);
    // The corrupted delivery ends the wait, so the tick at 5000 ms adds no Unanswered even though
    // no good answer came.
    Deliver(record, At(4100), Corrupted(kAnswer), state);
    record.PollTick(At(5000));
    EXPECT_EQ(record.count(LineEvent::Unanswered, LineRecord::Span::SinceStart), 3u)
        << "a bad answer is still an answer";
    EXPECT_EQ(record.count(LineEvent::CrcMismatch, LineRecord::Span::SinceStart), 1u);
}

TEST(LineRecordSequence, CommandsGivenUpSayWhetherTheWriteWentOut) {
    LineRecord record(kStart);
    record.Request(At(0), kWrite, true);
    // A write outstanding across a tick is not reported Unanswered; it stays open until
    // CommandGivenUp.
    record.PollTick(At(1000));
    EXPECT_EQ(record.count(LineEvent::Unanswered, LineRecord::Span::SinceStart), 0u)
        << "a write waits for the time-out, not the tick";
    // The given-up entry copies the write that was out: function 6, register 3, value 1.
    record.CommandGivenUp(At(2000));
    const LineEntry sent = record.at(record.endSeq() - 1);
    EXPECT_EQ(sent.event, LineEvent::CommandGivenUp);
    EXPECT_FALSE(sent.nothingAsked);
    EXPECT_EQ(sent.function, 6);
    EXPECT_EQ(sent.reg, 3);
    EXPECT_EQ(sent.value, 1);

    record.CommandGivenUp(At(4000)); // a command with communication off: nothing went out
    const LineEntry unsent = record.at(record.endSeq() - 1);
    // The first give-up closed the outstanding write, so this one finds none; it is marked
    // nothingAsked and leaves function 0.
    EXPECT_TRUE(unsent.nothingAsked);
    EXPECT_EQ(unsent.function, 0);
    EXPECT_EQ(record.count(LineEvent::CommandGivenUp, LineRecord::Span::SinceStart), 2u);
}

TEST(LineRecordSequence, CountersSinceStartAndSinceOpened) {
    LineRecord record(kStart);
    ProtocolState state;
    // Entries 0, 1 and 2 are the failed open, the refused read and the opening, which the text
    // checks at the end rely on.
    record.PortOpenFailed(At(0), "no such device");
    record.Request(At(5), kRead1, false);
    record.PortOpened(At(10), "/dev/ttyUSB0 19200 8N1");
    for (int i = 0; i < 3; ++i) {
        record.Request(At(100 + i), kRead1, true);
        Deliver(record, At(200 + i), kAnswer, state);
    }
    // SinceOpened counts only from the opening, so the refusal at 5 ms is excluded.
    EXPECT_EQ(record.count(LineEvent::RequestNotSent, LineRecord::Span::SinceOpened), 0u)
        << "a refusal before the opening";
    EXPECT_EQ(record.count(LineEvent::ReadRequest, LineRecord::Span::SinceOpened), 3u);
    record.DeviceLost(At(300));
    record.Request(At(400), kRead1, false);
    // A refusal after DeviceLost records the port as closed.
    EXPECT_FALSE(record.at(record.endSeq() - 1).portOpen);
    // Reconnecting restarts the SinceOpened span. Of four reads and four answers only the pair at
    // 600 and 700 ms counts there, and both refusals drop out. PortClosed at 800 ms leaves the
    // span as it is, and the port events themselves read 0 in that column.
    record.PortReconnected(At(500), "/dev/ttyUSB0 19200 8N1");
    record.Request(At(600), kRead1, true);
    Deliver(record, At(700), kAnswer, state);
    record.PortClosed(At(800));

    using S = LineRecord::Span;
    const std::pair<LineEvent, std::pair<std::uint64_t, std::uint64_t>> expected[] = {
        {LineEvent::ReadRequest, {4, 1}},    {LineEvent::GoodAnswer, {4, 1}},
        {LineEvent::RequestNotSent, {2, 0}}, {LineEvent::OpenFailed, {1, 0}},
        {LineEvent::PortOpened, {1, 0}},     {LineEvent::DeviceLost, {1, 0}},
        {LineEvent::Reconnected, {1, 0}},    {LineEvent::PortClosed, {1, 0}},
        {LineEvent::CrcMismatch, {0, 0}},
    };
    for (const auto& [event, counts] : expected) {
        EXPECT_EQ(record.count(event, S::SinceStart), counts.first) << static_cast<int>(event);
        EXPECT_EQ(record.count(event, S::SinceOpened), counts.second) << static_cast<int>(event);
    }
    EXPECT_EQ(record.at(2).text, "/dev/ttyUSB0 19200 8N1");
    EXPECT_EQ(record.at(0).text, "no such device");
}

TEST(LineRecordTimes, FiguresOverTheLast100Answers) {
    struct Case {
        std::vector<int> ms;
        int last, median, p95, max;
    };
    // The expected figures take the lower middle of the sorted times as median and the
    // ceil(0.95·n)-th smallest as p95. For 110, 140, 120, 130, sorted as 110 120 130 140, that
    // gives median 120 and p95 140, with last the most recent, 130.
    const Case cases[] = {
        {{120}, 120, 120, 120, 120},
        {{130, 110, 120}, 120, 120, 130, 130},
        {{110, 140, 120, 130}, 130, 120, 140, 140},
    };
    for (const Case& c : cases) {
        LineRecord record(kStart);
        ProtocolState state;
        int now = 0;
        // Each read is answered ms later and the next read follows a second after, so no answer
        // overlaps the next request.
        for (const int ms : c.ms) {
            record.Request(At(now), kRead1, true);
            Deliver(record, At(now + ms), kAnswer, state);
            now += 1000;
        }
        const auto figures = record.responseTimes().figures();
        ASSERT_TRUE(figures);
        EXPECT_EQ(figures->count, c.ms.size());
        EXPECT_EQ(figures->last, milliseconds(c.last));
        EXPECT_EQ(figures->median, milliseconds(c.median));
        EXPECT_EQ(figures->p95, milliseconds(c.p95));
        EXPECT_EQ(figures->max, milliseconds(c.max));
    }
}

// 1..100 ms then one 500 ms answer: the oldest (1 ms) drops out.
TEST(LineRecordTimes, OnlyTheLast100AnswersCount) {
    ResponseTimes times;
    EXPECT_FALSE(times.figures());
    // The 1000 ms time is the first of 101 adds, so it is the one the 100-slot window drops; the
    // median of 1 to 100 is then the 50th value, 50.
    times.Add(milliseconds(1000));
    for (int ms = 1; ms <= 100; ++ms) {
        times.Add(milliseconds(ms));
    }
    auto figures = times.figures();
    EXPECT_EQ(figures->count, 100u);
    EXPECT_EQ(figures->max, milliseconds(100)) << "the first, slowest answer has dropped out";
    EXPECT_EQ(figures->median, milliseconds(50));
    EXPECT_EQ(figures->p95, milliseconds(95));
    // Adding 500 pushes out 1, leaving 2 to 100 and 500, whose lower middle is 51.
    times.Add(milliseconds(500));
    figures = times.figures();
    EXPECT_EQ(figures->last, milliseconds(500));
    EXPECT_EQ(figures->max, milliseconds(500));
    EXPECT_EQ(figures->median, milliseconds(51));
}

TEST(LineRecordTimes, OnlyGoodAnswersToAWaitingRequestAreTimed) {
    LineRecord record(kStart);
    ProtocolState state;
    record.Request(At(0), kRead1, true);
    // The corrupted delivery takes the waiting request without being timed. The good answer at 80
    // ms then finds nothing waiting, so it updates lastGoodAnswer but adds no response time.
    Deliver(record, At(50), Corrupted(kAnswer), state);
    Deliver(record, At(80), kAnswer, state); // the same request cannot be answered twice
    EXPECT_FALSE(record.responseTimes().figures());
    EXPECT_EQ(record.lastGoodAnswer(), At(80));
}

TEST(LineRecordLog, KeepsTheLast10000EntriesAndTheLastFailure) {
    LineRecord record(kStart);
    ProtocolState state;
    // The noise is entry 0 and a TooShort failure; the requests follow as entries 1 to
    // kKeptEntries + 4.
    Deliver(record, At(0), kNoise, state);
    for (std::size_t i = 0; i < LineRecord::kKeptEntries + 4; ++i) {
        record.Request(At(static_cast<int>(i) + 1), kRead1, true);
    }
    // With kKeptEntries kept, the oldest five are gone, so the log starts at entry 5, whose
    // request was made at 5 ms.
    EXPECT_EQ(record.firstSeq(), 5u);
    EXPECT_EQ(record.endSeq(), LineRecord::kKeptEntries + 5);
    EXPECT_EQ(record.at(record.firstSeq()).time, At(5));
    // lastFailure is held apart from the log, so it outlives the entry it came from.
    ASSERT_TRUE(record.lastFailure());
    EXPECT_EQ(record.lastFailure()->event, LineEvent::TooShort) << "kept beyond the log";
    EXPECT_EQ(record.lastFailure()->time, At(0));

    // clearLog empties the log but not the counters. The next entry is the one at firstSeq, and a
    // new failure replaces lastFailure.
    record.clearLog();
    EXPECT_EQ(record.firstSeq(), record.endSeq());
    EXPECT_EQ(record.count(LineEvent::ReadRequest, LineRecord::Span::SinceStart),
              LineRecord::kKeptEntries + 4)
        << "clearing the log keeps the counters";
    Deliver(record, At(20000), Sealed({0x01, 0x83, 0x02}), state);
    EXPECT_EQ(record.at(record.firstSeq()).event, LineEvent::ExceptionResponse);
    EXPECT_EQ(record.lastFailure()->code, 0x02);
}
