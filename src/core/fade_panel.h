// The cover: a full-screen image behind which every change of scene happens. It grows from
// nothing to full size before a scene is left (FadeOut) and shrinks back to nothing, then hides,
// after a scene has started (FadeIn).
#pragma once

#include "engine/scene/component.h"

class FadePanel : public eng::Component {
  public:
    eng::ObjectRef fadeImage;  // the cover; at local scale 1 it covers the whole screen
    float maxScale = 1;        // what FadeOut grows the cover to; never changed
    float fadeTime = 1;        // seconds, both fades

    // Start covering the screen; complete fadeTime seconds later.
    void FadeOut();
    // Start uncovering the screen; gone and hidden fadeTime seconds later.
    void FadeIn();
};
