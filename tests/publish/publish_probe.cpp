// Publishes to the broker named on its command line (port, prefix) and waits to be ended;
// prints "started" once its publisher is running.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "publisher.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: m7_publish_probe PORT PREFIX\n", stderr);
        return 2;
    }
    PublishSettings settings;
    settings.enabled = true;
    settings.host = "127.0.0.1";
    settings.port = static_cast<std::uint16_t>(std::stoi(argv[1]));
    settings.prefix = argv[2];
    const Publisher publisher(settings);
    std::puts("started");
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
