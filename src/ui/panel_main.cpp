#include "panel_main.h"

#include "fonts.h"
#include "panel_application.h"
#include "protocol_state.h"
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
    if (started) {
        started(form);
    }
    return PanelApplication::exec();
}
