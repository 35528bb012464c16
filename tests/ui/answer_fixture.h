#pragma once

// A window that hears good block answers through its own receive handler, as from the
// controller: the decoder stores them and every listener (quality, trends) takes note.
#include <QApplication>
#include <algorithm>
#include <array>
#include <chrono>

#include "block_response.h"
#include "window_fixture.h"

class AnswerTest : public WindowTest {
protected:
    // Values on every instrument, alarms and the run bit among them, so that no part of
    // the window shows only its start state.
    static constexpr std::array<Registers10, kBlockCount> kBlocks{{
        {4321, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {456, 789, 55, 0x0115, 0, 3800, 0, 0, 0, 0},
        {123, 124, 125, 2301, 0, 0, 0, 0, 0, 0},
    }};

    void Answer(std::uint8_t block, const Registers10& registers) {
        state.PollPhase = block;
        const std::vector<std::uint8_t> bytes = BlockResponse(registers);
        form->Comm1ReceiveData(&form->Comm1, bytes.data(), static_cast<quint16>(bytes.size()));
    }
    void AnswerAll() {
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            Answer(block, kBlocks.at(block));
        }
    }
    // A good answer heard at a time of the test's choosing, as the decoder hands it on.
    void AnswerAt(std::uint8_t block, PanelTime time) {
        const Registers10& registers = kBlocks.at(block);
        std::copy(registers.begin(), registers.end(),
                  image.Registers.begin() + FirstRegisterOf(block));
        form->listeners().Answer({block, time, registers});
    }
    PanelTime Ago(int ms) { return form->clock().Now() - std::chrono::milliseconds(ms); }

    // The window as it is on screen after a refresh tick. Focus is taken away so that no
    // blinking text cursor makes two grabs differ.
    QImage Grab() {
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        QApplication::processEvents();
        return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};
