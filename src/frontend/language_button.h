// The language button of the settings panel: each press switches between 日本語 and English.
// Every text on screen follows at once (its caption shows the language now spoken, in that
// language's own words); the choice is saved at once and made durable when the panel closes,
// as the other settings are.
#pragma once

#include "engine/scene/component.h"

class LanguageButton : public eng::Component {
  public:
    void OnClick();
};
