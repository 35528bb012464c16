// CPU cost of waiting for a lost device to come back: the window polls (communication
// ticked) a port whose device has gone, looking for it once a second, measured against
// the same window with the port simply closed. Usage: bench_reconnect_wait [--seconds N]
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "bench_rig.h"
#include "fonts.h"
#include "panel_application.h"
#include "protocol_state.h"
#include "pty_pair.h"
#include "register_image.h"
#include "sched_stat.h"
#include "tform1.h"

namespace {

void Measure(const char* state, int seconds) {
    const SchedStat start = ReadProcessSchedStat(getpid());
    RunEventLoopFor(seconds * 1000);
    const SchedStat used = ReadProcessSchedStat(getpid()) - start;
    const double msPerSecond = used.cpuSeconds * 1000.0 / seconds;
    std::printf("| %s | %.3f | %.3f %% | %.1f |\n", state, msPerSecond, msPerSecond / 10.0,
                static_cast<double>(used.runs) / seconds);
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessSet();
    PanelApplication app(argc, argv);
    InstallFontSubstitutions();
    const int seconds = IntOption(argc, argv, "--seconds", 30);

    QTemporaryDir dir;
    const QString link = dir.filePath("usb-M7_Controller-if00-port0");
    auto line = std::make_unique<PtyPair>();
    QFile::link(QString::fromStdString(line->slavePath()), link);

    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    form.show();
    if (!OperateToPolling(form, link.toStdString())) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    std::printf("Whole process, %d s each, communication ticked\n\n", seconds);
    std::printf("| port | CPU ms per s | of one core | wake-ups per s |\n|---|---|---|---|\n");

    line.reset();
    QFile::remove(link);
    if (!RunEventLoopUntil([&] { return !form.Comm1.isOpen(); }, 2000)) {
        std::fprintf(stderr, "the loss was not noticed\n");
        return 1;
    }
    Measure("device gone, waiting for it", seconds);

    form.BitBtn7->click();
    Measure("closed by the operator", seconds);
    return 0;
}
