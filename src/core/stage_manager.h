// The stage flow. (Skeleton: the play state and calls every in-game component uses.)
#pragma once

#include "core/singleton_component.h"

class StageManager : public SingletonComponent<StageManager> {
public:
    int stage = 1;
    float time = 0;
    float resultTime = 0;
    int coin = 0;
    int keyCount = 0;
    bool isPlayable = false;
    bool buttonPlayable = false;
    bool cameraMode = false;
    bool menuMode = false;
    int evaluate = 0;

    void StageStart();
    void StageEnd();
    void Respawn();
    void Restart();
    void ShowInterstitial();
};
