// The restart button, on the pause menu and on the result panel: it restarts the stage and
// hides the panel it sits on. Pressed in the open pause menu it also ends the menu's mode, so
// the camera button works again in the restarted attempt.
#pragma once

#include "engine/scene/component.h"

class RestartButton : public eng::Component {
  public:
    eng::ObjectRef parentPanel;  // the panel holding the button, hidden on restart

    void OnClick();
};
