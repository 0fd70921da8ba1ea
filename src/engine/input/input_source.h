// Where a frame's input events come from: each source writes its events into the input at the
// start of the frame, before anything reads it. The world calls its sources (World::addSystem)
// in the order they were added, among its systems' own input steps.
#pragma once

namespace eng {

class Input;

class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void feed(Input& input) = 0;
};

}  // namespace eng
