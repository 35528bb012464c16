/*
 * Checks the simulator's two text parsers against tables of inputs: ParseCommand for lines typed
 * on its standard input, and ParseOptions for its command-line arguments. Each table row holds an
 * input and what should come of it. A blank command line yields nothing, and a rejected command
 * yields a BadCommand whose message must quote the line. A rejected option set yields a non-empty
 * error string in place of an Options value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "commands.h"
#include "options.h"

namespace {

using namespace m7sim;

// One row of the command table: the raw line and the Command it should parse to, or nothing when
// the line is blank.
struct CommandCase {
    const char* line;
    std::optional<Command> expected; // BadCommand{} stands for any error
};

// gtest calls this to name a failing parameter, so a failure shows the quoted input line instead
// of raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class SimCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(SimCommands, Parse) {
    const CommandCase& c = GetParam();
    const std::optional<Command> parsed = ParseCommand(c.line);
    // Both must agree on whether there is a result at all; the ASSERT stops here, so the
    // dereferences of c.expected below only run when a value is expected.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.line;
    if (!parsed) {
        return;
    }
    // Any BadCommand matches a BadCommand row whatever its text, but that text must contain the
    // whole input: for "unplug 2s" the message has to include "unplug 2s".
    if (const auto* bad = std::get_if<BadCommand>(&*parsed)) {
        EXPECT_TRUE(std::holds_alternative<BadCommand>(*c.expected)) << bad->message;
        EXPECT_NE(bad->message.find(c.line), std::string::npos) << bad->message;
    } else {
        // Whole-value comparison through Command's operator==, so the variant alternative and its
        // fields must both match.
        EXPECT_EQ(*parsed, *c.expected) << c.line;
    }
}

// The table shows that surrounding spaces, tabs and a trailing carriage return are ignored,
// keywords are case-sensitive ("FAULT none" fails), extra words are refused, unplug takes 0 to
// 3600 seconds including fractions, alarms takes decimal or 0x/0X hex up to 0x1FF (300 passes,
// 0x200 fails), and set takes a register up to 29 (0x1d) with a value up to 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Table, SimCommands,
    testing::Values(
        CommandCase{"", std::nullopt}, CommandCase{"  \t", std::nullopt},
        CommandCase{"fault split", SetFault{Fault::Split}},
        CommandCase{" fault   bad-crc ", SetFault{Fault::BadCrc}},
        CommandCase{"fault none\r", SetFault{Fault::None}},
        CommandCase{"vanish", SetFault{Fault::Vanish}}, CommandCase{"unplug 3", Unplug{3}},
        CommandCase{"unplug 0.25", Unplug{0.25}}, CommandCase{"unplug 0", Unplug{0}},
        CommandCase{"unplug 3600", Unplug{3600}}, CommandCase{"unplug", BadCommand{}},
        CommandCase{"unplug -1", BadCommand{}}, CommandCase{"unplug 3601", BadCommand{}},
        CommandCase{"unplug nan", BadCommand{}}, CommandCase{"unplug 2s", BadCommand{}},
        CommandCase{"unplug 2 3", BadCommand{}}, CommandCase{"alarms 0x101", SetAlarms{0x101}},
        CommandCase{"alarms 0X1ff", SetAlarms{0x1FF}}, CommandCase{"alarms 300", SetAlarms{300}},
        CommandCase{"alarms 0", SetAlarms{0}}, CommandCase{"set 12 90", PinRegister{12, 90}},
        CommandCase{"set 0x1d 0xFFFF", PinRegister{29, 0xFFFF}},
        CommandCase{"unset 12", UnpinRegister{12}}, CommandCase{"show", ShowRegisters{}},
        CommandCase{"quit", Quit{}}, CommandCase{"alarms 0x200", BadCommand{}},
        CommandCase{"alarms -1", BadCommand{}}, CommandCase{"alarms", BadCommand{}},
        CommandCase{"alarms 0x", BadCommand{}}, CommandCase{"alarms 12z", BadCommand{}},
        CommandCase{"set 30 1", BadCommand{}}, CommandCase{"set 12 65536", BadCommand{}},
        CommandCase{"set 12", BadCommand{}}, CommandCase{"unset", BadCommand{}},
        CommandCase{"fault", BadCommand{}}, CommandCase{"fault wobble", BadCommand{}},
        CommandCase{"fault slow now", BadCommand{}}, CommandCase{"quit now", BadCommand{}},
        CommandCase{"jump", BadCommand{}}, CommandCase{"FAULT none", BadCommand{}}));

// One row of the option table: the arguments without the program name, and the Options they should
// yield.
struct OptionCase {
    std::vector<std::string_view> args;
    std::optional<Options> expected; // nothing: an error
};

// Starts from default Options and applies only the given change, so each row lists just the fields
// that differ from the defaults.
Options With(const std::function<void(Options&)>& change) {
    Options options;
    change(options);
    return options;
}

// Prints the arguments separated by spaces, so a failing row reads like its command line.
void PrintTo(const OptionCase& c, std::ostream* out) {
    for (const auto arg : c.args) {
        *out << arg << ' ';
    }
}

class SimOptions : public testing::TestWithParam<OptionCase> {};

// ParseOptions returns either Options or an error string; the row decides which one is expected.
TEST_P(SimOptions, Parse) {
    const OptionCase& c = GetParam();
    const auto parsed = ParseOptions(c.args);
    const auto* options = std::get_if<Options>(&parsed);
    ASSERT_EQ(options != nullptr, c.expected.has_value());
    if (options == nullptr) {
        // A refusal must carry a message; an empty one fails here.
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
        return;
    }
    // Only these seven fields are compared; any other member of Options is not checked by this
    // table.
    EXPECT_EQ(options->address, c.expected->address);
    EXPECT_EQ(options->baud, c.expected->baud);
    EXPECT_EQ(options->fault, c.expected->fault);
    EXPECT_EQ(options->link, c.expected->link);
    EXPECT_EQ(options->log, c.expected->log);
    EXPECT_EQ(options->help, c.expected->help);
    EXPECT_EQ(options->latencyTimer, c.expected->latencyTimer);
}

// "--latency-timer 0" gives plain defaults, so 0 is the default and accepted; 255 is the top and
// 256 fails. Addresses run from 1 to 247, baud must be a positive number, an empty --link is
// refused, and so is a bare word such as "7".
INSTANTIATE_TEST_SUITE_P(
    Table, SimOptions,
    testing::Values(
        OptionCase{{}, Options{}},
        OptionCase{{"--address", "7", "--baud", "38400"}, With([](Options& o) {
                       o.address = 7;
                       o.baud = 38400;
                   })},
        OptionCase{{"--address", "247"}, With([](Options& o) { o.address = 247; })},
        OptionCase{{"--fault", "slow", "--log"}, With([](Options& o) {
                       o.fault = Fault::Slow;
                       o.log = true;
                   })},
        OptionCase{{"--link", "/tmp/ttyM7"}, With([](Options& o) { o.link = "/tmp/ttyM7"; })},
        OptionCase{{"--help"}, With([](Options& o) { o.help = true; })},
        OptionCase{{"--latency-timer", "16"}, With([](Options& o) { o.latencyTimer = 16; })},
        OptionCase{{"--latency-timer", "255"}, With([](Options& o) { o.latencyTimer = 255; })},
        OptionCase{{"--latency-timer", "0"}, Options{}},
        OptionCase{{"--latency-timer", "256"}, std::nullopt},
        OptionCase{{"--latency-timer"}, std::nullopt}, OptionCase{{"--address", "0"}, std::nullopt},
        OptionCase{{"--address", "248"}, std::nullopt}, OptionCase{{"--address"}, std::nullopt},
        OptionCase{{"--baud", "fast"}, std::nullopt}, OptionCase{{"--baud", "0"}, std::nullopt},
        OptionCase{{"--fault", "wobble"}, std::nullopt}, OptionCase{{"--link", ""}, std::nullopt},
        OptionCase{{"--verbose"}, std::nullopt}, OptionCase{{"7"}, std::nullopt}));

} // namespace
