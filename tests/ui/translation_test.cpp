// The translation loaded at start: found for the locale where it is installed or built,
// active for the panel's own texts, and never touching the designed window.
#include <QApplication>
#include <QComboBox>
#include <QMetaProperty>
#include <QTranslator>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "protocol_state.h"
#include "register_image.h"
#include "tform1.h"
#include "translations.h"

namespace {

// The directory holding the built translation files, set by the build.
const QString kQmDir = QStringLiteral(M7_QM_DIR);

// Translating this one text shows whether a translator is active, because only an installed
// translator changes it.
std::string Unknown() {
    return QCoreApplication::translate("PanelApplication", "Unknown error").toStdString();
}

// Every text a fresh window shows: each string property of the window and of every
// widget in it (texts, captions, units, titles, tool tips, style sheets) and every
// combo box item, keyed by object and property.
QStringList DesignedTexts() {
    ProtocolState state;
    RegisterImage image;
    // A fresh window on each call, so its texts reflect whatever translation is installed at that
    // moment.
    TForm1 form(state, image);
    QStringList texts;
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    // The window itself goes first, so its own properties, such as windowTitle, are included with
    // those of its children.
    widgets.prepend(&form);
    for (const QWidget* widget : widgets) {
        const QMetaObject* meta = widget->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Only QString properties are collected, each written as object.property=value so that
            // a change names its widget.
            if (property.typeId() == QMetaType::QString) {
                texts << widget->objectName() + "." + property.name() + "=" +
                             property.read(widget).toString();
            }
        }
        if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                texts << widget->objectName() + ".item=" + box->itemText(i);
            }
        }
    }
    return texts;
}

} // namespace

// From the program's directory, the first place is share/m7-panel/translations beside its parent
// directory, then translations beside the program; for example, /usr/bin gives
// /usr/share/m7-panel/translations.
TEST(Translations, LookInTheInstalledTreeThenBesideTheProgram) {
    EXPECT_EQ(TranslationDirs("/usr/bin"),
              QStringList({"/usr/share/m7-panel/translations", "/usr/bin/translations"}));
    EXPECT_EQ(TranslationDirs("/opt/m7/build/src/app"),
              QStringList({"/opt/m7/build/src/share/m7-panel/translations",
                           "/opt/m7/build/src/app/translations"}));
}

TEST(Translations, ChosenByLocaleFromTheFirstDirectoryThatHasOne) {
    struct Case {
        const char* locale;
        QStringList dirs;
        bool installed;
        const char* unknownError;
    };
    const Case cases[] = {
        {"zh_CN", {kQmDir}, true, "未知错误"},
        {"zh_CN", {"/nonexistent/m7", kQmDir}, true, "未知错误"},
        {"zh_CN", {"/nonexistent/m7"}, false, "Unknown error"},
        {"en_US", {kQmDir}, false, "Unknown error"},
        {"de_DE", {kQmDir}, false, "Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The unique_ptr destroys the translator at the end of each case, and a destroyed
        // QTranslator is removed from the application, so each case starts with no translation.
        const std::unique_ptr<QTranslator> translator(
            InstallTranslations(*qApp, QLocale(c.locale), c.dirs));
        EXPECT_EQ(translator != nullptr, c.installed);
        EXPECT_EQ(Unknown(), c.unknownError);
    }
}

// The two assertions show that the list really holds known designed texts before the translation
// is installed.
TEST(Translations, DesignedWindowKeepsItsTextsUnderTheChineseTranslation) {
    const QStringList designed = DesignedTexts();
    ASSERT_TRUE(designed.contains("Form1.windowTitle=QV_Modbus RTU"));
    ASSERT_TRUE(designed.contains(QString::fromUtf8("CheckBox2.text=通讯")));

    const std::unique_ptr<QTranslator> translator(
        InstallTranslations(*qApp, QLocale("zh_CN"), {kQmDir}));
    ASSERT_NE(translator, nullptr);
    ASSERT_EQ(Unknown(), "未知错误");
    const QStringList translated = DesignedTexts();
    EXPECT_EQ(translated.size(), designed.size());
    // Both lists come from windows built the same way, so matching positions hold the same
    // property; the size check catches extra or missing entries.
    for (qsizetype i = 0; i < std::min(designed.size(), translated.size()); ++i) {
        EXPECT_EQ(translated[i].toStdString(), designed[i].toStdString());
    }
}
