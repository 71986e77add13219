// What start-up needs to know of the builder beyond the routines it defines
// by name.
#pragma once
#include "startup/startup.h"

ProgramInfo BuilderProgramInfo();
