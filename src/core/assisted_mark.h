// The word that marks a clear or a stage's records as made with an assist (a slowed game):
// on the result, "Assisted 80%" when the clear was played slowed and nothing otherwise.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/text.h"

class AssistedMark : public eng::Component {
  public:
    eng::Ref<eng::Text> text;  // the object's own when not linked

    void onEnable() override;
};
