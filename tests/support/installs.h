// The libraries' own implementations of the interfaces below them, installed
// for a test as the programs install them; the seat's reset (the next test's
// start) puts the headless one back.
#pragma once
#include "core/seat.h"

namespace testsupport {

template <class Impl, class I>
Impl& InstallOwn(ImplSeat<I>& seat) {
    static Impl impl;
    seat.Use(&impl);
    return impl;
}

}  // namespace testsupport
