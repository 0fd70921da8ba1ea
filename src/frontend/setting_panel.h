// The settings panel: the operation type and the music and sound-effect levels, shown as they
// change, and the story replay buttons (the ending's only once the ending has been watched).
// Changes are kept in memory and in the store at once; closing the panel makes them durable.
#pragma once

#include "engine/ui/text.h"
#include "frontend/pop_up_animation.h"

namespace frontend {
// How the operation types are named to the player: their keys in the text tables.
inline constexpr const char* kOperationNormal = "settings.operation.normal";
inline constexpr const char* kOperationPull = "settings.operation.pull";
}  // namespace frontend

class SettingPanel : public PopUpAnimation {
  public:
    eng::Ref<eng::Text> operationTypeText;
    eng::Ref<eng::Text> bgmVolumeText;
    eng::Ref<eng::Text> seVolumeText;
    eng::ObjectRef endingButton;  // the ending replay button

    void onEnable() override;
    void update() override;
    void ClosePopUp() override;
};
