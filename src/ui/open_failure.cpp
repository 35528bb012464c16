/*
 * Turns a failed port opening into operator text. Reason(exception_ptr) rethrows the exception to
 * learn its type. An ECommsError goes to the per-reason switch together with the devices present
 * now. Show puts that reason under the caller's text.
 */
#include "open_failure.h"

#include "tcomm.h"

#include <QMessageBox>
#include <QSerialPortInfo>

namespace {

// Example: a holder named reader with PID 123 gives "reader (PID 123)"; with an empty name it
// gives "PID 123".
QString Holder(const DeviceHolder& holder) {
    return holder.name.empty() ? QStringLiteral("PID %1").arg(holder.pid)
                               : QStringLiteral("%1 (PID %2)")
                                     .arg(QString::fromStdString(holder.name))
                                     .arg(holder.pid);
}

} // namespace

QString OpenFailure::Reason(const ECommsError& error, const QStringList& present) {
    const QString device = QString::fromStdString(error.device());
    switch (error.reason()) {
    case ECommsError::Reason::NoDevice:
        // The present devices are listed only when there are any, joined with ", ".
        return present.isEmpty() ? tr("%1 does not exist; no serial device is present.").arg(device)
                                 : tr("%1 does not exist; serial devices present: %2.")
                                       .arg(device, present.join(QStringLiteral(", ")));
    case ECommsError::Reason::AccessDenied:
#ifdef Q_OS_LINUX
        return tr("Permission denied for %1: add the user to the dialout group, then log in "
                  "again.")
            .arg(device);
#else
        return tr("Permission denied for %1.").arg(device);
#endif
    case ECommsError::Reason::Busy:
        // The holder is optional; without it the message does not name the program.
        return error.holder()
                   ? tr("%1 is held by another program: %2.").arg(device, Holder(*error.holder()))
                   : tr("%1 is held by another program.").arg(device);
    case ECommsError::Reason::NotSerialDevice:
        return tr("%1 is not a serial device.").arg(device);
    case ECommsError::Reason::AlreadyOpen:
        return tr("The port is already open.");
    // Other leaves the switch and gets the generic text with the error's own message.
    case ECommsError::Reason::Other:
        break;
    }
    return tr("The port could not be opened: %1.").arg(QString::fromStdString(error.what()));
}

QString OpenFailure::Reason(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception's type is tested. ECommsError is caught first so
        // it gets the detailed reason, and anything else falls to the generic texts.
        std::rethrow_exception(error);
    } catch (const ECommsError& comms) {
        return Reason(comms, PresentSerialDevices());
    } catch (const std::exception& other) {
        return tr("The port could not be opened: %1.").arg(QString::fromUtf8(other.what()));
    } catch (...) {
    }
    return tr("The port could not be opened.");
}

void OpenFailure::Show(QWidget* parent, const QString& text, const std::exception_ptr& error) {
    // parent must not be null: its window title becomes the box's title.
    QMessageBox box(QMessageBox::Warning, parent->windowTitle(), text, QMessageBox::Ok, parent);
    box.setInformativeText(Reason(error));
    box.exec();
}

QStringList PresentSerialDevices() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        names << port.systemLocation();
    }
    return names;
}
