#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// Where the program's .qm files are, for a program in appDir: the installed tree
// (bin/../share/m7-panel/translations) first, then the build tree (translations/ beside
// the program).
QStringList TranslationDirs(const QString& appDir);

// Installs the translation of the panel's own windows for the locale from the first of
// dirs that has one and returns it (owned by app), or nullptr when there is none. The
// designed window has no entries in it, so its texts stay as designed in every locale.
QTranslator* InstallTranslations(QCoreApplication& app, const QLocale& locale,
                                 const QStringList& dirs);
