#include "save_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include "file_save.h"
#include "name_icon_provider.h"

namespace {

// Shared and never destroyed before a dialog: the dialog's model keeps a plain pointer.
NameIconProvider& Icons() {
    static NameIconProvider icons;
    return icons;
}

} // namespace

SaveDialog::SaveDialog(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter)
    : QFileDialog(parent, caption) {
    setOptions(DontUseNativeDialog | DontUseCustomDirectoryIcons);
    // Before anything is listed: the model asks the provider as entries arrive.
    setIconProvider(&Icons());
    setAcceptMode(AcceptSave);
    setFileMode(AnyFile);
    setNameFilter(filter);
    selectFile(suggested);
}

// A folder typed in is entered, as the dialog always does; any other target must be one
// SaveFile can write, or the dialog stays open.
void SaveDialog::accept() {
    const QString path = selectedFiles().value(0);
    if (!path.isEmpty() && !QFileInfo(path).isDir()) {
        if (const QString problem = SaveTargetProblem(path); !problem.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), SaveFailureText(path, problem));
            return;
        }
    }
    QFileDialog::accept();
}

QString AskSavePath(QWidget* parent, const QString& caption, const QString& suggested,
                    const QString& filter) {
    SaveDialog dialog(parent, caption, suggested, filter);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
