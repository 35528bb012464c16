/*
 * Runs body and turns any exception it throws into a log warning followed by a call to onFault;
 * when body returns normally, onFault is not called.
 */
#include "io_guard.h"

#include <QtGlobal>
#include <exception>

void RunGuarded(const std::function<void()>& body, const std::function<void()>& onFault) {
    try {
        body();
        return;
    } catch (const std::exception& error) {
        qWarning("serial I/O stopped: %s", error.what());
    } catch (...) {
        qWarning("serial I/O stopped: unknown error");
    }
    onFault();
}
