/*
 * Runs the operator panel's main window. The constructor wires the line record, journals and views
 * together and starts the timers; from then on Timer1 drives polling, Comm1 delivers answers into
 * line_, and the controls send write frames through Send. Every outgoing frame and every port
 * change is also reported to line_, which passes stored answers on to the listeners registered in
 * the constructor. Each of the two lamps, link and port, is a pair of pictures whose visibility
 * the handlers switch.
 */
#include "tform1.h"

#include <QThread>

#include "commands.h"
#include "decoder.h"
#include "frames.h"
#include "hex_text.h"
#include "instrument_tips.h"
#include "lamp_pictures.h"
#include "open_failure.h"
#include "poll_tick.h"
#include "text_conv.h"
#include "trends_window.h"

namespace {

const QString kOpenCaption = QString::fromUtf8("打开串口");
const QString kCloseCaption = QString::fromUtf8("关闭串口");
const QString kOpenFailedText = QString::fromUtf8("打开串口错误");

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// Each member passed in the initializer list (clock_, journal_, Comm1, Timer1) is declared before
// its user in the class, so it exists when it is used; keep that order if members move.
TForm1::TForm1(ProtocolState& state, RegisterImage& image, QWidget* parent)
    : QMainWindow(parent), Comm1(this), Timer1(this), Timer2(this), state_(state), image_(image),
      line_(state, image, clock_), events_(journal_, clock_), alarms_(journal_, clock_),
      reconnect_(Comm1, Timer1) {
    events_.PanelStarted();
    // The listeners are added before the timers start, so the first tick and the first answer
    // already reach them.
    listeners().Add(quality_);
    listeners().Add(trendSamples_);
    listeners().Add(events_);
    listeners().Add(alarms_);
    setupUi(this);
    ApplyDesignSettings();
    ConnectEvents();
    AddWindowsOnDemand();
    instruments_ = DesignedInstruments(*this);
    new InstrumentTips(instruments_, quality_, image_, clock_, this);
    Timer1.start();
    Timer2.start();
    // Runs after the timers start; it hides both lit pictures and shows the unlit link picture.
    FormCreate();
}

void TForm1::ApplyDesignSettings() {
    move(221, 101);
    // Image7 and Image9 are the unlit pictures of the link and port lamps, and Image14 and Image20
    // the lit ones; SetLinkLamp and SetPortLamp switch between them.
    for (QLabel* picture : {Image7, Image9}) {
        picture->setPixmap(UnlitLampPicture());
    }
    for (QLabel* picture : {Image14, Image20}) {
        picture->setPixmap(LitLampPicture());
    }
    UpDown1->setAssociate(iAnalogOutput2);

    // The line starts at 19200 baud, 8 data bits, no parity and one stop bit, with no hardware or
    // XON/XOFF flow control, DTR on and RTS off; ComboBox4 to ComboBox6 later change the port, the
    // rate and the parity.
    Comm1.setCommName("COM4");
    Comm1.setBaudRate(19200);
    Comm1.setByteSize(TComm::TByteSize::_8);
    Comm1.setParity(TComm::TParity::None);
    Comm1.setStopBits(TComm::TStopBits::_1);
    Comm1.setParityCheck(false);
    Comm1.setOutx_CtsFlow(false);
    Comm1.setOutx_DsrFlow(false);
    Comm1.setDtrControl(TComm::TDtrControl::DtrEnable);
    Comm1.setDsrSensitivity(false);
    Comm1.setTxContinueOnXoff(true);
    Comm1.setOutx_XonXoffFlow(false);
    Comm1.setInx_XonXoffFlow(false);
    Comm1.setReplaceWhenParityError(false);
    Comm1.setIgnoreNullChar(false);
    Comm1.setRtsControl(TComm::TRtsControl::RtsDisable);
    Comm1.setXonLimit(500);
    Comm1.setXoffLimit(500);
    Comm1.setXonChar(17);
    Comm1.setXoffChar(19);
    Comm1.setReplacedChar(0);
    Comm1.setReadIntervalTimeout(100);
    Comm1.setReadTotalTimeoutMultiplier(0);
    Comm1.setReadTotalTimeoutConstant(0);
    Comm1.setWriteTotalTimeoutMultiplier(0);
    Comm1.setWriteTotalTimeoutConstant(0);

    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(1000);
    Timer2.setTimerType(Qt::PreciseTimer);
    Timer2.setInterval(500);
}

// Every event of the window that has a handler, in one place.
void TForm1::ConnectEvents() {
    connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(&Comm1, &TComm::OnReceiveData, this, &TForm1::Comm1ReceiveData);
    connect(&Comm1, &TComm::OnRequestHangup, this, &TForm1::Comm1RequestHangup);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
    connect(ComboBox4, &QComboBox::currentTextChanged, this, &TForm1::ComboBox4Change);
    connect(ComboBox5, &QComboBox::currentTextChanged, this, &TForm1::ComboBox5Change);
    connect(ComboBox6, &QComboBox::currentTextChanged, this, &TForm1::ComboBox6Change);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);
    connect(iSwitchLed1, &TiSwitchLed::OnChange, this, &TForm1::iSwitchLed1Change);
    connect(iKnob1, &TiKnob::OnClick, this, &TForm1::iKnob1Click);
    connect(iAnalogOutput2, &TiAnalogOutput::OnMouseDown, this, &TForm1::iAnalogOutput2MouseDown);
    connect(iAnalogOutput2, &TiAnalogOutput::OnMouseUp, this, &TForm1::iAnalogOutput2MouseUp);
    connect(&reconnect_, &PortReconnect::Waiting, this, &TForm1::ShowPortWait);
    connect(&reconnect_, &PortReconnect::Ended, this, &TForm1::EndPortWait);
    connect(&reconnect_, &PortReconnect::AttemptFailed, this, &TForm1::ShowPortAttemptFailed);
}

