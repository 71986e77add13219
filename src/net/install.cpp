#include "net/install.h"

#include "core/hooks.h"
#include "net/qndplay.h"

void InstallNetInto(CoreHookTable& core) { core.NetPumpTick = QNDPlayPumpTick; }
