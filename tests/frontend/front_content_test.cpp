// The front-end scenes as the game ships them: each is in the catalogue, runs for a while
// without a single error line, holds the cover and the sounds its code plays by name, starts
// with its cover as its entry needs (hidden on the title, full elsewhere), and every picture and
// sound it names is in the content folder.
#include <filesystem>

#include "core/fade_panel.h"
#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "front_support.h"

namespace {

struct SceneNeeds {
    const char* scene;
    std::vector<const char*> sounds;
    bool startsCovered;
};

const SceneNeeds kScenes[] = {
    {"TitleScene", {"SE_MUNI1", "SE_MUNI2", "SE_CRASH", "SE_SELECT", "SE_DECIDE", "BGM"}, false},
    {"OpeningScene", {"SE_DECIDE", "BGM"}, true},
    {"StartScene", {"SE_DECIDE", "SE_CANCEL", "BGM"}, true},
    {"EndingScene", {"SE_DECIDE", "BGM"}, true},
    {"ThankYouScene", {"SE_DECIDE", "BGM"}, true},
};

std::vector<std::string> namedFiles(const eng::World& world) {
    std::vector<std::string> files;
    for (const auto& obj : world.allObjects())
        for (const auto& c : obj->components()) {
            if (auto* image = dynamic_cast<eng::Image*>(c.get()); image && !image->sprite.empty())
                files.push_back(image->sprite.path);
            if (auto* sprite = dynamic_cast<eng::SpriteRenderer*>(c.get()))
                files.push_back(sprite->sprite.path);
            if (auto* sound = dynamic_cast<eng::AudioSource*>(c.get()))
                files.push_back(sound->clip.path);
        }
    return files;
}

TEST(FrontendContent, EachSceneHasWhatItsCodeLooksFor) {
    auto content = testing_support::sourceContent();
    for (const auto& needs : kScenes) {
        SCOPED_TRACE(needs.scene);
        eng::World world;
        world.setContent(content);
        world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        eng::log::Capture log;
        ASSERT_TRUE(world.loadSceneNow("TitleScene"));  // where the keeper starts
        world.frame();
        if (std::string(needs.scene) != "TitleScene") {
            log.clear();
            ASSERT_TRUE(world.loadSceneNow(needs.scene));
            // The title's keeper lives on; this scene must not bring another.
            EXPECT_TRUE(world.findObjectOfType<GameManager>()->gameObject()->survivesSceneLoads());
        }
        auto cover = world.find("FadePanel")->getComponent<FadePanel>();
        ASSERT_TRUE(cover);
        eng::GameObject& image = *cover->fadeImage;
        EXPECT_EQ(image.activeSelf(), needs.startsCovered);
        EXPECT_EQ(image.transform.localScale, eng::Vec3(1, 1, 1));
        for (const char* sound : needs.sounds)
            EXPECT_TRUE(world.find(sound)->getComponent<eng::AudioSource>()) << sound;
        auto& music = *world.find("BGM")->getComponent<eng::AudioSource>();
        EXPECT_EQ(music.output, eng::AudioGroup::Music);
        EXPECT_TRUE(music.loop);
        EXPECT_TRUE(world.find("BGM")->getComponent<eng::AudioLowPassFilter>());

        for (const auto& file : namedFiles(world))
            EXPECT_TRUE(std::filesystem::exists(content->resolve(file))) << file;
        testing_support::runFrames(world, 6 * 60);
        for (const auto& line : log.texts(eng::log::Level::Error)) ADD_FAILURE() << line;
    }
}

}  // namespace
