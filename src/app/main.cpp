#include "fonts.h"
#include "panel_application.h"
#include "protocol_state.h"
#include "register_image.h"
#include "tform1.h"
#include "translations.h"

int main(int argc, char** argv) {
    PanelApplication app(argc, argv);
    InstallFontSubstitutions();
    InstallTranslations(app, QLocale::system(),
                        TranslationDirs(QCoreApplication::applicationDirPath()));
    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    form.show();
    return PanelApplication::exec();
}
