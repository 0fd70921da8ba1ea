#include "app/stage_watch.h"

#include <functional>
#include <system_error>
#include <vector>

#include "core/scene_names.h"
#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"

namespace {

// The open stage's scene ("Stage2"), or empty when no stage is open.
std::string openStage(const eng::World& world) {
    for (const std::string& name : world.openSceneNames())
        if (name.rfind(names::scene::StagePrefix, 0) == 0 && name != names::scene::StagePrefix)
            return name;
    return {};
}

MoveController* mover(eng::World& world) {
    eng::ObjectRef player = world.find(names::object::Player);
    return player ? player->getComponent<MoveController>().get() : nullptr;
}

}  // namespace

std::optional<StageWatch::Stamp> StageWatch::stampOf(const std::string& path) const {
    std::error_code ec;
    Stamp s;
    s.time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    s.size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    eng::FileRead file = eng::readFile(path, eng::FileKind::Content);
    if (!file.ok()) return std::nullopt;
    s.bytes = std::hash<std::string>{}(file.bytes);
    return s;
}

void StageWatch::frame(eng::World& world) {
    carryCheckpoint(world);
    if (++frames_ % kLookEvery != 0) return;
    const std::string stage = openStage(world);
    if (stage != stage_) {
        // Another stage (or none): its file is watched from how it is now.
        stage_ = stage;
        path_ = stage.empty() ? std::string() : content_.sceneFile(stage);
        stamp_ = path_.empty() ? std::nullopt : stampOf(path_);
        problem_.clear();
        return;
    }
    if (path_.empty()) return;
    auto now = stampOf(path_);
    if (now == stamp_) return;
    stamp_ = now;
    if (now) reload(world);  // a file gone for a moment (an editor saving) comes back later
}

void StageWatch::reload(eng::World& world) {
    const eng::ContentLibrary::Entry* entry = content_.sceneEntry(stage_);
    if (!entry) return;
    std::vector<std::string> errors;
    // The new layout must build before the stage goes: objects are made and dropped, none of
    // them in the world.
    auto builds = [&](std::vector<std::string>& found) {
        std::vector<std::shared_ptr<eng::GameObject>> roots;
        return eng::buildScene(world, content_, stage_, roots, found);
    };
    if (!content_.reload(entry->file, errors, builds)) {
        problem_ = errors.empty() ? path_ + ": cannot be read" : errors.front();
        for (const auto& e : errors) eng::log::error(e);
        eng::log::error(path_ + " changed but does not load; the layout loaded before plays on");
        return;
    }
    problem_.clear();
    ++reloads_;
    eng::log::info(path_ + " changed: " + stage_ + " loaded again");
    checkpoint_.reset();
    if (MoveController* m = mover(world))
        if (!(m->checkPoint == m->defaultRespawnPos)) checkpoint_ = m->checkPoint;
    loadsBefore_ = world.sceneLoads();
    settleFrames_ = 2;
    // A stage is always two scenes: the game scene, and the stage's layout beside it.
    world.loadScene(names::scene::InGame);
    world.addScene(stage_);
}

void StageWatch::carryCheckpoint(eng::World& world) {
    if (!checkpoint_ || world.sceneLoads() < loadsBefore_ + 2) return;
    // The new attempt's start has put the ball at the start; a frame later it goes on from the
    // checkpoint reached before.
    if (settleFrames_-- > 0) return;
    if (MoveController* m = mover(world)) {
        m->checkPoint = *checkpoint_;
        m->GoToCheckPoint();
    }
    checkpoint_.reset();
}
