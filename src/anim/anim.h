#pragma once
#include <cstdint>

int32_t AnimEngineCloseSprites();
int32_t AnimEngineDestroy();
