// An on/off row of the settings panel: a button that switches one saved setting, and the text
// that shows its state. The setting lives under its own store key, outside the fresh save, so a
// save made before the setting existed reads it as the default. A switch is written to the store
// at once and made durable when the panel closes, like the other settings.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

class SettingToggle : public eng::Component {
  public:
    std::string key;                // the store key of the setting
    bool defaultOn = true;          // what a save without the key reads as
    eng::Ref<eng::Text> stateText;  // shows onLabel or offLabel
    std::string onLabel = "ON";
    std::string offLabel = "OFF";

    bool IsOn() const;
    // Bound to the button's click: switches the setting (while the panel takes presses).
    void OnClick();

    void update() override;
};
