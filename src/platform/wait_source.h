// A wait of the main thread on descriptors of its own. While a wait source
// is set, the main thread's message waits go to it: it is handed the
// longest wait and a descriptor that turns readable when a message is
// posted, and answers true when it waited (false: the usual wait follows).
// The network sets one while it waits for packets, so the thread that
// wants them reads the links itself instead of sleeping until another
// thread hands them over.
#pragma once
#include <cstdint>

namespace plat {

using WaitSource = bool (*)(uint32_t maxMs, int messageFd);
// Main thread; null: none.
void SetWaitSource(WaitSource source);
WaitSource CurrentWaitSource();

}  // namespace plat
