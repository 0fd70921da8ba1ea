// The records button beside a stage: a tap opens the details pop-up filled for that stage
// (locked or not). Its label sinks while the button is held, like a key being pressed.
#pragma once

#include "engine/scene/component.h"

class DetailButton : public eng::Component {
  public:
    int stageNum = 0;             // the stage whose details are shown
    eng::ObjectRef detailPopUp;   // carries the DetailPopUp
    eng::ObjectRef detailTextTr;  // the button's label

    void OnClick();
    void OnPointerDown();
    void OnPointerUp();
};
