// Ends the event loop normally on SIGTERM, SIGINT and SIGHUP (logging out, Ctrl+C), so that
// main's objects are destroyed as after closing the window and an open port is closed.
// Once the panel is quitting, more of these signals (a second Ctrl+C) change nothing.
#pragma once

#include <QObject>
#include <QSocketNotifier>

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    // One instance at a time, made on the GUI thread after the application object.
    explicit QuitOnSignals(QObject* parent = nullptr);

private:
    void signalled();

    QSocketNotifier* notifier_ = nullptr;
};
