/*
 * Hands the command-line arguments to RunPanel and returns its exit code as the process's.
 */
#include "panel_main.h"

int main(int argc, char** argv) {
    return RunPanel(argc, argv);
}
