#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <string>

#include "alarm_board.h"
#include "block_quality.h"
#include "event_journal.h"
#include "frames.h"
#include "instrument_quality.h"
#include "journal.h"
#include "panel_clock.h"
#include "panel_line.h"
#include "port_reconnect.h"
#include "protocol_state.h"
#include "register_image.h"
#include "tcomm.h"
#include "trend_samples.h"
#include "ui_form1.h"

class AlarmMenuEntry;
class AlarmsWindow;
class JournalPublishing;
class JournalQueries;
class JournalRecorder;
class DiagnosticsWindow;
class PanelHistory;
class PanelMenu;
class PanelPublishing;
struct PublishCommandLine;
class PublishingWindow;
struct LineSettingsView;
class TrendsWindow;

// The operator panel. Its members are the design's components (from form1.ui, plus
// Comm1 and the two timers); its handlers are thin: read the controls, call the
// device layer, apply the result to the controls and to Comm1.
class TForm1 : public QMainWindow, public Ui::Form1 {
    Q_OBJECT
public:
    TForm1(ProtocolState& state, RegisterImage& image, QWidget* parent = nullptr);
    ~TForm1() override;

    TComm Comm1;
    QTimer Timer1;
    QTimer Timer2;

    void SendReadRequest(std::uint8_t start, std::uint8_t count);
    void SendWriteRequest();

    void FormCreate();
    void Timer1Timer();
    void Timer2Timer();
    void CheckBox2Click();
    void Comm1ReceiveData(TComm* Sender, const quint8* Buffer, quint16 BufferLength);
    void Comm1RequestHangup(TComm* Sender);
    void ComboBox4Change(const QString& text);
    void ComboBox5Change(const QString& text);
    void ComboBox6Change(const QString& text);
    void BitBtn7Click();
    void iSwitchLed1Change();
    void iKnob1Click();
    void iAnalogOutput2MouseDown();
    void iAnalogOutput2MouseUp();

    // Records every answer and change of the line into the history store (on unless the
    // run was started with --no-history and as the operator last left it).
    void StartHistory(bool allowedThisRun);
    PanelHistory* history() const { return history_; }

    // The windows the panel opens on demand, beside the designed one.
    void ShowDiagnostics();
    void ShowPublishing();
    // Publishing as the command line, or else the kept settings, ask (off until set up).
    void StartPublishing(PublishCommandLine commandLine);
    PanelPublishing& publishing() { return *publishing_; }
    const LineRecord& lineRecord() const { return line_.record(); }
    const TrendSamples& trendSamples() const { return trendSamples_; }
    const BlockQuality& quality() const { return quality_; }
    // The alarms and the journal of alarms and events; the journal's listeners hear each
    // entry as it is made.
    AlarmBoard& alarms() { return alarms_; }
    Journal& journal() { return journal_; }
    // Where every stored answer and change of the line goes; views add themselves here.
    PanelListeners& listeners() { return line_.listeners(); }
    PanelClock& clock() { return clock_; }

private:
    void ApplyDesignSettings();
    void ConnectEvents();
    void SetLinkLamp(LampChange change);
    void SetPortLamp(bool lit);
    void SetPortLampTip(const QString& tip);
    void ShowPortWait(const QString& name);
    void ShowPortAttemptFailed(const QString& name, const QString& reason);
    void EndPortWait(bool reopened);
    std::uint8_t SlaveAddress() const;
    void Send(const RequestFrame& frame, unsigned long pauseMs);
    void AddWindowsOnDemand();
    LineSettingsView LineSettingsNow() const;
    std::string PortSettingsText() const;
    void ShowTrends();
    void ShowAlarms();

    ProtocolState& state_;
    RegisterImage& image_;
    std::int32_t completedCycles_ = 0; // good block-2 answers since start, shown on Memo12
    PanelClock clock_;
    PanelLine line_;
    BlockQuality quality_;
    std::vector<Instrument> instruments_; // what each instrument shows, for its stale look
    TrendSamples trendSamples_;
    Journal journal_;
    EventJournal events_;
    AlarmBoard alarms_;
    PanelMenu* panelMenu_ = nullptr;
    QPointer<DiagnosticsWindow> diagnostics_;
    PortReconnect reconnect_;              // waits for a device that went away while open
    TrendsWindow* trendsWindow_ = nullptr; // made when first asked for
    AlarmsWindow* alarmsWindow_ = nullptr; // made when first asked for
    AlarmMenuEntry* alarmMenuEntry_ = nullptr;
    JournalQueries* journalQueries_ = nullptr; // with the history
    JournalRecorder* journalRecorder_ = nullptr;
    JournalPublishing* journalPublishing_ = nullptr; // the journal onto the broker
    PanelHistory* history_ = nullptr;                // none until started
    PanelPublishing* publishing_ = nullptr;
    QPointer<PublishingWindow> publishingWindow_;
};
