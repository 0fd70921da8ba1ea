// The application: reads the command line, opens the save data and the content, and runs the
// game's frames headless or in a window until asked to stop.
#pragma once

namespace chargeball {

int runApp(int argc, char** argv);

}  // namespace chargeball
