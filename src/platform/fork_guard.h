// Descriptors a forked child must not keep, and the window system's own
// message box, which runs in a forked child. SDL's box on X11 is such a
// child that never executes another program, so close-on-exec does not reach
// it: should this process die while a box is open, the child would hold the
// single-instance lock and the network's sockets. The child side of fork
// gives every guarded descriptor up (it then names /dev/null).
#pragma once

namespace plat::forkguard {

// Returns fd; -1 and full registries are let be.
int Guard(int fd);
// Forgets fd, then closes it.
void Close(int fd);

// While one lives, a process that this thread forks is a box's. It ends
// with this process, however this process ends (the box would otherwise stay
// on the screen holding the program's standard output and error open, and
// whoever waits for those to close would wait for ever); it takes the
// termination signals' own actions; and once a termination signal came it
// ends at once instead of showing anything.
class BoxChild {
public:
    BoxChild();
    ~BoxChild();
    BoxChild(const BoxChild&) = delete;
    BoxChild& operator=(const BoxChild&) = delete;
};
// A termination signal came: the box's process, if one is up, is ended now,
// so that the thread waiting for its answer goes on to the program's own
// ending. Safe from any thread.
void EndBoxChild();

}  // namespace plat::forkguard
