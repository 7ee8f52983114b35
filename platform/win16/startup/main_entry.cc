// The process entry of pictavo: the start-up code calls the program's WinMain.
#include "startup/run.h"

int main(int argc, char** argv) { return win16::startup::run_main(argc, argv); }
