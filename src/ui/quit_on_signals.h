// Ends the event loop normally on SIGTERM, SIGINT and SIGHUP (logging out, Ctrl+C), so that
// main's objects are destroyed as after closing the window and an open port is closed.
#pragma once

#include <QObject>
#include <QSocketNotifier>

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    // One instance at a time, made on the GUI thread after the application object.
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    void signalled();

    int pipe_[2] = {-1, -1}; // the handler writes, the notifier reads
    QSocketNotifier* notifier_ = nullptr;
};
