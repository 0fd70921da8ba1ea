// The best rank of one stage as a coloured letter: gold SS and S, pink A, green B, grey C
// ("–" in grey for a stage never cleared).
#pragma once

#include "engine/base/math.h"
#include "engine/ui/text.h"

class RankText : public eng::Component {
  public:
    int stageNum = 0;
    eng::Rgba color_SS{1, 0.8431373f, 0, 1};
    eng::Rgba color_S{1, 0.8431373f, 0, 1};
    eng::Rgba color_A{1, 0.0784314f, 0.5764706f, 1};
    eng::Rgba color_B{0, 1, 0.4980392f, 1};
    eng::Rgba color_C{0.8117647f, 0.8117647f, 0.8117647f, 1};
    eng::Ref<eng::Text> rankText;  // the text on the same object, taken on start

    void start() override;
    // Shows rank code `rank` (0 C to 4 SS); any other code changes nothing.
    void SetUp(int rank);
};
