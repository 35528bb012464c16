// The panel's serial component: line settings as properties, a queued writer and a reader
// that cuts reads by line silence, each on an I/O thread of its own.
#pragma once

#include "comms_error.h"
#include "io_bell.h"
#include "line_settings.h"

#include <QObject>
#include <QString>
#include <memory>

// Declared only; unique_ptr of an incomplete type is why ~TComm is defined in the source file,
// where LineSession is complete.
struct IoEvent;
class LineSession;

// OpenPort builds a LineSession from the stored settings and hands it a callback that rings bell_.
// The queued connection made in the constructor turns each ring into one takeIoEvent on this
// object's thread, which takes one event and emits the matching signal. The port counts as open
// exactly while io_ holds a session.
class TComm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CommName READ commName WRITE setCommName)
    Q_PROPERTY(quint32 BaudRate READ baudRate WRITE setBaudRate)
    Q_PROPERTY(TByteSize ByteSize READ byteSize WRITE setByteSize)
    Q_PROPERTY(TParity Parity READ parity WRITE setParity)
    Q_PROPERTY(TStopBits StopBits READ stopBits WRITE setStopBits)
    Q_PROPERTY(bool ParityCheck READ parityCheck WRITE setParityCheck)
    Q_PROPERTY(bool Outx_CtsFlow READ outx_CtsFlow WRITE setOutx_CtsFlow)
    Q_PROPERTY(bool Outx_DsrFlow READ outx_DsrFlow WRITE setOutx_DsrFlow)
    Q_PROPERTY(TDtrControl DtrControl READ dtrControl WRITE setDtrControl)
    Q_PROPERTY(bool DsrSensitivity READ dsrSensitivity WRITE setDsrSensitivity)
    Q_PROPERTY(bool TxContinueOnXoff READ txContinueOnXoff WRITE setTxContinueOnXoff)
    Q_PROPERTY(bool Outx_XonXoffFlow READ outx_XonXoffFlow WRITE setOutx_XonXoffFlow)
    Q_PROPERTY(bool Inx_XonXoffFlow READ inx_XonXoffFlow WRITE setInx_XonXoffFlow)
    Q_PROPERTY(
        bool ReplaceWhenParityError READ replaceWhenParityError WRITE setReplaceWhenParityError)
    Q_PROPERTY(bool IgnoreNullChar READ ignoreNullChar WRITE setIgnoreNullChar)
    Q_PROPERTY(TRtsControl RtsControl READ rtsControl WRITE setRtsControl)
    Q_PROPERTY(quint16 XonLimit READ xonLimit WRITE setXonLimit)
    Q_PROPERTY(quint16 XoffLimit READ xoffLimit WRITE setXoffLimit)
    Q_PROPERTY(char XonChar READ xonChar WRITE setXonChar)
    Q_PROPERTY(char XoffChar READ xoffChar WRITE setXoffChar)
    Q_PROPERTY(char ReplacedChar READ replacedChar WRITE setReplacedChar)
    Q_PROPERTY(quint32 ReadIntervalTimeout READ readIntervalTimeout WRITE setReadIntervalTimeout)
    Q_PROPERTY(quint32 ReadTotalTimeoutMultiplier READ readTotalTimeoutMultiplier WRITE
                   setReadTotalTimeoutMultiplier)
    Q_PROPERTY(quint32 ReadTotalTimeoutConstant READ readTotalTimeoutConstant WRITE
                   setReadTotalTimeoutConstant)
    Q_PROPERTY(quint32 WriteTotalTimeoutMultiplier READ writeTotalTimeoutMultiplier WRITE
                   setWriteTotalTimeoutMultiplier)
    Q_PROPERTY(quint32 WriteTotalTimeoutConstant READ writeTotalTimeoutConstant WRITE
                   setWriteTotalTimeoutConstant)

