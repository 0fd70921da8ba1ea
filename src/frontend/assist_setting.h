// One assist or comfort setting of the settings panel (see core/assists.h): a button whose
// label says the setting's state; a tap moves it to the next choice, from the last back to the
// first. A setting never chosen shows its default (in a browser, the system's wish for less
// motion) until the first tap writes a value. Written at once, made durable when the panel
// closes, like the other settings.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

class AssistSetting : public eng::Component {
  public:
    enum class Setting { shake, flashing, vibration, speed };
    Setting setting = Setting::shake;
    eng::Ref<eng::Text> stateText;  // the setting's state, in words

    void start() override;
    void update() override;
    void OnClick();

    // The saved value the setting has now (what a missing key reads as, too).
    int value() const;

  private:
    void showState();
    int shown_ = -1;
};

ENG_ENUM(AssistSetting::Setting, {"shake", "flashing", "vibration", "speed"});
