#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "panel_clock.h"
#include "register_map.h"

// A good block answer as the decoder stored it: which block, when, and the block's ten
// registers as the controller sent them.
struct BlockAnswer {
    std::uint8_t block = 0;
    PanelTime time{};
    std::array<std::uint16_t, kBlockRegisterCount> registers{};

    // A register of this block, by its register number.
    std::uint16_t Register(std::uint8_t reg) const {
        return registers.at(reg - FirstRegisterOf(block));
    }
    double Value(const Quantity& quantity) const { return quantity.Scaled(Register(quantity.reg)); }
};

// Changes of the line that end or resume the flow of answers on purpose or by accident.
enum class LineChange : std::uint8_t {
    PortOpened,
    PortClosed,
    DeviceLost,
    PortReopened,
    PollingOn,
    PollingOff,
};

// How an operator's command (a write of one register) ended.
enum class CommandOutcome : std::uint8_t {
    EchoMatches, // the controller echoed the write byte for byte
    EchoDiffers, // what came back in its place was not the write
    Refused,     // the controller answered with an exception
    GivenUp,     // the write went out and nothing came back in time
    NotSent,     // the write never went out (communication off, broadcast address, port closed)
};

struct CommandEvent {
    PanelTime time{};
    std::uint8_t reg = 0;
    std::uint16_t value = 0;
    CommandOutcome outcome = CommandOutcome::EchoMatches;
    std::uint8_t code = 0; // Refused: the exception code
};

// One view of what the panel hears: each stored answer, each change of the line, each
// command's end and each poll tick, in the order they happen, on the GUI thread. A
// listener only takes note; what it needs to do at length it hands on.
class PanelListener {
public:
    virtual ~PanelListener() = default;
    virtual void Answer(const BlockAnswer& /*answer*/) {}
    // detail: the line settings for an opening ("/dev/ttyUSB0, 19200 baud, 8N1"), else empty.
    virtual void LineChanged(LineChange /*change*/, PanelTime /*time*/,
                             std::string_view /*detail*/) {}
    virtual void Command(const CommandEvent& /*command*/) {}
    // Once a poll tick (a second), whether or not the line is polled: for what depends on
    // time passing without an answer.
    virtual void Tick(PanelTime /*now*/) {}
};

// The one list the answers and line changes go to.
class PanelListeners {
public:
    void Add(PanelListener& listener);
    void Remove(PanelListener& listener);

    void Answer(const BlockAnswer& answer) const;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail = {}) const;
    void Command(const CommandEvent& command) const;
    void Tick(PanelTime now) const;

private:
    std::vector<PanelListener*> listeners_;
};
