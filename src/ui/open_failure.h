// The message of a failed opening: the window's own text, and below it one line saying why,
// from the serial component's error.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <exception>

class ECommsError;
class QWidget;

class OpenFailure {
    Q_DECLARE_TR_FUNCTIONS(OpenFailure)
public:
    // Why the opening failed, in the operator's terms; present lists the serial devices on
    // the machine, named when the device asked for does not exist.
    static QString Reason(const ECommsError& error, const QStringList& present);
    // The same for whatever the opening raised, with the devices present now.
    static QString Reason(const std::exception_ptr& error);
    // Shows text with the reason below it in a modal box with one OK button.
    static void Show(QWidget* parent, const QString& text, const std::exception_ptr& error);
};

// The system locations of the serial devices present, as Qt enumerates them.
QStringList PresentSerialDevices();
