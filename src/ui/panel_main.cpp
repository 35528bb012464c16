#include "panel_main.h"

#include <cstdio>

#include "fonts.h"
#include "panel_application.h"
#include "protocol_state.h"
#include "publish_command_line.h"
#include "quit_on_signals.h"
#include "register_image.h"
#include "tform1.h"
#include "translations.h"

int RunPanel(int argc, char** argv, const std::function<void(TForm1&)>& started) {
    PanelApplication app(argc, argv);
    const QuitOnSignals quitOnSignals;
    InstallFontSubstitutions();
    InstallTranslations(app, QLocale::system(),
                        TranslationDirs(QCoreApplication::applicationDirPath()));
    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    form.show();
    PublishCommandLine publishing = ParsePublishArguments(QCoreApplication::arguments());
    if (!publishing.problem.isEmpty()) {
        std::fprintf(stderr, "m7-panel: not publishing: %s\n", qPrintable(publishing.problem));
    }
    form.StartPublishing(std::move(publishing));
    if (started) {
        started(form);
    }
    return PanelApplication::exec();
}
