#include "engine/scene/component.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const {
    if (object_) return object_->transform;
    if (!detached_) detached_ = std::make_shared<GameObject>();
    return detached_->transform;
}

World* Component::world() const {
    return object_ ? object_->world() : nullptr;
}

const std::string& Component::typeName() const {
    static const std::string plain = "Component";
    return typeName_ ? *typeName_ : plain;
}

std::string Component::describe() const {
    return typeName() + " on '" + (object_ ? object_->path() : std::string("nothing")) + "'";
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (World* w = world()) w->noteActivityChange();
    // isAlive() rules out a null object_ before it is dereferenced. On a hidden object only
    // enabled_ changes, and activateWalk() delivers onEnable once the object is shown.
    if (!detail::isAlive(this) || !object_->activeInHierarchy()) return;
    if (on && !enableNotified_) {
        // Set before the call, so a callback that toggles the component again sees the current
        // state.
        enableNotified_ = true;
        onEnable();
    } else if (!on && enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && detail::isAlive(this) && object_->activeInHierarchy();
}

SequenceHandle Component::startSequence(Sequence seq) {
    World* w = world();
    if (!w || !detail::isAlive(this) || !object_->activeInHierarchy()) {
        // An inactive object cannot run sequences; the routine never starts.
        log::error("cannot start a sequence on " + describe() + ": its object is inactive");
        return {};
    }
    return w->startSequence(*this, std::move(seq));
}

void Component::stopSequence(const SequenceHandle& h) {
    if (auto s = h.state()) s->cancelled = true;
}

void Component::stopAllSequences() {
    if (World* w = world()) w->stopSequences(*this);
}

void Component::invoke(std::string_view op, float seconds) {
    if (World* w = world()) w->invoke(*this, op, seconds);
}

void Component::cancelInvoke(std::string_view op) {
    if (World* w = world()) w->cancelInvoke(*this, op);
}

void Component::cancelInvoke() {
    if (World* w = world()) w->cancelInvoke(*this, "");
}

bool Component::isInvoking(std::string_view op) const {
    World* w = world();
    return w && w->isInvoking(*this, op);
}

ObjectRef Component::find(std::string_view name) const {
    // Asks the current world, not this component's own, so a detached component can search too.
    World* w = World::current();
    ObjectRef r = w ? w->find(name) : ObjectRef();
    r.describe("object '" + std::string(name) + "'", describe());
    return r;
}

}  // namespace eng
