// Plays the operator at the prompts of a save: names a path in the file dialog, agrees to
// replace a file already there, and reads and closes any other message box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class SavePrompts {
public:
    explicit SavePrompts(const QString& path) {
        QObject::connect(&timer_, &QTimer::timeout, [this, path] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (QAbstractButton* replace = box->button(QMessageBox::Yes)) {
                    replace->click();
                    return;
                }
                messages << box->text();
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                asked << dialog->windowTitle();
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
                // Queued: what accepting brings up (a question, a refusal) is answered by the
                // next tick, which cannot come while this one runs.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        timer_.start(20);
    }

    QStringList asked;    // the titles of the file dialogs answered
    QStringList messages; // the texts of the other message boxes

private:
    QTimer timer_;
};
