// Game code must not reach past the engine's public headers: this file, built by a test, must
// fail to compile because it includes the renderer's SDL-facing internals.
#include "engine/render/internal/renderer_impl.h"
