/*
 * Carries the process from its arguments and environment to WinMain and back. run_main picks the
 * driver and derives the lock key from it, then run_program takes the lock, boots the layer, runs
 * WinMain and shuts down.
 */
#include "startup/run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/termination.h"
#include "core/system.h"
#include "startup/instance_lock.h"
#include "win16.h"

namespace win16::startup {

int run_program(std::unique_ptr<driver::Driver> driver, std::string_view instance_key,
                const char* command_line, int show_command) {
    // Declared first so that the lock is held until after shutdown().
    InstanceLock lock(instance_key);
    if (!lock.error().empty())
        std::fprintf(stderr, "pictavo: %s; running without the single-instance check\n",
                     lock.error().c_str());
    boot(std::move(driver));
    HINSTANCE instance(static_cast<WORD>(1));
    // A non-null previous instance tells the program that another copy runs. After a lock error it
    // stays null, as for a first copy.
    HINSTANCE previous = lock.another_copy_runs() ? HINSTANCE(static_cast<WORD>(1)) : HINSTANCE();
    std::string line = command_line ? command_line : "";
    int result = WinMain(instance, previous, line.data(), show_command);
    shutdown();
    return result;
}

int run_main(int argc, char** argv) {
    const char* chosen = std::getenv("PICTAVO_DRIVER");
    std::string name = chosen && *chosen ? chosen : "x11";
    std::string error;
    auto driver = driver::create_driver(name, error);
    if (!driver) {
        std::fprintf(stderr, "pictavo: %s\n", error.c_str());
        return 1;
    }
    driver->keep_clipboard_after_exit();
    std::string key = name;
    // With x11 the display is part of the key, so copies on different displays do not count as
    // each other: DISPLAY ":1" gives "x11-:1".
    if (name == "x11") {
        const char* display = std::getenv("DISPLAY");
        key += "-";
        key += display ? display : ":0";
    }
    // The command line is handed over as the platform does, and the program ignores it.
    std::string line;
    // Arguments are joined by single spaces without quoting, so "a b" and "c" arrive as "a b c".
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    driver::catch_termination_signals();
    return run_program(std::move(driver), key, line.c_str(), SW_SHOWNORMAL);
}

}  // namespace win16::startup
