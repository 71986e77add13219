// Where a lower library finds the implementation of an interface it owns and
// a higher layer implements (the tactical view, the program's shell, the
// network link...). The library defines one seat per interface, holding the
// implementation it runs with on its own: its headless one (the neutral
// answers), or where the library has a real answer of its own, that (the
// core's screen reports through the log); a program puts its own
// implementation in the seat at start, a test for the span of a ScopedUse.
// The owning library's reset for tests puts the library's own back.
#pragma once
#include <type_traits>

template <class I>
class ImplSeat {
public:
    constexpr explicit ImplSeat(I& headless) : headless_(&headless), current_(&headless) {}
    ImplSeat(const ImplSeat&) = delete;
    ImplSeat& operator=(const ImplSeat&) = delete;

    I& Get() const { return *current_; }
    // Installs impl (null: the headless implementation); the one it replaces.
    I* Use(I* impl) {
        I* previous = current_;
        current_ = impl ? impl : headless_;
        return previous;
    }
    void Reset() { current_ = headless_; }
    bool IsHeadless() const { return current_ == headless_; }

private:
    I* headless_;
    I* current_;
};

// Installs an implementation for its lifetime and puts the one it replaced
// back at its end (tests).
template <class I>
class ScopedUse {
public:
    ScopedUse(ImplSeat<I>& seat, std::type_identity_t<I>& impl) : seat_(seat), previous_(seat.Use(&impl)) {}
    ~ScopedUse() { seat_.Use(previous_); }
    ScopedUse(const ScopedUse&) = delete;
    ScopedUse& operator=(const ScopedUse&) = delete;

private:
    ImplSeat<I>& seat_;
    I* previous_;
};