// Windows beside the designed one open from a right click on its panels.
void TForm1::ShowTrends() {
    // Made once, with this window as parent, and placed 8 pixels right of the main window's frame;
    // later calls only show it, raise it and activate it.
    if (trendsWindow_ == nullptr) {
        trendsWindow_ = new TrendsWindow(trendSamples_, clock_, history_, this);
        trendsWindow_->move(frameGeometry().topRight() + QPoint(8, 0));
    }
    trendsWindow_->show();
    trendsWindow_->raise();
    trendsWindow_->activateWindow();
}

void TForm1::FormCreate() {
    Image14->hide();
    Image7->show();
    Image20->hide();
}

std::uint8_t TForm1::SlaveAddress() const {
    // Only the low byte of the typed number is kept: "257" gives address 1.
    return static_cast<std::uint8_t>(TextToInt(Utf8(ComboBox1->currentText())) & 0xFF);
}

// Every frame goes out through its hexadecimal text; the pause gives the line time
// before the next handler runs. A refused write (port closed) is not an error.
void TForm1::Send(const RequestFrame& frame, unsigned long pauseMs) {
    // The frame is turned into hexadecimal text and parsed back into bytes; those bytes are what
    // is queued and what line_ records.
    const std::vector<std::uint8_t> out =
        HexTextToBytes(FrameToHexText(frame.data(), frame.size()));
    const bool sent = Comm1.QueueWrite(out.data(), static_cast<quint16>(out.size()));
    line_.Request(out, sent);
    // The sleep holds the GUI thread for pauseMs: 5 ms after a read request and 40 ms after a
    // write.
    QThread::msleep(pauseMs);
}

void TForm1::SendReadRequest(std::uint8_t start, std::uint8_t count) {
    Send(BuildReadRequest(SlaveAddress(), start, count), 5);
}

void TForm1::SendWriteRequest() {
    // The register and the value are read from state_ as the preceding command left them.
    Send(BuildWriteRequest(SlaveAddress(), state_.WriteRegister, state_.WriteValue), 40);
}

void TForm1::SetLinkLamp(LampChange change) {
    // Light only shows the lit picture; Darken hides it and shows the unlit one; any other change
    // leaves the lamp as it is.
    if (change == LampChange::Light) {
        Image14->show();
    } else if (change == LampChange::Darken) {
        Image14->hide();
        Image7->show();
    }
}

void TForm1::SetPortLamp(bool lit) {
    Image9->setVisible(!lit);
    Image20->setVisible(lit);
}

void TForm1::SetPortLampTip(const QString& tip) {
    Image9->setToolTip(tip);
    Image20->setToolTip(tip);
}

void TForm1::ShowPortWait(const QString& name) {
    SetPortLampTip(tr("Waiting for %1 to come back; the port reopens by itself once it is "
                      "present. Click the button to stop waiting.")
                       .arg(name));
}

// The reason a new attempt failed stays under the waiting text until the next one.
void TForm1::ShowPortAttemptFailed(const QString& name, const QString& reason) {
    ShowPortWait(name);
    // ShowPortWait has just put the waiting text on both pictures, so reading it back from Image9
    // and appending the reason gives that text plus one line for the failure.
    SetPortLampTip(Image9->toolTip() + QLatin1Char('\n') + reason);
    line_.PortOpenFailed(reason.toStdString());
}

