// One pass over the interface: fits every root canvas to the screen, places every element
// (hidden ones too, so game code reads right positions when it shows them), and lists the
// shown elements in drawing order: canvases and lifted subtrees by sorting value, and inside
// each, depth first in the scene's object order. Hit tests walk the same list backwards.
//
// Which objects hold canvases and interface parts is kept between passes in a plan, made again
// only when the world's interface version moves (a part added, removed or moved); each pass
// then goes through the plan alone, reading the switches, fields and placements as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace eng {

class World;
class GameObject;
class Component;
class Canvas;
class CanvasGroup;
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
    // The topmost element under a point in pixels that catches the pointer, or nullptr. What
    // reacts is hit in its box grown to kMinHitSide design pixels (hitBox).
    const InterfaceItem* hit(Vec2 px) const;
    // The screen box (lowest and highest corner, in pixels) in which `item` takes the pointer:
    // its laid-out box, grown for what reacts; unturned elements only (as all controls are).
    std::pair<Vec2, Vec2> hitBox(const InterfaceItem& item) const;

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
    // An object of a canvas's subtree that holds interface parts, or has such below it.
    struct PlanNode {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;                // the first, on or off
        Canvas* canvas = nullptr;                     // the first, on or off
        uint32_t partsBegin = 0, partsEnd = 0;        // pictures, texts, controls, groups
        uint32_t handlersBegin = 0, handlersEnd = 0;  // PointerHandler components
        uint32_t end = 0;                             // one past its subtree's last node
    };
    enum class PartKind : uint8_t { Image, Text, Control, Group };
    struct PlanPart {
        PartKind kind;
        Component* component;
    };
    struct PlanRoot {
        Canvas* canvas;
        uint32_t node;
    };
    void makePlan(World& world);
    void findCanvases(GameObject& obj);
    bool addNode(GameObject& obj);
    void walk(uint32_t node, size_t layer, Vec2 parentSize, Vec2 parentPivot, Inherited from,
              bool rootCanvas);
    size_t newLayer(int sortingOrder);

    int width_ = 0, height_ = 0;
    std::vector<Layer> layers_;  // kept between passes for their memory
    size_t layerCount_ = 0;
    std::vector<size_t> order_;
    std::vector<InterfaceItem> items_;
    std::set<std::string> reportedNoRect_;  // content errors are reported once per object

    const World* planWorld_ = nullptr;
    uint64_t planVersion_ = 0;
    std::vector<PlanRoot> planRoots_;  // root canvases in scene order
    std::vector<PlanNode> plan_;       // depth first
    std::vector<PlanPart> planParts_;
    std::vector<Component*> planHandlers_;
};

}  // namespace eng
