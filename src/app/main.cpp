// chargeball: the game's entry point. Everything it does is in app.cpp, so the tests run the
// same code.
#include "app/app.h"

int main(int argc, char** argv) {
    return chargeball::runApp(argc, argv);
}
