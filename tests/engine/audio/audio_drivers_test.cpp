// Which sound drivers SDL may try: on a machine without a sound card, none that print ALSA's
// complaints to the player's terminal before failing; with a card, SDL's own choice.
#include "engine/audio/audio_drivers.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(AudioDrivers, TheKernelsCardListTellsWhetherThereIsACard) {
    testing_support::TempDir dir;
    const struct {
        const char* text;  // nullptr: no such file (no sound support in the kernel)
        bool card;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"--- no soundcards ---\n", false},
        {" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
         "                      HDA Intel PCH at 0xf7f10000 irq 32\n",
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string file = dir.file("cards" + std::to_string(n++));
        if (c.text) dir.write("cards" + std::to_string(n - 1), c.text);
        EXPECT_EQ(eng::audio::hasSoundCard(file), c.card) << (c.text ? c.text : "(no file)");
    }
}

TEST(AudioDrivers, WithoutACardTheDriversThatTouchTheCardAreLeftOut) {
    const std::vector<std::string> sdl = {"pipewire", "pulseaudio", "alsa", "sndio",
                                          "jack",     "disk",       "dummy"};
    EXPECT_EQ(eng::audio::driversToTry(sdl, /*soundCard=*/true), "") << "SDL's own choice";
    EXPECT_EQ(eng::audio::driversToTry(sdl, false), "pipewire,pulseaudio,jack");
    EXPECT_EQ(eng::audio::driversToTry({"alsa", "dummy"}, false), "none")
        << "nothing worth trying: SDL fails at once, quietly";
}

}  // namespace
