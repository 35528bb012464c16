// The termios a pseudo-terminal cannot show (it forces 8 data bits and no parity), and
// the driver counters a pseudo-terminal does not keep.
#include "line_health.h"
#include "line_termios.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Line = LineSettings;

// A termios full of cooked-mode flags, 7-bit parity and 9600 baud. Every flag the cases expect
// cleared is set here, so LineTermios must clear it actively rather than inherit a zero.
termios Cooked() {
    termios t{};
    t.c_iflag = ICRNL | ISTRIP | IXON | IGNPAR | BRKINT;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cflag = CS7 | PARENB | HUPCL;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return t;
}

} // namespace

// Each case changes one field of a default LineSettings and compares only the masked bits of one
// termios field. For example, "odd" masks PARENB|PARODD|CMSPAR and wants PARENB|PARODD, so CMSPAR
// must be off.
TEST(LineTermios, MapsEachSettingOntoTheFlagsItControls) {
    const struct {
        const char* name;
        std::function<void(Line&)> set;
        // A pointer to member that selects which termios flag word the case checks.
        tcflag_t termios::*field;
        tcflag_t mask;
        tcflag_t want;
    } cases[] = {
        {"defaults: 8 bits", [](Line&) {}, &termios::c_cflag, CSIZE, CS8},
        {"defaults: no parity", [](Line&) {}, &termios::c_cflag, PARENB | PARODD | CMSPAR, 0},
        {"defaults: one stop bit, no flow", [](Line&) {}, &termios::c_cflag, CSTOPB | CRTSCTS, 0},
        {"defaults: local line, receiver on", [](Line&) {}, &termios::c_cflag, CLOCAL | CREAD,
         CLOCAL | CREAD},
        {"defaults: no input processing", [](Line&) {}, &termios::c_iflag,
         IXON | IXOFF | INPCK | IGNPAR | ISTRIP | ICRNL | BRKINT, 0},
        {"defaults: raw output", [](Line&) {}, &termios::c_oflag, OPOST, 0},
        {"defaults: no line discipline", [](Line&) {}, &termios::c_lflag,
         ICANON | ECHO | ISIG | IEXTEN, 0},
        {"5 bits", [](Line& l) { l.byteSize = Line::ByteSize::_5; }, &termios::c_cflag, CSIZE, CS5},
        {"6 bits", [](Line& l) { l.byteSize = Line::ByteSize::_6; }, &termios::c_cflag, CSIZE, CS6},
        {"7 bits", [](Line& l) { l.byteSize = Line::ByteSize::_7; }, &termios::c_cflag, CSIZE, CS7},
        {"odd", [](Line& l) { l.parity = Line::Parity::Odd; }, &termios::c_cflag,
         PARENB | PARODD | CMSPAR, PARENB | PARODD},
        {"even", [](Line& l) { l.parity = Line::Parity::Even; }, &termios::c_cflag,
         PARENB | PARODD | CMSPAR, PARENB},
        {"mark", [](Line& l) { l.parity = Line::Parity::Mark; }, &termios::c_cflag,
         PARENB | PARODD | CMSPAR, PARENB | PARODD | CMSPAR},
        {"space", [](Line& l) { l.parity = Line::Parity::Space; }, &termios::c_cflag,
         PARENB | PARODD | CMSPAR, PARENB | CMSPAR},
        {"1.5 stop bits", [](Line& l) { l.stopBits = Line::StopBits::_1_5; }, &termios::c_cflag,
         CSTOPB, CSTOPB},
        {"2 stop bits", [](Line& l) { l.stopBits = Line::StopBits::_2; }, &termios::c_cflag, CSTOPB,
         CSTOPB},
        {"CTS flow", [](Line& l) { l.outxCtsFlow = true; }, &termios::c_cflag, CRTSCTS, CRTSCTS},
        {"RTS handshake", [](Line& l) { l.rtsControl = Line::RtsControl::RtsHandshake; },
         &termios::c_cflag, CRTSCTS, CRTSCTS},
        {"parity check", [](Line& l) { l.parityCheck = true; }, &termios::c_iflag, INPCK, INPCK},
        {"XON/XOFF out", [](Line& l) { l.outxXonXoffFlow = true; }, &termios::c_iflag, IXON | IXOFF,
         IXON},
        {"XON/XOFF in", [](Line& l) { l.inxXonXoffFlow = true; }, &termios::c_iflag, IXON | IXOFF,
         IXOFF},
    };
    for (const auto& c : cases) {
        Line line;
        c.set(line);
        const termios t = LineTermios(line, Cooked());
        // 1.5 and 2 stop bits both map onto CSTOPB, and both CTS flow and the RTS handshake set
        // CRTSCTS.
        EXPECT_EQ(t.*(c.field) & c.mask, c.want) << c.name;
    }
}

TEST(LineTermios, SetsFlowCharactersAndNonBlockingReads) {
    Line line;
    line.xonChar = 0x05;
    line.xoffChar = 0x06;
    termios cooked = Cooked();
    // VMIN 1 and VTIME 5 are planted so that the zeros expected below must come from LineTermios;
    // with both at zero, a read returns at once with whatever is waiting.
    cooked.c_cc[VMIN] = 1;
    cooked.c_cc[VTIME] = 5;
    const termios t = LineTermios(line, cooked);
    EXPECT_EQ(t.c_cc[VSTART], 0x05);
    EXPECT_EQ(t.c_cc[VSTOP], 0x06);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

// Rates without a B constant (0, 3, 3840, 14400) come back as B9600, which is Cooked's own rate,
// so an unnamed rate leaves both speeds as they were.
TEST(LineTermios, SetsNamedRatesAndLeavesOthersToTheDriver) {
    const struct {
        std::uint32_t baud;
        speed_t want;
    } cases[] = {
        {4800, B4800},     {9600, B9600}, {19200, B19200},     {38400, B38400},
        {115200, B115200}, {50, B50},     {4000000, B4000000}, {0, B9600},
        {3, B9600},        {3840, B9600}, {14400, B9600},
    };
    for (const auto& c : cases) {
        Line line;
        line.baudRate = c.baud;
        const termios t = LineTermios(line, Cooked());
        EXPECT_EQ(cfgetospeed(&t), c.want) << c.baud << " baud";
        EXPECT_EQ(cfgetispeed(&t), c.want) << c.baud << " baud";
    }
}

// Starts with every counter at 3, so any later value above 3 counts as growth. The cases order
// LineCounters as framing, overrun, parity, break, input buffer full.
TEST(LineErrorsBetween, ReportsEachCounterThatGrew) {
    const LineCounters before{3, 3, 3, 3, 3};
    const struct {
        const char* name;
        LineCounters after;
        int want;
    } cases[] = {
        {"none", {3, 3, 3, 3, 3}, 0},
        {"framing", {4, 3, 3, 3, 3}, LineErrors::Frame},
        {"overrun", {3, 5, 3, 3, 3}, LineErrors::Overrun},
        {"parity", {3, 3, 4, 3, 3}, LineErrors::RxParity},
        {"break", {3, 3, 3, 4, 3}, LineErrors::Break},
        {"input buffer full", {3, 3, 3, 3, 4}, LineErrors::RxOver},
        {"several", {4, 3, 4, 3, 3}, LineErrors::Frame | LineErrors::RxParity},
    };
    for (const auto& c : cases) {
        // Only which counters grew is reported, not by how much: overrun rising by 2 still gives a
        // single Overrun flag.
        EXPECT_EQ(LineErrorsBetween(before, c.after), c.want) << c.name;
    }
}
