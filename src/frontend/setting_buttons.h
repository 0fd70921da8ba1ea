// One change button of the settings panel: switches the operation type, or moves the music or
// sound-effect level one step within 0 to 5. The mixer follows at once and the new value is
// written to the store (made durable when the panel closes).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class SettingButtons : public eng::Component {
  public:
    enum class ButtonType { operation, bgm_right, bgm_left, se_right, se_left };
    ButtonType buttonType = ButtonType::operation;

    void OnClick();
};

ENG_ENUM(SettingButtons::ButtonType, {"operation", "bgm_right", "bgm_left", "se_right", "se_left"});
