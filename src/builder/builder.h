// The scenario builder's own routines behind the routines it defines by name
// (routines.cpp).
#pragma once
#include <cstdint>

#include "platform/messages.h"

int32_t BuilderWindowCreated();
int32_t BuilderMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                             intptr_t* result);
int32_t BuilderDisplayModeChanged(int32_t mode);
void RefreshDisplay();
void BuilderShutdown();

