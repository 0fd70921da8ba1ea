/*
 * Picks the text-table key that fits the input device used last and sets it on the text of the
 * same object when that device changes.
 */
#include "ui/device_hint.h"

#include "engine/content/text_table.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "player/one_switch.h"

std::string DeviceHintKey(const std::string& key, eng::Device device) {
    if (key.empty()) return key;
    // One switch: a hint of its own where there is one, whatever the switch is.
    if (OneSwitchOn() && eng::TextTable::instance().has(key + ".switch")) return key + ".switch";
    if (device == eng::Device::Pointer) return key;
    std::string hint = key + (device == eng::Device::Keyboard ? ".keys" : ".pad");
    return eng::TextTable::instance().has(hint) ? hint : key;
}

void DeviceHint::start() {
    if (auto text = getComponent<eng::Text>()) baseKey_ = text->key;
    shown_ = eng::Device::Pointer;
    update();
}

void DeviceHint::update() {
    const eng::Device device = eng::input().lastDevice();
    if (device == shown_) return;
    shown_ = device;
    // The key is built from baseKey_, not from the text's current key, so going from keyboard to
    // gamepad gives "KEY.pad" and not "KEY.keys.pad".
    if (auto text = getComponent<eng::Text>()) text->setKey(DeviceHintKey(baseKey_, device));
}

ENG_REGISTER(DeviceHint, t) {
    (void)t;
}
