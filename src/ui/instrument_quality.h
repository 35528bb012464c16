#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "block_quality.h"
#include "register_map.h"

namespace Ui {
class Form1;
}

// One register, or one bit of it, that an instrument of the designed window shows.
struct InstrumentSource {
    const Quantity* quantity;
    const NamedBit* bit = nullptr;
};

// An instrument of the designed window, the registers it shows and its stale look.
struct Instrument {
    QWidget* widget;
    std::vector<InstrumentSource> sources;
    std::function<void(bool)> setStale;
};

// Every instrument of the designed window that shows a register, with what it shows.
std::vector<Instrument> DesignedInstruments(const Ui::Form1& form);

// An instrument looks stale while the block of any register it shows is stale; good blocks
// and blocks that never answered leave it as designed. Each widget repaints only when its
// look changes.
void ShowStale(const std::vector<Instrument>& instruments, const BlockQuality& quality,
               PanelTime now);
