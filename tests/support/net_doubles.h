// Stand-ins for what a network test scripts around the session: the
// connection screen's host or join and its status lines, and the program's
// pump pass that hands the network's notices to the main thread. Each stays
// installed until the seats' reset (the next test's start).
#pragma once
#include "core/shell.h"
#include "net/qndplay.h"
#include "support/net_doubles.h"

namespace testsupport {

// A connection screen whose host or join (1 connected) and status lines the
// test gives; what it leaves unset is the real screen's.
class ScriptedConnectionScreen final : public MenuConnectionScreen {
public:
    int32_t (*connect)(ConnectionSetup* setup) = nullptr;
    void (*status)(const char* line) = nullptr;
    int32_t ConnectGetInfo(ConnectionSetup* setup) override {
        return connect ? connect(setup) : MenuConnectionScreen::ConnectGetInfo(setup);
    }
    void SetConnectStatus(const char* line) override {
        if (status) status(line);
        else MenuConnectionScreen::SetConnectStatus(line);
    }
};

inline ScriptedConnectionScreen& ScriptedConnection() {
    static ScriptedConnectionScreen screen;
    if (&ConnectionScreen() != &screen) {
        screen = ScriptedConnectionScreen{};
        g_ConnectionScreenSeat.Use(&screen);
    }
    return screen;
}
// The session is hosted or joined as `connect` says.
inline void ScriptConnect(int32_t (*connect)(ConnectionSetup*)) { ScriptedConnection().connect = connect; }
// The status lines go to `status`.
inline void ScriptConnectStatus(void (*status)(const char*)) { ScriptedConnection().status = status; }

// The game's pump pass for the network: received notices and chat reach the
// main thread once per pass.
class NetPumpShell final : public HeadlessShell {
public:
    void NetPumpTick() override { QNDPlayPumpTick(); }
};
inline void InstallNetPump() {
    static NetPumpShell shell;
    g_ShellSeat.Use(&shell);
}

}  // namespace testsupport
