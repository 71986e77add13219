// Descriptors a forked child must not keep. SDL's message box on X11 runs in
// a forked child that never executes another program, so close-on-exec does
// not reach it: should this process die while a box is open, the child would
// hold the single-instance lock and the network's sockets. The child side of
// fork gives every guarded descriptor up (it then names /dev/null).
#pragma once

namespace plat::forkguard {

// Returns fd; -1 and full registries are let be.
int Guard(int fd);
// Forgets fd, then closes it.
void Close(int fd);

}  // namespace plat::forkguard
