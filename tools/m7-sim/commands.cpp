/*
 * Turns one line of standard input into a Command. Words splits the line into words, ParseCommand
 * dispatches on the first one, and each verb's parser checks the word count and the ranges of its
 * arguments. Any failure becomes a BadCommand that quotes the whole line and adds a hint.
 * ParseNumber and ParseSeconds are shared: the option parser also uses ParseNumber.
 */
#include "commands.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "model.h"

namespace m7sim {

const char* const kCommandHelp = "commands: fault NAME | vanish | unplug SECONDS | alarms BITS | "
                                 "set REG VALUE | unset REG | show | quit";

namespace {

// Each pass skips blanks to the next word and ends that word at the next blank or at the end of
// the line. At the end of the line find_first_of gives npos, which min turns into size(). A
// trailing carriage return is a blank, so a line ending in one gives the same words as without it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    constexpr std::string_view kBlanks = " \t\r";
    for (auto start = line.find_first_not_of(kBlanks); start != std::string_view::npos;
         start = line.find_first_not_of(kBlanks, start)) {
        const auto end = std::min(line.find_first_of(kBlanks, start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

// The bound max is inclusive. Unparsable text and too-large numbers both give nothing, so callers
// report one message for both.
std::optional<std::uint16_t> ParseWord(std::string_view text, unsigned long max) {
    const auto number = ParseNumber(text);
    if (!number || *number > max) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*number);
}

Command Bad(std::string_view line, std::string_view why) {
    return BadCommand{"\"" + std::string(line) + "\": " + std::string(why)};
}

// A wrong word count falls into the same nullopt as an unknown name, so "fault" alone and "fault a
// b" both get the list of names.
Command ParseFaultCommand(const std::vector<std::string_view>& words, std::string_view line) {
    const auto fault = words.size() == 2 ? ParseFault(words[1]) : std::nullopt;
    if (!fault) {
        return Bad(line, "fault names are " + std::string(FaultNames()));
    }
    return SetFault{*fault};
}

Command ParseAlarms(const std::vector<std::string_view>& words, std::string_view line) {
    const auto bits = words.size() == 2 ? ParseWord(words[1], kAlarmMask) : std::nullopt;
    if (!bits) {
        return Bad(line, "alarm bits are 0 to 0x1FF");
    }
    return SetAlarms{*bits};
}

// Both arguments are parsed only when there are exactly three words. One bad argument fails the
// whole command, and nothing is changed.
Command ParseSet(const std::vector<std::string_view>& words, std::string_view line) {
    const auto reg = words.size() == 3 ? ParseWord(words[1], kRegisterCount - 1) : std::nullopt;
    const auto value = words.size() == 3 ? ParseWord(words[2], 0xFFFF) : std::nullopt;
    if (!reg || !value) {
        return Bad(line, "set takes a register 0 to 29 and a value 0 to 65535");
    }
    return PinRegister{*reg, *value};
}

Command ParseUnset(const std::vector<std::string_view>& words, std::string_view line) {
    const auto reg = words.size() == 2 ? ParseWord(words[1], kRegisterCount - 1) : std::nullopt;
    if (!reg) {
        return Bad(line, "unset takes a register 0 to 29");
    }
    return UnpinRegister{*reg};
}

// Long enough for any test by hand, short enough to be noticed when mistyped.
constexpr double kMaxUnplugSeconds = 3600;

// ParseSeconds already rejects negatives, so only the upper cap is added here.
Command ParseUnplug(const std::vector<std::string_view>& words, std::string_view line) {
    const auto seconds = words.size() == 2 ? ParseSeconds(words[1]) : std::nullopt;
    if (!seconds || *seconds > kMaxUnplugSeconds) {
        return Bad(line, "unplug takes the seconds until the device is back, 0 to 3600");
    }
    return Unplug{*seconds};
}

// The finished command is passed in so that vanish, show and quit share one word-count check;
// "show all" becomes a BadCommand.
Command ParseBare(const std::vector<std::string_view>& words, Command command,
                  std::string_view line) {
    return words.size() == 1 ? command : Bad(line, "takes no arguments");
}

} // namespace

// The prefix is stripped only when something follows it. A bare "0x" stays decimal, from_chars
// stops at the x, and the end check rejects it. An unsigned from_chars takes no sign and reports
// overflow, so "-1" and numbers too large give nothing. Example: "0x1F" gives 31.
std::optional<unsigned long> ParseNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The fixed format allows a fraction but no exponent, so in "1e3" parsing stops at the e and the
// end check fails. !(value >= 0) rejects negatives and also NaN, for which every comparison is
// false.
std::optional<double> ParseSeconds(std::string_view text) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !(value >= 0)) {
        return std::nullopt;
    }
    return value;
}

// Only a line of nothing but blanks gives no command. Verbs are matched case-sensitively, and
// "vanish" is shorthand for setting the Vanish fault.
std::optional<Command> ParseCommand(std::string_view line) {
    const auto words = Words(line);
    if (words.empty()) {
        return std::nullopt;
    }
    const std::string_view verb = words[0];
    if (verb == "fault") {
        return ParseFaultCommand(words, line);
    }
    if (verb == "alarms") {
        return ParseAlarms(words, line);
    }
    if (verb == "set") {
        return ParseSet(words, line);
    }
    if (verb == "unset") {
        return ParseUnset(words, line);
    }
    if (verb == "vanish") {
        return ParseBare(words, SetFault{Fault::Vanish}, line);
    }
    if (verb == "unplug") {
        return ParseUnplug(words, line);
    }
    if (verb == "show") {
        return ParseBare(words, ShowRegisters{}, line);
    }
    if (verb == "quit") {
        return ParseBare(words, Quit{}, line);
    }
    return Bad(line, "unknown command");
}

} // namespace m7sim
