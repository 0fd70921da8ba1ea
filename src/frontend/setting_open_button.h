// The settings button of the stage-select scene: opens the settings panel.
#pragma once

#include "engine/component.h"

class SettingOpenButton : public eng::Component {
  public:
    eng::ObjectRef settingPanel;

    void OnClick();
};
