// The scenario builder's own routines behind its hook routines.
#pragma once
#include <cstdint>

#include "platform/messages.h"

int32_t BuilderWindowCreated();
int32_t BuilderMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                             intptr_t* result);
int32_t BuilderDisplayModeChanged(int32_t mode);
void RefreshDisplay();
void BuilderShutdown();
// The map engine's and the rules' hooks as the builder runs them (start-up
// installs them before the first map is made).
void InstallBuilderHooks();

