// The names the game's code and its scenes share: scene objects found by name, tags compared on
// contact, scene names, sounds, and animation and mixer parameters. Every other file quotes these
// constants, so a name is spelt in one place only.
#pragma once

namespace names {

// Scene objects found by name.
namespace object {
inline constexpr const char* Player = "Player";
inline constexpr const char* PlayerIcon = "PlayerIcon";
inline constexpr const char* MainCamera = "Main Camera";
inline constexpr const char* BGM = "BGM";
inline constexpr const char* FadePanel = "FadePanel";
inline constexpr const char* KeyIcon = "KeyIcon";
inline constexpr const char* StageData = "StageData";
inline constexpr const char* ReviveObjects = "ReviveObjects";
inline constexpr const char* Stage = "Stage";
inline constexpr const char* DeathTransition = "DeathTransition";
inline constexpr const char* ResultPanel = "ResultPanel";
}  // namespace object

// Tags compared when two bodies touch.
namespace tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* Coin = "Coin";
inline constexpr const char* BigCoin = "BigCoin";
inline constexpr const char* Key = "Key";
inline constexpr const char* CheckPoint = "CheckPoint";
inline constexpr const char* Wind = "Wind";
inline constexpr const char* Sea = "Sea";
inline constexpr const char* ThunderArea = "ThunderArea";
inline constexpr const char* Space = "Space";
inline constexpr const char* BreakableObject = "BreakableObject";
inline constexpr const char* BossEnemy = "BossEnemy";
inline constexpr const char* Goal = "Goal";
inline constexpr const char* DeadPoint = "DeadPoint";
inline constexpr const char* WindBreaker = "WindBreaker";
}  // namespace tag

// Scenes, loaded by name. A stage layout is "Stage" followed by its number.
namespace scene {
inline constexpr const char* Title = "TitleScene";
inline constexpr const char* Opening = "OpeningScene";
inline constexpr const char* StageSelect = "StartScene";
inline constexpr const char* InGame = "InGame";
inline constexpr const char* Ending = "EndingScene";
inline constexpr const char* ThankYou = "ThankYouScene";
inline constexpr const char* StagePrefix = "Stage";
inline constexpr const char* RaceCheck = "RaceCheckScene";
}  // namespace scene

// Sounds: each is a scene object of that name holding one audio source.
namespace sound {
inline constexpr const char* Decide = "SE_DECIDE";
inline constexpr const char* Cancel = "SE_CANCEL";
inline constexpr const char* Select = "SE_SELECT";
inline constexpr const char* Spawn = "SE_SPAWN";
inline constexpr const char* Respawn = "SE_RESPAWN";
inline constexpr const char* Death = "SE_DEATH";
inline constexpr const char* Charge = "SE_CHARGE";
inline constexpr const char* Jump = "SE_JUMP";
inline constexpr const char* Coin = "SE_COIN";
inline constexpr const char* BigCoin = "SE_BIGCOIN";
inline constexpr const char* Key = "SE_KEY";
inline constexpr const char* CheckPoint = "SE_CHECKPOINT";
inline constexpr const char* SpeedBlock = "SE_SPEEDBLOCK";
inline constexpr const char* Thunder = "SE_THUNDER";
inline constexpr const char* Crush = "SE_CRUSH";
inline constexpr const char* Bump = "SE_BUMP";  // a speed gate hit too slowly
inline constexpr const char* Shot = "SE_SHOT";
inline constexpr const char* CountLoop = "SE_COUNT_LOOP";
inline constexpr const char* Muni1 = "SE_MUNI1";
inline constexpr const char* Muni2 = "SE_MUNI2";
inline constexpr const char* Crash = "SE_CRASH";
inline constexpr const char* Music = "BGM";
}  // namespace sound

// Animation state machine parameters of the player's sprite, and the mixer's exposed volumes.
namespace param {
inline constexpr const char* OnAir = "OnAir";
inline constexpr const char* Charge = "Charge";
inline constexpr const char* Mode = "Mode";
inline constexpr const char* Goal = "Goal";
inline constexpr const char* MixerBGM = "BGM";
inline constexpr const char* MixerSE = "SE";
}  // namespace param

}  // namespace names
