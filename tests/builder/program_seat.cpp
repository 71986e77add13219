// The builder's tests run the builder's own program, as its main installs
// it, installed again at every reset.
#include "builder/wiring.h"
#include "platform/platform.h"

KEZ_REGISTER_TEST_RESET(g_builderProgramRegistered, Builder, &InstallBuilderProgram);
