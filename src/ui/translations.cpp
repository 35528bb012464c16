/*
 * Loads the program's Qt translation for a locale by trying each directory in order; the first one
 * holding a matching file wins and is installed for the whole application. Directories after that
 * one are not tried.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>

QStringList TranslationDirs(const QString& appDir) {
    const QDir dir(appDir);
    return {QDir::cleanPath(dir.filePath(QStringLiteral("../share/m7-panel/translations"))),
            QDir::cleanPath(dir.filePath(QStringLiteral("translations")))};
}

QTranslator* InstallTranslations(QCoreApplication& app, const QLocale& locale,
                                 const QStringList& dirs) {
    for (const QString& dir : dirs) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, QStringLiteral("m7-panel"), QStringLiteral("_"), dir)) {
            translator->setParent(&app);
            QCoreApplication::installTranslator(translator.get());
            // The translator is released only after it has been given its parent. Until then, the
            // unique_ptr deletes each one that failed to load.
            return translator.release();
        }
    }
    return nullptr;
}
