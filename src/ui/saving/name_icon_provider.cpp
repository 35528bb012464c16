#include "name_icon_provider.h"

#include <QFileInfo>
#include <QIcon>

NameIconProvider::NameIconProvider() {
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon NameIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) {
        return icon(Drive);
    }
    if (info.isDir()) {
        return icon(Folder);
    }
    if (info.isFile()) {
        const QIcon themed = QIcon::fromTheme(TypeByName(info).iconName());
        if (!themed.isNull()) {
            return themed;
        }
    }
    return icon(File);
}

// The base class reads the file only for regular files; everything else it names from the
// directory entry.
QString NameIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile()) {
        return QAbstractFileIconProvider::type(info);
    }
    const QMimeType mime = TypeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QMimeType NameIconProvider::TypeByName(const QFileInfo& info) const {
    // The bare name, not the path: the database cannot look into what it is not given.
    const QList<QMimeType> matches = types_.mimeTypesForFileName(info.fileName());
    return matches.isEmpty() ? types_.mimeTypeForName(QStringLiteral("application/octet-stream"))
                             : matches.first();
}
