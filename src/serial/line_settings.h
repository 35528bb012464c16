// What the line is set up from, as plain values: the platform's port takes these and
// needs nothing of TComm or Qt's object model. TComm's design properties are the same
// choices under their design names.
#pragma once

#include <cstdint>

struct LineSettings {
    enum class ByteSize { _5, _6, _7, _8 };
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { _1, _1_5, _2 };
    enum class DtrControl { DtrEnable, DtrDisable, DtrHandshake };
    enum class RtsControl { RtsEnable, RtsDisable, RtsHandshake, RtsTransmissionAvailable };

    std::uint32_t baudRate = 19200;
    ByteSize byteSize = ByteSize::_8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::_1;
    bool parityCheck = false;
    bool outxCtsFlow = false;
    bool outxDsrFlow = false;
    DtrControl dtrControl = DtrControl::DtrEnable;
    bool dsrSensitivity = false;
    bool txContinueOnXoff = true;
    bool outxXonXoffFlow = false;
    bool inxXonXoffFlow = false;
    bool replaceWhenParityError = false;
    bool ignoreNullChar = false;
    RtsControl rtsControl = RtsControl::RtsDisable;
    std::uint16_t xonLimit = 500;
    std::uint16_t xoffLimit = 500;
    char xonChar = 17;
    char xoffChar = 19;
    char replacedChar = 0;
};

// The line errors a read reports, as bits, with the values the Windows comm API gives them.
struct LineErrors {
    enum Bit : int {
        RxOver = 0x0001,
        Overrun = 0x0002,
        RxParity = 0x0004,
        Frame = 0x0008,
        Break = 0x0010
    };
};
