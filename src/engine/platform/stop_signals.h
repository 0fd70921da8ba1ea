// Ending the game from outside: SIGINT (Ctrl+C in a terminal), SIGTERM (a desktop or a script
// asking it to quit) and SIGHUP (its terminal closed) stop it in every state: a frame, the
// window hidden, a scene being built, a file being read. The handler only raises the engine's
// stop request (eng::requestStop); whatever runs looks at it and ends, the saves are flushed,
// and the game exits with 128 + the signal's number, as a shell reports a program it stopped.
// SDL is told to leave these signals alone, so that its own handlers (which would turn them into
// a quit event that nothing reads while the game is busy elsewhere) never replace this one. A
// second signal of the same kind ends the game at once, in case something does not look.
#pragma once

namespace eng::platform {

// Installs the handlers; call once, before SDL starts.
void catchStopSignals();
// The signal that asked the game to stop, or 0.
int stopSignal();

}  // namespace eng::platform
