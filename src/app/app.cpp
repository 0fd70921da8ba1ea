#include "app/app.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <regex>

#include "app/options.h"
#include "core/scene_names.h"
#include "engine/content.h"
#include "engine/log.h"
#include "engine/pointer_feed.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/world.h"

#ifndef CHARGEBALL_VERSION
#define CHARGEBALL_VERSION "dev"
#endif

namespace chargeball {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
void onSignal(int) { g_stopRequested = 1; }

std::string executablePath(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

// "Stage3" opens the game scene with that stage beside it, as the stage select does.
bool isStageName(const std::string& name) {
    return std::regex_match(name, std::regex("Stage[1-5]"));
}

int usageError(const std::string& error) {
    std::cerr << "chargeball: " << error << "\n\n" << usage();
    return 2;
}

}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options opt;
    std::string error;
    if (!parseOptions(args, opt, error)) return usageError(error);
    if (opt.help) {
        std::cout << usage();
        return 0;
    }
    if (opt.version) {
        std::cout << "chargeball " << CHARGEBALL_VERSION << "\n";
        return 0;
    }
    eng::log::setVerbose(opt.verbose);
    if (!opt.logFile.empty() && !eng::log::openFile(opt.logFile))
        return usageError("cannot write the log file '" + opt.logFile + "'");

    auto store = std::make_shared<eng::Store>();
    std::string saveDir = opt.saveDir.empty() ? eng::Store::defaultFolder() : opt.saveDir;
    store->open(saveDir);
    if (opt.printPrefs) {
        for (const auto& [k, v] : store->entries()) std::cout << k << "=" << v << "\n";
        return 0;
    }

    std::string contentDir = opt.contentDir.empty()
                                 ? eng::ContentLibrary::findDefaultFolder(executablePath(argv[0]))
                                 : opt.contentDir;
    if (contentDir.empty()) {
        eng::log::error("cannot find the game's content; name its folder with --content DIR");
        return 1;
    }
    auto content = eng::ContentLibrary::open(contentDir, error);
    if (!content) {
        eng::log::error(error);
        return 1;
    }
    std::string first = opt.scene.empty() ? names::scene::Title : opt.scene;
    if (!content->hasScene(first))
        return usageError("unknown scene '" + first + "'");

    if (!opt.headless) {
        // The window arrives with the presentation layer; until then the game runs headless.
        std::cerr << "chargeball: this build has no game window yet; run it with --headless\n";
        store->flush();
        return 0;
    }

    eng::Random::global().seed(opt.seed ? *opt.seed
                                        : (opt.headless ? eng::Random::kDefaultSeed
                                                        : std::random_device{}()));

    eng::World world;
    world.setStore(store);
    world.setContent(content);
    auto feed = std::make_shared<eng::PointerFeed>();
    if (!opt.inputFile.empty()) {
        auto script = std::make_unique<eng::InputScript>();
        if (!script->load(opt.inputFile, error)) return usageError(error);
        feed->setScript(std::move(script));
    }
    if (!opt.recordFile.empty()) {
        auto rec = std::make_unique<eng::InputRecorder>();
        if (!rec->open(opt.recordFile, error)) return usageError(error);
        feed->setRecorder(std::move(rec));
    }
    world.addSystem(feed);

    bool loaded = isStageName(first) ? world.loadSceneNow(names::scene::InGame) &&
                                           world.loadSceneNow(first, /*additive=*/true)
                                     : world.loadSceneNow(first);
    if (!loaded) {
        store->flush();
        return 1;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    uint64_t frames = 0;
    while (!g_stopRequested && (!opt.frames || frames < *opt.frames)) {
        world.frame(1.0f / 60.0f);
        ++frames;
    }
    // A clean exit keeps every written value, flushed or not.
    bool saved = store->flush();
    return saved ? 0 : 1;
}

}  // namespace chargeball
