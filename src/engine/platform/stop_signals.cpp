#include "engine/platform/stop_signals.h"

#include <SDL2/SDL.h>

#include <csignal>

#include "engine/base/file_read.h"

namespace eng::platform {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void onStopSignal(int signal) {
    g_signal = signal;
    eng::requestStop();
}

}  // namespace

void catchStopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that waits (a read, a sleep) returns at once to look at the request.
    // SA_RESETHAND: the next such signal has its default effect and ends the game there.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the game was started to ignore (nohup, a shell's background job) stays so.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
#endif
}

int stopSignal() {
    return g_signal;
}

}  // namespace eng::platform
