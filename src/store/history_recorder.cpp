/*
 * Adapts panel callbacks into writer records, turning panel time into wall milliseconds through
 * PanelClock. SetLine forwards a line only when it differs from the last one, so the writer
 * receives a line only on a change.
 */
#include "history_recorder.h"

HistoryRecorder::HistoryRecorder(HistoryWriter& writer, const PanelClock& clock)
    : writer_(writer), clock_(clock) {}

void HistoryRecorder::SetLine(const HistoryLine& line) {
    if (line_ != line) {
        line_ = line;
        writer_.SetLine(line);
    }
}

void HistoryRecorder::Answer(const BlockAnswer& answer) {
    writer_.Record(HistoryAnswer{clock_.WallMs(answer.time), answer.block, answer.registers});
}

void HistoryRecorder::LineChanged(LineChange change, PanelTime time, std::string_view detail) {
    writer_.Record(HistoryEvent{clock_.WallMs(time), change, std::string(detail)});
}
