// What the page tells the engine reaches the game as the frame's events, each once and in a
// fixed order; outside a page, the title's Back is no page's to take and the game quits.
#include "engine/platform/browser.h"

#include <gtest/gtest.h>

namespace {

using eng::platform::Event;

std::vector<Event::Kind> taken() {
    std::vector<Event> events;
    eng::platform::takePageEvents(events);
    std::vector<Event::Kind> kinds;
    for (const Event& e : events) kinds.push_back(e.kind);
    return kinds;
}

TEST(PlatformBrowser, ThePageEventsComeOnceInOrder) {
    using K = Event::Kind;
    const int frames = eng::platform::pageFrames();
    eng::platform::noteGraphicsLost();
    eng::platform::noteBrowserBack();
    eng::platform::noteBrowserBack();  // twice in one frame: one Back, as one key press gives
    eng::platform::notePageHidden();
    EXPECT_EQ(taken(), (std::vector<K>{K::Hidden, K::Back, K::GraphicsLost}));
    EXPECT_TRUE(taken().empty());
    eng::platform::noteBrowserBack();
    eng::platform::noteGraphicsRestored();
    EXPECT_EQ(taken(), (std::vector<K>{K::Back, K::GraphicsRestored}));
    EXPECT_EQ(eng::platform::pageFrames(), frames + 3) << "one a take: one a frame";
}

TEST(PlatformBrowser, OutsideAPageTheTitlesBackIsNotThePagesToTake) {
    // Natively, and in the suite run as WebAssembly under node, where no page is.
    eng::platform::noteBrowserBack();
    (void)taken();
    EXPECT_FALSE(eng::platform::leavePage());
}

}  // namespace
