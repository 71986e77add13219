// What start-up needs to know of the builder beyond its hook routines.
#pragma once
#include "startup/startup.h"

ProgramInfo BuilderProgramInfo();
