// An on/off setting of the settings panel: a button whose label says the setting's state, and a
// tap switches it. The setting is a saved key (1 on, 0 off) that the fresh save data does not
// hold, so a missing key reads as the setting's default. Written at once, made durable when the
// panel closes, like the other settings.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace eng {
class Store;
}

class SettingToggle : public eng::Component {
  public:
    std::string key;                // the saved key, e.g. "Ghosts"
    bool defaultOn = true;          // what a missing key reads as
    eng::Ref<eng::Text> stateText;  // shows the words of onText or offText (text keys)
    std::string onText = "settings.on";
    std::string offText = "settings.off";

    void start() override;
    void update() override;
    void OnClick();
    bool isOn() const;

    // The setting as saved under `key`, or `defaultOn` when the key is missing.
    static bool IsOn(const eng::Store& store, std::string_view key, bool defaultOn);

  private:
    void showState();
    bool shownOn_ = false;
};
