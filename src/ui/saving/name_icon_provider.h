// Icons and type names for the files a dialog lists, chosen from what the directory says
// (folder or not) and the file's name alone. Qt's own provider reads a file's first bytes
// to guess its type, and some files (/proc/kmsg) block such a read for ever.
#pragma once

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>

class NameIconProvider : public QAbstractFileIconProvider {
public:
    NameIconProvider();

    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    using QAbstractFileIconProvider::icon;

private:
    // The most likely type for the name, or the default type when the name tells nothing.
    QMimeType TypeByName(const QFileInfo& info) const;

    QMimeDatabase types_;
};
