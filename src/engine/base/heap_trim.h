// Gives the memory the heap holds free back to the system: a scene load frees much at once (the
// last scene's objects, pictures and sounds), which the C library would otherwise keep.
#pragma once

namespace eng {

// True when memory went back. Where the C library has no such call it does nothing.
bool trimHeap();

}  // namespace eng
