// The settings button of the stage-select scene: opens the settings panel.
#pragma once

#include "engine/scene/component.h"

class SettingOpenButton : public eng::Component {
  public:
    eng::ObjectRef settingPanel;

    void OnClick();
};
