/*
 * Gives each publisher state its translated label for the windows.
 */
#include "publisher_status.h"

#include <QCoreApplication>

QString PublisherStateText(PublisherState state) {
    switch (state) {
    case PublisherState::Off:
        return QCoreApplication::translate("Publishing", "off");
    case PublisherState::Connecting:
        return QCoreApplication::translate("Publishing", "connecting");
    case PublisherState::Connected:
        return QCoreApplication::translate("Publishing", "connected");
    case PublisherState::Waiting:
        break;
    }
    // Waiting falls through to here, as does any value outside the enum.
    return QCoreApplication::translate("Publishing", "broker away, retrying");
}
