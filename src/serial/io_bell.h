// Rung on an I/O thread, heard on the thread the bell lives on: a signal without arguments,
// so that nothing but the ring itself crosses through Qt's event queue, which the thread
// checker cannot see into. What the ring is about is taken from an IoEvents queue.
#pragma once

#include <QObject>

class IoBell : public QObject {
    Q_OBJECT
signals:
    void rung();
};
