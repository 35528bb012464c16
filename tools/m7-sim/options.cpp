/*
 * Turns the command-line arguments into an Options value. ParseOptions walks the list once. --log
 * and --help set flags. Each option that takes a value consumes the argument after it, and
 * ApplyValue range-checks that argument into the Options. The first problem ends the parse with
 * its error text, and a later repeat of an option overrides the earlier one. Usage builds the help
 * text from the fault names and the command help.
 */
#include "options.h"

#include "commands.h"

namespace m7sim {

namespace {

constexpr int kMaxAddress = 247; // the highest unit address Modbus allows a slave
constexpr int kMinBaud = 300;
constexpr int kMaxBaud = 921600;
constexpr int kMaxLatencyTimer = 255; // the most an FTDI adapter's timer can be set to

// Values are compared as unsigned long because ParseNumber has no sign; every low passed here is
// non-negative, so its cast keeps its value. On failure out is untouched.
bool ParseInRange(std::string_view text, int low, int high, int& out) {
    const auto number = ParseNumber(text);
    if (!number || *number < static_cast<unsigned long>(low) ||
        *number > static_cast<unsigned long>(high)) {
        return false;
    }
    out = static_cast<int>(*number);
    return true;
}

// Takes the value of the option `name`; an error text when it is missing or bad.
std::string ApplyValue(std::string_view name, std::string_view value, Options& options) {
    if (name == "--address") {
        return ParseInRange(value, 1, kMaxAddress, options.address) ? ""
                                                                    : "--address takes 1 to 247";
    }
    if (name == "--baud") {
        return ParseInRange(value, kMinBaud, kMaxBaud, options.baud) ? ""
                                                                     : "--baud takes 300 to 921600";
    }
    if (name == "--fault") {
        const auto fault = ParseFault(value);
        // With a bad name the fault keeps its earlier value; only the returned text reports the
        // failure.
        options.fault = fault.value_or(options.fault);
        return fault ? "" : "--fault takes one of: " + std::string(FaultNames());
    }
    if (name == "--latency-timer") {
        return ParseInRange(value, 0, kMaxLatencyTimer, options.latencyTimer)
                   ? ""
                   : "--latency-timer takes 0 to 255";
    }
    // Only --link reaches this point, because ApplyValue is called only for names that TakesValue
    // accepts. An empty value is still stored before it is refused.
    options.link = value;
    return value.empty() ? "--link takes a path" : "";
}

bool TakesValue(std::string_view name) {
    return name == "--address" || name == "--baud" || name == "--fault" || name == "--link" ||
           name == "--latency-timer";
}

} // namespace

std::variant<Options, std::string> ParseOptions(std::span<const std::string_view> args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = args[i];
        if (name == "--log") {
            options.log = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (!TakesValue(name)) {
            return "unknown option " + std::string(name);
        } else if (i + 1 == args.size()) {
            return std::string(name) + " needs a value";
        } else if (auto error = ApplyValue(name, args[++i], options); !error.empty()) {
            return error;
        }
    }
    return options;
}

// The defaults in parentheses match the initial values in Options.
std::string Usage() {
    return "usage: m7-sim [--address N] [--baud B] [--fault NAME] [--latency-timer MS]\n"
           "              [--link PATH] [--log]\n"
           "A simulated M7 controller: a Modbus RTU slave on a new pseudo-terminal.\n"
           "Prints the terminal's path on stdout, then reads commands on stdin.\n"
           "  --address N   unit address, 1 to 247 (1)\n"
           "  --baud B      line rate the answers are paced at (19200)\n"
           "  --fault NAME  " +
           std::string(FaultNames()) +
           " (none)\n"
           "  --latency-timer MS\n"
           "                model a USB-serial adapter (FTDI and alike): bytes still arrive at\n"
           "                the line rate, but reach the terminal only when the adapter's\n"
           "                timer runs out (every MS ms, 1 to 255) or it holds 62 bytes;\n"
           "                0 hands each byte over as it arrives, as an on-board port (0)\n"
           "  --link PATH   also make PATH a symbolic link to the terminal\n"
           "  --log         print every frame in hexadecimal on stderr\n" +
           kCommandHelp + "\n";
}

} // namespace m7sim
