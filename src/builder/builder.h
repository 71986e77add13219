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
// The rules' and the builder's implementations of the map engine's
// interfaces, and the builder's shell (RunGame installs them before the
// first map is made).
void InstallBuilderHooks();

