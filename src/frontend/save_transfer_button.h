// The settings panel's save buttons: "export" hands the save file to the player (a download on
// a phone, a file beside the save on a desktop) so it can be carried to another machine;
// "import" takes such a file back in place of this machine's save. A file that is not a save is
// refused and the save here stays as it was; a good one replaces it whole, and the select
// screen opens again on the records and settings it holds.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

class SaveTransferButton : public eng::Component {
  public:
    enum class ButtonType { export_save, import_save };
    ButtonType buttonType = ButtonType::export_save;
    eng::Ref<eng::Text> messageText;  // what became of the last press
    // The messages, as keys of the text tables.
    std::string exportedMessage = "save.exported";
    std::string exportFailedMessage = "save.export_failed";
    std::string refusedMessage = "save.refused";
    std::string unreadableMessage = "save.unreadable";

    void OnClick();
    // The import button takes the file the player picked, whenever it arrives.
    void update() override;

  private:
    void say(const std::string& message);
};

ENG_ENUM(SaveTransferButton::ButtonType, {"export_save", "import_save"});
