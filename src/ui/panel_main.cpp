/*
 * Entry point of the program. It either runs the history export without a window and returns its
 * status, or builds the panel. The panel build creates the application, signal handling, fonts,
 * translations, a fresh protocol state and register image, and the window, then starts history and
 * publishing and runs the event loop. state and image are declared before form, so they outlive
 * it.
 */
#include "panel_main.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

#include "export_command.h"
#include "fonts.h"
#include "history_settings.h"
#include "panel_application.h"
#include "protocol_state.h"
#include "publish_command_line.h"
#include "quit_on_signals.h"
#include "register_image.h"
#include "tform1.h"
#include "translations.h"
#include "trend_csv.h"

namespace {

// The history export runs without a window, and so without a display.
int RunExport(int argc, char** argv) {
    // A core application, so no display is needed.
    QCoreApplication app(argc, argv);
    InstallTranslations(app, QLocale::system(),
                        TranslationDirs(QCoreApplication::applicationDirPath()));
    QFile standardOutput;
    QFile standardError;
    // By descriptor and unbuffered: each write is the system's and its failure is seen.
    standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    standardError.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return RunHistoryExport(QCoreApplication::arguments(), HistorySettings::Load().StorePath(),
                            TrendCsvColumns(), standardOutput, standardError);
}

} // namespace

int RunPanel(int argc, char** argv, const std::function<void(TForm1&)>& started) {
    // This check comes before any QApplication exists, so the export never needs a GUI.
    if (IsHistoryExport(argc, argv)) {
        return RunExport(argc, argv);
    }
    PanelApplication app(argc, argv);
    // Kept alive for the whole event loop.
    const QuitOnSignals quitOnSignals;
    InstallFontSubstitutions();
    InstallTranslations(app, QLocale::system(),
                        TranslationDirs(QCoreApplication::applicationDirPath()));
    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    // History starts unless --no-history is given.
    form.StartHistory(!QCoreApplication::arguments().contains(QStringLiteral("--no-history")));
    form.show();
    PublishCommandLine publishing = ParsePublishArguments(QCoreApplication::arguments());
    // Bad publishing arguments do not stop the panel: the problem goes to stderr and
    // StartPublishing still gets the parse result.
    if (!publishing.problem.isEmpty()) {
        std::fprintf(stderr, "m7-panel: not publishing: %s\n", qPrintable(publishing.problem));
    }
    form.StartPublishing(std::move(publishing));
    // started runs after the window is shown and publishing has started, before the event loop.
    if (started) {
        started(form);
    }
    return PanelApplication::exec();
}
