// Hints in the words of the hands in use: a text whose key has a ".keys" or ".pad" form in the
// text tables shows that form while the keyboard or a gamepad was used last, and its own words
// while the pointer was; in one-switch play a ".switch" form comes first.
#pragma once

#include <string>

#include "engine/input/actions.h"
#include "engine/scene/component.h"

// The key to show for `key` while `device` was used last: "KEY.keys" or "KEY.pad" where the
// tables hold it, else `key`.
std::string DeviceHintKey(const std::string& key, eng::Device device);

// On an interface text: follows the device used last.
class DeviceHint : public eng::Component {
  public:
    void start() override;
    void update() override;

  private:
    std::string baseKey_;
    eng::Device shown_ = eng::Device::Pointer;
};