public:
    // The line's choices under their design names, each in the order of LineSettings' own.
    enum class TByteSize { _5, _6, _7, _8 };
    Q_ENUM(TByteSize)
    enum class TParity { None, Odd, Even, Mark, Space };
    Q_ENUM(TParity)
    enum class TStopBits { _1, _1_5, _2 };
    Q_ENUM(TStopBits)
    enum class TDtrControl { DtrEnable, DtrDisable, DtrHandshake };
    Q_ENUM(TDtrControl)
    enum class TRtsControl { RtsEnable, RtsDisable, RtsHandshake, RtsTransmissionAvailable };
    Q_ENUM(TRtsControl)

    // Bits of OnReceiveError's Errors, with the values the Windows comm API gives them.
    enum LineError {
        // The values may be OR'ed together in one Errors argument.
        RxOver = LineErrors::RxOver,
        Overrun = LineErrors::Overrun,
        RxParity = LineErrors::RxParity,
        Frame = LineErrors::Frame,
        Break = LineErrors::Break
    };

    // Only ReadIntervalTimeout drives the reader; a zero total time-out means none, and the
    // reader and writer here run without total time-outs whatever the other four say.
    struct Timeouts {
        // Handed to the session at opening and on every change.
        quint32 readInterval = 100;
        quint32 readTotalMultiplier = 0;
        quint32 readTotalConstant = 0;
        quint32 writeTotalMultiplier = 0;
        quint32 writeTotalConstant = 0;
    };

    // The ring is emitted from the session's callback; the queued connection makes takeIoEvent run
    // in this object's event loop, not in the caller's thread.
    explicit TComm(QObject* parent = nullptr);
    // Closes first, so the session is gone before any member it was given is destroyed.
    ~TComm() override;

    // Throws ECommsError with AlreadyOpen when a session exists. If constructing the session
    // throws, io_ stays null and the port stays closed.
    void OpenPort();
    void ClosePort();
    // False when closed, for a null pointer or for zero length; otherwise whatever the session's
    // write returns. quint16 caps one call at 65535 bytes.
    bool QueueWrite(const quint8* bytes, quint16 length);
    bool isOpen() const { return io_ != nullptr; }

    QString commName() const { return commName_; }
    // Read only by OpenPort, so a new name takes effect at the next opening.
    void setCommName(const QString& name) { commName_ = name; }
    quint32 baudRate() const { return line_.baudRate; }
    // Setting the current rate again returns without sending anything; a new rate sends all of
    // line_, which is how the stored-only properties reach an open line.
    void setBaudRate(quint32 rate);

    // The remaining line properties are stored only; they reach the line with the next
    // opening or the next change of BaudRate to a different value.
    TByteSize byteSize() const { return static_cast<TByteSize>(line_.byteSize); }
    // These casts rely on both enums carrying equal values, which tcomm.cpp checks with
    // static_assert.
    void setByteSize(TByteSize v) { line_.byteSize = static_cast<LineSettings::ByteSize>(v); }
    TParity parity() const { return static_cast<TParity>(line_.parity); }
    void setParity(TParity v) { line_.parity = static_cast<LineSettings::Parity>(v); }
    TStopBits stopBits() const { return static_cast<TStopBits>(line_.stopBits); }
    void setStopBits(TStopBits v) { line_.stopBits = static_cast<LineSettings::StopBits>(v); }
    bool parityCheck() const { return line_.parityCheck; }
    void setParityCheck(bool v) { line_.parityCheck = v; }
    bool outx_CtsFlow() const { return line_.outxCtsFlow; }
    void setOutx_CtsFlow(bool v) { line_.outxCtsFlow = v; }
    bool outx_DsrFlow() const { return line_.outxDsrFlow; }
    void setOutx_DsrFlow(bool v) { line_.outxDsrFlow = v; }
    TDtrControl dtrControl() const { return static_cast<TDtrControl>(line_.dtrControl); }
    void setDtrControl(TDtrControl v) {
        line_.dtrControl = static_cast<LineSettings::DtrControl>(v);
    }
    bool dsrSensitivity() const { return line_.dsrSensitivity; }
    void setDsrSensitivity(bool v) { line_.dsrSensitivity = v; }
    bool txContinueOnXoff() const { return line_.txContinueOnXoff; }
    void setTxContinueOnXoff(bool v) { line_.txContinueOnXoff = v; }
    bool outx_XonXoffFlow() const { return line_.outxXonXoffFlow; }
    void setOutx_XonXoffFlow(bool v) { line_.outxXonXoffFlow = v; }
    bool inx_XonXoffFlow() const { return line_.inxXonXoffFlow; }
    void setInx_XonXoffFlow(bool v) { line_.inxXonXoffFlow = v; }
    bool replaceWhenParityError() const { return line_.replaceWhenParityError; }
    void setReplaceWhenParityError(bool v) { line_.replaceWhenParityError = v; }
    bool ignoreNullChar() const { return line_.ignoreNullChar; }
    void setIgnoreNullChar(bool v) { line_.ignoreNullChar = v; }
    TRtsControl rtsControl() const { return static_cast<TRtsControl>(line_.rtsControl); }
    void setRtsControl(TRtsControl v) {
        line_.rtsControl = static_cast<LineSettings::RtsControl>(v);
    }
    quint16 xonLimit() const { return line_.xonLimit; }
    void setXonLimit(quint16 v) { line_.xonLimit = v; }
    quint16 xoffLimit() const { return line_.xoffLimit; }
    void setXoffLimit(quint16 v) { line_.xoffLimit = v; }
    char xonChar() const { return line_.xonChar; }
    void setXonChar(char v) { line_.xonChar = v; }
    char xoffChar() const { return line_.xoffChar; }
    void setXoffChar(char v) { line_.xoffChar = v; }
    char replacedChar() const { return line_.replacedChar; }
    void setReplacedChar(char v) { line_.replacedChar = v; }

    // A time-out changed on an open port takes effect at once.
    quint32 readIntervalTimeout() const { return timeouts_.readInterval; }
    // Stored even when closed and used by the next OpenPort; unlike BaudRate, an equal value is
    // still forwarded.
    void setReadIntervalTimeout(quint32 ms);
    quint32 readTotalTimeoutMultiplier() const { return timeouts_.readTotalMultiplier; }
    void setReadTotalTimeoutMultiplier(quint32 v) { timeouts_.readTotalMultiplier = v; }
    quint32 readTotalTimeoutConstant() const { return timeouts_.readTotalConstant; }
    void setReadTotalTimeoutConstant(quint32 v) { timeouts_.readTotalConstant = v; }
    quint32 writeTotalTimeoutMultiplier() const { return timeouts_.writeTotalMultiplier; }
    void setWriteTotalTimeoutMultiplier(quint32 v) { timeouts_.writeTotalMultiplier = v; }
    quint32 writeTotalTimeoutConstant() const { return timeouts_.writeTotalConstant; }
    void setWriteTotalTimeoutConstant(quint32 v) { timeouts_.writeTotalConstant = v; }

signals:
    // Buffer points into an event local to takeIoEvent and is gone once the emission returns; a
    // receiver must copy what it keeps.
    void OnReceiveData(TComm* Sender, const quint8* Buffer, quint16 BufferLength);
    // Emitted after the session has been dropped, so isOpen is false in its slots and OpenPort may
    // be called from them.
    void OnRequestHangup(TComm* Sender);
    // Only delivered when a receiver was connected at opening or connected while open.
    void OnReceiveError(TComm* Sender, int Errors);
    void OnSendDataEmpty(TComm* Sender);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    // Takes at most one event per ring and does nothing when closed.
    void takeIoEvent();
    void reportOnlyWhatIsListenedTo();
    void dispatch(const IoEvent& event);
    // Moving io_ out first makes isOpen false before the session's destructor runs.
    void stopIo();

    QString commName_ = QStringLiteral("COM4");
    LineSettings line_;
    Timeouts timeouts_;
    // Declared before io_, so it is destroyed after it; the session's callback holds a pointer to
    // bell_.
    IoBell bell_;
    std::unique_ptr<LineSession> io_;
};