void TForm1::EndPortWait(bool reopened) {
    // The tips are cleared whether or not the port came back; only a reopening lights the lamp and
    // is recorded with the current settings.
    SetPortLampTip({});
    if (reopened) {
        SetPortLamp(true);
        line_.PortReopened(PortSettingsText());
    }
}

void TForm1::Timer1Timer() {
    // line_ hears the tick before PollTick decides, from state_ and the polling checkbox, how the
    // link lamp changes and which block to ask for.
    line_.PollTick();
    const PollTickResult tick = PollTick(state_, CheckBox2->isChecked());
    SetLinkLamp(tick.lamp);
    if (tick.requestStart) {
        // A request always asks for a whole block of kBlockRegisterCount registers, starting where
        // PollTick chose.
        SendReadRequest(*tick.requestStart, kBlockRegisterCount);
    }
}

// Enabling the running timer must not restart it: the next tick decides.
void TForm1::CheckBox2Click() {
    line_.PollingSwitched(CheckBox2->isChecked());
    if (!Timer1.isActive()) {
        Timer1.start();
    }
}

void TForm1::Comm1ReceiveData(TComm*, const quint8* Buffer, quint16 BufferLength) {
    const DeliveryResult result = line_.Delivery({Buffer, BufferLength});
    SetLinkLamp(result.lamp);
    // Only a stored block-2 answer counts as a completed cycle.
    if (result.storedBlock == 2) {
        Memo12->setText(QString::fromStdString(CycleCountText(++completedCycles_)));
    }
}

// The device went away: no line, no link. The button keeps "关闭串口", so a click
// ends the waiting for the device to come back.
void TForm1::Comm1RequestHangup(TComm*) {
    SetLinkLamp(LampChange::Darken);
    SetPortLamp(false);
    line_.DeviceLost();
    // reconnect_ now waits; a click on BitBtn7 takes its close branch, which stops the waiting.
    reconnect_.Start();
}

void TForm1::ComboBox4Change(const QString& text) {
    Comm1.setCommName(text);
}

void TForm1::ComboBox5Change(const QString& text) {
    Comm1.setBaudRate(static_cast<quint32>(TextToInt(Utf8(text))));
}

void TForm1::ComboBox6Change(const QString& text) {
    // Only the parity follows the choice; any other text leaves it unchanged.
    if (text == "8_N_2") {
        Comm1.setParity(TComm::TParity::None);
    } else if (text == "8_E_1") {
        Comm1.setParity(TComm::TParity::Even);
    } else if (text == "8_O_1") {
        Comm1.setParity(TComm::TParity::Odd);
    }
}

// A failed opening is shown, then the button and lamp go back to Closed, so the
// panel never shows a port as open that is not.
void TForm1::BitBtn7Click() {
    // The caption holds the state: anything but the open caption means the port is open or being
    // waited for.
    if (BitBtn7->text() != kOpenCaption) {
        reconnect_.Stop();
        BitBtn7->setText(kOpenCaption);
        Comm1.ClosePort();
        SetPortLamp(false);
        line_.PortClosed();
        return;
    }
    // The caption and the lamp show the port as open before OpenPort runs; the catch puts both
    // back when OpenPort throws.
    BitBtn7->setText(kCloseCaption);
    SetPortLamp(true);
    try {
        Comm1.OpenPort();
        line_.PortOpened(PortSettingsText());
    } catch (...) {
        // The failure is recorded in line_ first, then shown to the operator from the same
        // exception.
        line_.PortOpenFailed(OpenFailure::Reason(std::current_exception()).toStdString());
        OpenFailure::Show(this, kOpenFailedText, std::current_exception());
        BitBtn7->setText(kOpenCaption);
        SetPortLamp(false);
    }
}

void TForm1::iSwitchLed1Change() {
    const CommandResult result = RunStopCommand(state_, Utf8(iSwitchLed1->caption()),
                                                CheckBox2->isChecked(), SlaveAddress());
    if (result.codeText) {
        Memo13->setText(QString::fromStdString(*result.codeText));
    }
    if (result.send) {
        SendWriteRequest();
    }
}

void TForm1::iKnob1Click() {
    if (SetpointCommand(state_, iKnob1->position(), CheckBox2->isChecked(), SlaveAddress()).send) {
        SendWriteRequest();
    }
}

void TForm1::iAnalogOutput2MouseDown() {
    // Pressing lowers the value by 0.1 and releasing raises it again, so a full click leaves it
    // where it was.
    iAnalogOutput2->setValue(iAnalogOutput2->value() - 0.1);
}

void TForm1::iAnalogOutput2MouseUp() {
    iAnalogOutput2->setValue(iAnalogOutput2->value() + 0.1);
}
