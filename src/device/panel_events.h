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

// One view of what the panel hears: each stored answer and each change of the line, in
// the order they happen, on the GUI thread. A listener only takes note; what it needs to
// do at length it hands on.
class PanelListener {
public:
    virtual ~PanelListener() = default;
    virtual void Answer(const BlockAnswer& /*answer*/) {}
    // detail: the line settings for an opening ("/dev/ttyUSB0, 19200 baud, 8N1"), else empty.
    virtual void LineChanged(LineChange /*change*/, PanelTime /*time*/,
                             std::string_view /*detail*/) {}
};

// The one list the answers and line changes go to.
class PanelListeners {
public:
    void Add(PanelListener& listener);
    void Remove(PanelListener& listener);

    void Answer(const BlockAnswer& answer) const;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail = {}) const;

private:
    std::vector<PanelListener*> listeners_;
};
