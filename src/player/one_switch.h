// One-switch play: one input only (any key, a tap anywhere, one gamepad button). The launch's
// direction sweeps slowly back and forth; a press locks it and charges, the release launches,
// a press in flight brakes. A saved setting ("OneSwitch", 1 on, missing off), or on for one run
// (--one-switch, the one-switch bot) without touching the save.
#pragma once

bool OneSwitchOn();
namespace one_switch {
void setForThisRun(bool on);
}
