#include "player/player_icon.h"

#include "engine/registry.h"

void PlayerIcon::Expantion() {}

ENG_REGISTER(PlayerIcon, t) { t.op("Expantion", &PlayerIcon::Expantion); }
