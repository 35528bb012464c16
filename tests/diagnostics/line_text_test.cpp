/*
 * Checks the text the line record turns into. One fixed run covering each kind of line event is
 * compared byte for byte with the expected log file, both as a string and as a written file.
 * Table-driven cases then cover the meanings that run does not reach: exception names,
 * long-delivery truncation, the link summary at chosen times, and the scaling and units of block
 * answers and writes. Every case builds its own LineScript, so no record state is shared between
 * cases.
 */
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "line_script.h"
#include "line_text.h"
#include "log_file.h"

namespace {

using Bytes = LineScript::Bytes;

// Answer frames are 25 bytes, and Sealed puts the CRC in the last two. Flipping bytes 23 and 24
// leaves the body intact with a wrong checksum.
Bytes WithCrcFlipped(Bytes bytes) {
    bytes[23] ^= 0xFF;
    bytes[24] ^= 0xFF;
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A fixed run: a failed opening, polling with each kind of trouble, a command with its
// echo, one given up, refusals, a lost device, a reconnection.
void FixedRun(LineScript& s) {
    // Steps in time order. PollPhase and WritePending are set before deliveries so that Judge
    // takes them as block 1 answers or as write echoes.
    s.record.PortOpenFailed(LineScript::At(0), "no such device");
    s.record.PortOpened(LineScript::At(500), "/dev/ttyUSB0, 19200 baud, 8N1");
    s.Send(1000, LineScript::Read(1, 0));
    s.Deliver(1115, LineScript::Answer());
    s.state.PollPhase = 1;
    s.Tick(2000);
    s.Send(2000, LineScript::Read(1, 10));
    s.Deliver(2116, WithCrcFlipped(LineScript::Answer()));
    // The 3000 ms read gets no reply. The 4000 ms tick therefore records "no answer" before the
    // next send at the same time.
    s.Tick(3000);
    s.Send(3000, LineScript::Read(1, 10));
    s.Tick(4000);
    s.Send(4000, LineScript::Read(1, 10));
    s.Deliver(4115, LineScript::Sealed({0x01, 0x83, 0x04}));
    // The exception already ended the 4000 ms request, so these three bytes arrive with nothing
    // asked.
    s.Deliver(4400, {0xDE, 0xAD, 0xBE});
    s.state.WritePending = 1;
    s.Send(5000, LineScript::Write(3, 1));
    s.Deliver(5052, LineScript::Write(3, 1));
    s.state.WritePending = 0;
    s.Send(6000, LineScript::Write(0, 10000));
    s.record.CommandGivenUp(LineScript::At(7500));
    s.Send(8000, LineScript::Read(1, 10), false);
    s.record.DeviceLost(LineScript::At(8100));
    s.Send(9000, LineScript::Read(1, 10), false);
    s.record.PortReconnected(LineScript::At(9500), "/dev/ttyUSB0, 19200 baud, 8N1");
    s.Send(10000, LineScript::Read(1, 10));
    s.Deliver(10115, LineScript::Answer(7));
    s.record.PortClosed(LineScript::At(13000));
}

// Each line is tab-separated into milliseconds since start, direction, hex bytes and meaning. Port
// and other events leave direction and hex empty.
const char* const kFixedRunFile =
    "0\t\t\topening failed: no such device\n"
    "500\t\t\tport opened: /dev/ttyUSB0, 19200 baud, 8N1\n"
    "1000\tout\t01 03 00 00 00 0A C5 CD\tread block 0 (registers 0-9) from address 1\n"
    "1115\tin\t01 03 14 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 8F 16\t"
    "good answer, block 0, 115 ms: setpoint 0.01 %, stopped\n"
    "2000\tout\t01 03 00 0A 00 0A E5 CF\tread block 1 (registers 10-19) from address 1\n"
    "2116\tin\t01 03 14 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 70 E9\t"
    "CRC mismatch: received 70 E9, computed 8F 16\n"
    "3000\tout\t01 03 00 0A 00 0A E5 CF\tread block 1 (registers 10-19) from address 1\n"
    "4000\t\t\tno answer to: read block 1 (registers 10-19) from address 1\n"
    "4000\tout\t01 03 00 0A 00 0A E5 CF\tread block 1 (registers 10-19) from address 1\n"
    "4115\tin\t01 83 04 40 F3\texception 04 server device failure (function 03)\n"
    "4400\tin\tDE AD BE\ttoo short: 3 of 25 bytes; nothing asked\n"
    "5000\tout\t01 06 00 03 00 01 B8 0A\twrite run/stop: stop (register 3 = 1) at address 1\n"
    "5052\tin\t01 06 00 03 00 01 B8 0A\techo matches: run/stop: stop (register 3 = 1), 52 ms\n"
    "6000\tout\t01 06 00 00 27 10 93 F6\twrite setpoint 100.00 % (register 0 = 10000) at "
    "address 1\n"
    "7500\t\t\tcommand given up: no echo to: write setpoint 100.00 % (register 0 = 10000) at "
    "address 1\n"
    "8000\tout\t01 03 00 0A 00 0A E5 CF\tnot sent, refused: read block 1 (registers 10-19) "
    "from address 1\n"
    "8100\t\t\tdevice lost\n"
    "9000\tout\t01 03 00 0A 00 0A E5 CF\tnot sent, port closed: read block 1 (registers "
    "10-19) from address 1\n"
    "9500\t\t\tport reopened: /dev/ttyUSB0, 19200 baud, 8N1\n"
    "10000\tout\t01 03 00 0A 00 0A E5 CF\tread block 1 (registers 10-19) from address 1\n"
    "10115\tin\t07 03 14 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 24 9C\t"
    "answer from address 7, asked 1; stored as block 1: input 0.1 %, output 0.2 %, "
    "temperature 3 °C, alarms S, gauge top 0.6 V\n"
    "13000\t\t\tport closed\n";

} // namespace

// The same expected text must come from LogFileText and from the file WriteLogFile leaves on disk.
TEST(LogFile, FixedRunByteForByte) {
    LineScript script;
    FixedRun(script);
    EXPECT_EQ(LogFileText(script.record).toStdString(), kFixedRunFile);

    QTemporaryDir dir;
    const QString path = dir.filePath("traffic.txt");
    QString error;
    ASSERT_TRUE(WriteLogFile(script.record, path, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), kFixedRunFile);
}

// A missing folder must be reported by name, not as a bare write failure.
TEST(LogFile, ReportsWhyItCouldNotWrite) {
    LineScript script;
    FixedRun(script);
    QString error;
    EXPECT_FALSE(WriteLogFile(script.record, "/nonexistent-dir/traffic.txt", error));
    EXPECT_EQ(error.toStdString(), "Could not write /nonexistent-dir/traffic.txt: the folder "
                                   "/nonexistent-dir does not exist");
}

// The meanings the fixed run does not show.
TEST(LineText, MeaningOfEveryOtherKind) {
    struct Case {
        const char* what;
        std::function<void(LineScript&)> script;
        const char* meaning;
    };
    const Bytes answer = LineScript::Answer();
    const Case cases[] = {
        {"answer with bytes after it",
         [&](LineScript& s) {
             s.Send(0, LineScript::Read(1, 0));
             s.Deliver(120, Concat(answer, {1, 2, 3}));
         },
         "good answer, block 0, 120 ms: setpoint 0.01 %, stopped; 3 bytes after it ignored"},
        {"answer with nothing asked", [&](LineScript& s) { s.Deliver(120, answer); },
         "good answer, block 0: setpoint 0.01 %, stopped; nothing asked"},
        {"too long",
         [&](LineScript& s) {
             s.Send(0, LineScript::Read(1, 0));
             // The 25-byte answer plus 3 extra bytes gives 28, and the flipped CRC leaves no valid
             // block answer at the front.
             s.Deliver(120, Concat(WithCrcFlipped(answer), {1, 2, 3}));
         },
         "too long: 28 bytes, no block answer in front"},
        {"not a block answer",
         [&](LineScript& s) {
             // Keeps the answer without its CRC, changes the function byte to 04 and reseals it.
             // The frame is valid but is not a read answer.
             Bytes body(answer.begin(), answer.begin() + 23);
             body[1] = 0x04;
             s.Send(0, LineScript::Read(1, 0));
             s.Deliver(120, LineScript::Sealed(body));
         },
         "not a block answer: function 04, byte count 14"},
        {"echo differing",
         [&](LineScript& s) {
             s.Send(0, LineScript::Write(3, 1));
             // A block answer delivered while a write is pending is taken as its echo and reported
             // as differing.
             s.state.WritePending = 1;
             s.Deliver(60, answer);
         },
         "taken as the echo; differs from the write: run/stop: stop (register 3 = 1)"},
        {"echo of a command never sent",
         [&](LineScript& s) {
             s.state.WritePending = 1;
             s.Deliver(60, LineScript::Write(3, 1));
         },
         "taken as the echo of a command that was not sent"},
        {"exception to a write",
         [&](LineScript& s) {
             s.Send(0, LineScript::Write(3, 7));
             s.state.WritePending = 1;
             s.Deliver(60, LineScript::Sealed({0x01, 0x86, 0x03}));
         },
         "exception 03 illegal data value (function 06); ends the command"},
        {"command never sent", [&](LineScript& s) { s.record.CommandGivenUp(LineScript::At(2)); },
         "command given up: it was never sent"},
    };
    for (const Case& c : cases) {
        LineScript script;
        c.script(script);
        EXPECT_EQ(LineText::Meaning(script.Last()).toStdString(), c.meaning) << c.what;
    }
}

// Code 0x07 is not among the named codes and must fall back to "unknown".
TEST(LineText, ExceptionNames) {
    const std::pair<std::uint8_t, const char*> names[] = {
        {0x01, "illegal function"},
        {0x02, "illegal data address"},
        {0x03, "illegal data value"},
        {0x04, "server device failure"},
        {0x05, "acknowledge"},
        {0x06, "server device busy"},
        {0x08, "memory parity error"},
        {0x0A, "gateway path unavailable"},
        {0x0B, "gateway target failed to respond"},
        {0x07, "unknown"},
    };
    for (const auto& [code, name] : names) {
        EXPECT_EQ(LineText::ExceptionName(code).toStdString(), name) << int(code);
    }
}

// Of 300 delivered bytes the entry keeps 255. The hex shows those and then gives the full count.
TEST(LineText, BytesBeyondTheKeptOnesAreCounted) {
    LineScript script;
    script.Deliver(0, Bytes(300, 0xAA));
    const QString hex = LineText::Hex(script.Last());
    EXPECT_TRUE(hex.startsWith("AA AA "));
    EXPECT_EQ(hex.count("AA"), 255);
    EXPECT_TRUE(hex.endsWith(" ... (300 bytes in all)")) << hex.toStdString();
}

// In "good, then silent", the read at 0 goes unanswered, so the tick at 1000 records a failure. At
// 13000 that failure is 12 s old and the answer at 12600 is 0.4 s old. In "exception long ago",
// 185000 ms shows as 3 min. In "CRC mismatch", 9940 ms shows as 9.9 s.
TEST(LineText, LinkSummary) {
    struct Case {
        const char* what;
        std::function<void(LineScript&)> script;
        int nowMs;
        const char* summary;
    };
    const Case cases[] = {
        {"nothing yet", [](LineScript&) {}, 5000, "no good answer yet; no failure"},
        {"good, then silent",
         [](LineScript& s) {
             s.Send(0, LineScript::Read(1, 0));
             s.Tick(1000);
             s.Send(1000, LineScript::Read(1, 0));
             s.Deliver(12600, LineScript::Answer());
         },
         13000, "last good answer 0.4 s ago; last failure: no answer, 12 s ago"},
        {"exception long ago",
         [](LineScript& s) {
             s.Deliver(0, LineScript::Sealed({0x01, 0x83, 0x04}));
         },
         185000, "no good answer yet; last failure: exception 04, 3 min ago"},
        {"CRC mismatch", [](LineScript& s) { s.Deliver(0, WithCrcFlipped(LineScript::Answer())); },
         9940, "no good answer yet; last failure: CRC mismatch, 9.9 s ago"},
    };
    for (const Case& c : cases) {
        LineScript script;
        c.script(script);
        EXPECT_EQ(LineText::LinkSummary(script.record, LineScript::At(c.nowMs)).toStdString(),
                  c.summary)
            << c.what;
    }
}

// A stored answer reads as the values it carried, scaled, with units and alarm names; a
// write as the quantity and value it asks for.
TEST(LineText, AnswersAndWritesSpeakInTheControllersQuantities) {
    struct Case {
        const char* what;
        std::uint8_t phase;
        Registers10 registers;
        const char* meaning;
    };
    // Each case reads start register phase*10 and answers 117 ms later. The expectations show the
    // scaling: 8333 reads as 83.33 %, 456 as 45.6 %, 3800 as 380.0 V and 2301 as 230.1 V. Only the
    // lowest bit of the fourth block 0 register decides running, so 0xFFFE reads as stopped. Alarm
    // bits 0 and 2 (0x0005) name PWER and S, and 0xFFFF lists only the nine names for bits 0 to 8.
    const Case answers[] = {
        {"block 0, running",
         0,
         {8333, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         "good answer, block 0, 117 ms: setpoint 83.33 %, running"},
        {"block 0, stopped, other bits of the run state ignored",
         0,
         {0, 0, 0, 0xFFFE, 0, 0, 0, 0, 0, 0},
         "good answer, block 0, 117 ms: setpoint 0.00 %, stopped"},
        {"block 1, two alarms",
         1,
         {456, 120, 55, 0x0005, 0, 3800, 0, 0, 0, 0},
         "good answer, block 1, 117 ms: input 45.6 %, output 12.0 %, temperature 55 °C, "
         "alarms PWER S, gauge top 380.0 V"},
        {"block 1, every alarm, bits above 8 ignored",
         1,
         {0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0},
         "good answer, block 1, 117 ms: input 0.0 %, output 0.0 %, temperature 0 °C, alarms "
         "PWER R S T TEMP MAX TEMP LOA CUUR MAX CUUR PLO CUUR SHO, gauge top 0.0 V"},
        {"block 1, no alarm",
         1,
         {1000, 1000, 65535, 0, 0, 0, 0, 0, 0, 0},
         "good answer, block 1, 117 ms: input 100.0 %, output 100.0 %, temperature 65535 °C, "
         "no alarms, gauge top 0.0 V"},
        {"block 2",
         2,
         {125, 126, 127, 2301, 0, 0, 0, 0, 0, 0},
         "good answer, block 2, 117 ms: current R 12.5 A, current S 12.6 A, current T 12.7 A, "
         "voltage 230.1 V"},
    };
    for (const Case& c : answers) {
        LineScript script;
        script.state.PollPhase = c.phase;
        script.Send(0, LineScript::Read(1, static_cast<std::uint8_t>(c.phase * 10)));
        script.Deliver(117, BlockResponse(c.registers));
        EXPECT_EQ(LineText::Meaning(script.Last()).toStdString(), c.meaning) << c.what;
    }

    // Register 0 is shown as a setpoint scaled by 100. For register 3, the values 0 and 1 are
    // named and others are shown raw. Any other register is shown as a plain register and value.
    const struct {
        std::uint8_t reg;
        std::uint16_t value;
        const char* meaning;
    } writes[] = {
        {0, 8333, "write setpoint 83.33 % (register 0 = 8333) at address 1"},
        {3, 1, "write run/stop: stop (register 3 = 1) at address 1"},
        {3, 0, "write run/stop: run (register 3 = 0) at address 1"},
        {3, 7, "write run/stop: 7 (register 3 = 7) at address 1"},
        {5, 9, "write register 5 = 9 at address 1"},
    };
    for (const auto& w : writes) {
        LineScript script;
        script.Send(0, LineScript::Write(w.reg, w.value));
        EXPECT_EQ(LineText::Meaning(script.Last()).toStdString(), w.meaning) << int(w.reg);
    }
}
