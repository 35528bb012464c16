#include "panel_application.h"

#include <QMessageBox>
#include <QThread>
#include <QWidget>
#include <exception>

PanelApplication::PanelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PanelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Report(QString::fromUtf8(error.what()));
    } catch (...) {
        Report(tr("Unknown error"));
    }
    return false;
}

void PanelApplication::Report(const QString& text) {
    emit exceptionCaught(text);
    // Widgets belong to the GUI thread. Elsewhere the fault ends that thread's event loop
    // with a failure code, which its owner treats as the end of its work.
    if (QThread::currentThread() != thread()) {
        qWarning("event loop stopped: %s", qPrintable(text));
        QThread::currentThread()->exit(1);
        return;
    }
    QWidget* const window = activeWindow();
    QMessageBox::critical(window, window ? window->windowTitle() : applicationName(), text);
}
