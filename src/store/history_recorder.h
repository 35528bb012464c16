#pragma once

// The panel's answers and line changes into the history store. One more listener of
// the panel: on the GUI thread it stamps each with wall time and hands a copy to the
// writer, nothing more.

#include <optional>
#include <string>

#include "history_writer.h"
#include "panel_clock.h"
#include "panel_events.h"

class HistoryRecorder : public PanelListener {
public:
    HistoryRecorder(HistoryWriter& writer, const PanelClock& clock);

    // The line the next answers come from: the port's name and the slave address.
    void SetLine(const HistoryLine& line);

    void Answer(const BlockAnswer& answer) override;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;

private:
    HistoryWriter& writer_;
    const PanelClock& clock_;
    std::optional<HistoryLine> line_;
};
