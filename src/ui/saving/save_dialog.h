// The panel's dialog for choosing where to save. It is always Qt's own dialog, never the
// desktop's, so that what it reads is known: directory entries only, never a file's
// contents. It takes only a target that SaveFile can write and says why otherwise.
#pragma once

#include <QFileDialog>

class SaveDialog : public QFileDialog {
    Q_OBJECT
public:
    // suggested: a file name, or a path whose folder the dialog opens in.
    SaveDialog(QWidget* parent, const QString& caption, const QString& suggested,
               const QString& filter);

    void accept() override;
};

// Asks where to save; empty if the operator cancels.
QString AskSavePath(QWidget* parent, const QString& caption, const QString& suggested,
                    const QString& filter);
