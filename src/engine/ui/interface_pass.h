// One pass over the interface: fits every root canvas to the screen, places every element
// (hidden ones too, so game code reads right positions when it shows them), and lists the
// shown elements in drawing order: canvases and lifted subtrees by sorting value, and inside
// each, depth first in the scene's object order. Hit tests walk the same list backwards.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace eng {

class World;
class GameObject;
class RectTransform;
class Image;
class Text;
class UIControl;

struct InterfaceItem {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;        // enabled ones only
    Text* text = nullptr;          // enabled ones only
    UIControl* control = nullptr;  // enabled ones only
    bool hasHandlers = false;      // a PointerHandler component is on the object
    float alpha = 1;               // product of the CanvasGroups above
    bool hittable = true;          // no CanvasGroup above lets the pointer through
    bool interactable = true;      // no CanvasGroup above turns controls off

    // Takes pointer events: a control (or handler) that may react now.
    bool reacts() const;
    // Stops the pointer: reacts, or is a blocker image.
    bool catchesPointer() const;
};

class InterfacePass {
  public:
    void run(World& world, int screenW, int screenH);
    // In drawing order, bottom first.
    const std::vector<InterfaceItem>& items() const { return items_; }
    // The topmost element under a point in pixels that catches the pointer, or nullptr.
    const InterfaceItem* hit(Vec2 px) const;

  private:
    struct Layer {
        int sortingOrder = 0;
        size_t found = 0;  // discovery order, the tie-break
        std::vector<InterfaceItem> items;
    };
    struct Inherited {
        float alpha = 1;
        bool hittable = true;
        bool interactable = true;
        bool shown = true;
    };
    void walk(GameObject& obj, size_t layer, Vec2 parentSize, Vec2 parentPivot, Inherited from,
              bool rootCanvas);
    void findCanvases(GameObject& obj, bool shown);
    size_t newLayer(int sortingOrder);

    int width_ = 0, height_ = 0;
    std::vector<Layer> layers_;  // kept between passes for their memory
    size_t layerCount_ = 0;
    std::vector<size_t> order_;
    std::vector<InterfaceItem> items_;
    std::set<std::string> reportedNoRect_;  // content errors are reported once per object
};

}  // namespace eng
