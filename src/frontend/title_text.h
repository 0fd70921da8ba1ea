// The title screen's intro and its gentle bobbing. The five pieces of the title pop in one by
// one with a squeak each, the subtitle follows, a white flash with a crash reveals the scenery
// and the player characters, then the music starts, the tap prompt shows and the title button
// starts taking taps. From then on the whole title bobs up and down.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace eng {
class AudioSource;
}
class TitleButton;

class TitleText : public eng::Component {
  public:
    // The pieces of the title, popped in this order, then the subtitle.
    eng::ObjectRef titleImage_1, titleImage_2, titleImage_3, titleImage_4, titleImage_5;
    eng::ObjectRef titleSubText;
    eng::ObjectRef tapText;     // the tap prompt
    eng::ObjectRef whiteFlash;  // full-screen white flash
    eng::ObjectRef tileMap;     // the scenery behind the title
    eng::ObjectRef playerImage_1, playerImage_2, playerImage_3, playerImage_4;
    eng::Ref<TitleButton> titleButton;  // takes taps once the intro is over
    float shakeSpeed = 1;               // radians per second of bobbing
    float shakeRange = 1;               // bobbing amplitude, world units

    eng::Vec3 defaultPos;  // where the title stands at start
    eng::Vec3 shakePos;    // the bobbing offset; only y moves
    bool shake = false;
    float time = 0;  // seconds of bobbing so far

    void start() override;
    void update() override;

    // The intro: pops, sounds, flash and the hand-over to the title button.
    eng::Sequence TitleImageAppearance();
    // The title as the intro leaves it, at once (title_intro.h says when).
    void ShowFinished();
    eng::Sequence OpenTapsNextFrame();

  private:
    // Scales a piece from nothing past its size and back, so it lands with a bounce.
    void Pop(const eng::ObjectRef& obj);

    eng::Ref<eng::AudioSource> muni1_, muni2_;
};
