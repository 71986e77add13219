#pragma once

void FreeGlobalSprites();
void PlayAmbientByTime();
