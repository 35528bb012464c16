// Opens the port named on the command line as the serial component does for the window,
// and prints "open", or the failure's reason kind and the informative text the window
// would show. Tests run it as another user.
#include <QCoreApplication>
#include <cstdio>

#include "open_failure.h"
#include "tcomm.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TComm comm;
    comm.setCommName(QCoreApplication::arguments().value(1));
    try {
        comm.OpenPort();
        std::puts("open");
    } catch (const ECommsError& error) {
        std::printf("%d\n%s\n", static_cast<int>(error.reason()),
                    OpenFailure::Reason(error, PresentSerialDevices()).toUtf8().constData());
    }
    return 0;
}
