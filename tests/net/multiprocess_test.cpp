// Several machines in separate processes on 127.0.0.1: the parent starts
// this test binary again once per player, each child running the child-mode
// test (skipped when run on its own). The children seat themselves as the
// lobby would, run the network steps of the mission start (seed, barrier,
// state relay, barrier) and play scripted turns through the ACTION exchange
// with a small stand-in for the game's order execution that draws from a
// shared generator. After every turn each prints a digest of all tables, the
// generator and the draw count; every surviving process must agree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/chance.h"
#include "core/core.h"
#include "map/characters.h"
#include "net/net.h"
#include "net_fixture.h"
#include "records/item_codec.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "support/child_process.h"
#include "support/installs.h"
#include "support/net_doubles.h"
#include "support/test_support.h"
#include "net/install.h"


namespace {

using nettest::NetTest;
using Clock = std::chrono::steady_clock;

// ---- The child: one machine ---------------------------------------------------

// The game's own draws, which every machine seeds from the host's seed.
int32_t Draw(int32_t n) { return Random(n); }

// The stand-in for the game's ExecuteAction: the order's soldier changes by
// the action code and a draw.
void ExecuteAction(int32_t side) {
    const TeamRecord& t = g_TeamTable[side];
    MsnChar* c = MsnCharAt(t.soldier);
    if (!c) return;
    c->ap = int16_t(c->ap + t.action + Draw(10));
    c->facing = int16_t(Draw(8));
    PlaceCharacterAtCell(t.soldier, int16_t(Draw(130)), int16_t(Draw(100)), 0);
}

uint64_t Digest(int32_t liveMask) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (int32_t s = 0; s < kSides; ++s) {
        TeamRecord t = g_TeamTable[s];
        t.control = kControlComputer;   // local to each machine
        uint8_t b[kTeamRecordSize];
        EncodeTeamRecord(t, b);
        mix(b, sizeof b);
    }
    std::vector<uint8_t> soldiers(kSoldierBlockBytes);
    EncodeSoldierBlock(soldiers.data());
    mix(soldiers.data(), soldiers.size());
    std::vector<uint8_t> items(kItemTableBytes);
    EncodeItemTable(items.data());
    mix(items.data(), items.size());
    for (int32_t i = 0; i < kMissionSlots; ++i) {
        uint8_t p[kPlacementSize];
        NetEncodePlacement(i, p);
        mix(p, sizeof p);
    }
    const uint32_t extra[3] = {uint32_t(RandomIndex()), uint32_t(RandomMainDrawCount()), uint32_t(liveMask)};
    mix(reinterpret_cast<const uint8_t*>(extra), sizeof extra);
    // Per-record hashes, so a mismatch names the first differing record.
    if (std::getenv("KEZ_NET_DUMP")) {
        for (int32_t s = 0; s < kSides; ++s) {
            uint64_t x = 1469598103934665603ull;
            TeamRecord t = g_TeamTable[s];
            t.control = kControlComputer;
            uint8_t b[kTeamRecordSize];
            EncodeTeamRecord(t, b);
            for (uint8_t v : b) x = (x ^ v) * 1099511628211ull;
            if (s < 4) std::printf("team %d %016llx\n", s, (unsigned long long)x);
        }
        for (int32_t s = 0; s < kMissionSlots; ++s) {
            uint8_t b[kMsnCharBytes];
            EncodeMsnChar(g_MsnChar[s], b);
            uint64_t x = 1469598103934665603ull;
            for (uint8_t v : b) x = (x ^ v) * 1099511628211ull;
            std::printf("char %d %016llx\n", s, (unsigned long long)x);
        }
        std::printf("gen %d %d live %d\n", RandomIndex(), RandomMainDrawCount(), liveMask);
    }
    return h;
}

std::vector<int32_t> Slots(const char* text) {
    std::vector<int32_t> out;
    for (const char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '3') {
            out.push_back(*p - '0');
        }
    return out;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

TEST_F(NetTest, ChildPlaysOneMachine) {
    const char* role = std::getenv("KEZ_NET_CHILD");
    if (!role) GTEST_SKIP() << "started by the multi-process test only";
    const std::vector<int32_t> slots = Slots(std::getenv("KEZ_NET_SLOTS"));
    const int32_t own = std::atoi(std::getenv("KEZ_NET_OWN"));
    const int32_t turns = std::atoi(std::getenv("KEZ_NET_TURNS"));
    const int32_t dieAt = std::getenv("KEZ_NET_DIE_AT") ? std::atoi(std::getenv("KEZ_NET_DIE_AT")) : -1;
    static std::string address, name;
    name = "P" + std::to_string(own);
    address = std::getenv("KEZ_NET_ADDRESS") ? std::getenv("KEZ_NET_ADDRESS") : "";
    if (std::string(role) == "host")
        testsupport::ScriptedConnection().connect = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionHost("Game", name.c_str(), 0) == 0 ? 1 : 0;
        };
    else
        testsupport::ScriptedConnection().connect = [](ConnectionSetup* s) {
            s->noResend = 1;
            // A machine loaded by other builds can starve the host long enough
            // for a link to time out while it is made; a failed join leaves
            // nothing open, so asking again is what a player would do.
            for (int attempt = 0; attempt < 4; ++attempt) {
                if (SessionJoin(address, nullptr, name.c_str()) == 0) return 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            return 0;
        };
    ASSERT_NE(QNNetSpy(), 0);
    QNDPlayGetState()->setup.noResend = 1;
    testsupport::InstallNetPump();
    if (std::string(role) == "host") Say("PORT " + std::to_string(QNDPlaySession()->ListenPort()));
    Say("JOINED");
    // Each player is named after its slot, as the lobby would seat it.
    for (auto end = Clock::now() + std::chrono::seconds(120);
         Clock::now() < end && (QNNPlayerEnumList() != 0 || NetPlayerList().size() < slots.size());)
        CorePumpMessage();
    ASSERT_EQ(NetPlayerList().size(), slots.size());
    for (const NetPlayerEntry& e : NetPlayerList()) {
        const int32_t slot = e.shortName[1] - '0';
        ASSERT_TRUE(slot >= 0 && slot < kNetSlots) << e.shortName;
        g_NetPlayerSlot[slot].playerId = e.id;
        g_NetPlayerSlot[slot].state = kSlotOccupied;
    }
    g_NetOwnSlot = own;
    g_NetGameState.netGame = g_NetGameState.netMission = 1;
    for (auto& it : g_ItemTable) it = ItemInstance{-1, {}, -1, 0, -1, -1, 0, 0, 0, {}, 0};
    for (auto& c : g_MsnChar) {
        c = MsnChar{};
        c.heldItem = c.rosterLink = c.portrait = -1;
        for (auto& l : c.mesh)
            for (auto& col : l)
                for (auto& cell : col) cell = -1;
    }
    ClearCharacterPlacements();
    for (auto& t : g_TeamTable) {
        t = TeamRecord{};
        t.soldier = t.targetSoldier = -1;
        for (auto& m : t.members) m = {-1, -1, 0};
        for (auto& d : t.lockedDoors) d = -1;
        for (auto& s : t.sightingOrder) s = -1;
    }
    CurrentSide = -1;

    // The mission start's network steps.
    RandomResetDrawCounts();
    if (own == 0) {
        ASSERT_EQ(NetBroadcastSeed(), 1);
    }
    NetBarrier();
    if (own != slots.front()) NetWaitStatePassed(own - 1);
    for (int32_t i = 0; i < 8; ++i) {
        MsnChar& c = g_MsnChar[8 * own + i];
        std::snprintf(c.name, sizeof c.name, "S%d", 8 * own + i);
        c.team = int16_t(own);
        c.rosterLink = int16_t(i);   // from the player's roster
        // An American private as the roster rolls him (no statistics read).
        c.nationBit = 1;
        c.PT = 5;
        c.ST = 1;
        PlaceCharacterAtCell(int16_t(8 * own + i), int16_t(i), int16_t(own), 0);
    }
    g_TeamTable[own].control = kControlHuman;
    NetPassMissionState();
    NetBarrier();

    for (int32_t turn = 1; turn <= turns; ++turn) {
        if (turn == dieAt) _exit(3);
        // The sides that acted this turn (whether a leaving player was
        // already noticed at some instant depends on timing; who acted does not).
        int32_t live = 0;
        for (int32_t side : slots) {
            if (!NetSlotLive(side)) continue;
            CurrentSide = int16_t(side);
            if (side == own) {
                TeamRecord& t = g_TeamTable[side];
                t.inPlay = 1;
                // Orders every machine carries out (a save would stay on
                // its own machine).
                static const int16_t kOrders[] = {1, 2, 3, 4, 5, 6, 9, 10, 11};
                t.action = kOrders[(turn + side) % 9];
                t.soldier = int16_t(8 * side + turn % 8);
                t.direction = int16_t(turn % 8);
                NetSendActionAll(1);
                ExecuteAction(side);
                live |= 1 << side;
            } else if (NetWaitRemoteAction(0) == 1) {
                ExecuteAction(side);
                live |= 1 << side;
            }
        }
        char line[64];
        std::snprintf(line, sizeof line, "DIGEST %d %016llx", turn, (unsigned long long)Digest(live));
        Say(line);
    }
    Say("DONE");
    // Linger so that the last ACTION reaches everyone before the links close.
    NetBarrier();
    NetClose();
}

// ---- The parent ---------------------------------------------------------------

struct Case {
    const char* what;
    std::vector<int32_t> slots;
    int32_t dieSlot;   // -1: nobody leaves
};

class MultiProcess : public NetTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MultiProcess, EveryMachineComputesTheSameTables) {
    if (std::getenv("KEZ_NET_CHILD")) GTEST_SKIP();
    const Case& c = GetParam();
    const std::string dir = this->dir.path();
    constexpr int32_t kTurns = 12, kDieAt = 5;
    std::string slotText;
    for (int32_t s : c.slots) slotText += std::to_string(s);
    std::vector<testsupport::ChildProcess> kids;
    std::vector<int32_t> kidSlots;
    auto envFor = [&](size_t i, const std::string& role, const std::string& addr) {
        std::vector<std::string> env = {"KEZ_NET_CHILD=" + role, "KEZ_NET_SLOTS=" + slotText,
                                        "KEZ_NET_OWN=" + std::to_string(c.slots[i]),
                                        "KEZ_NET_TURNS=" + std::to_string(kTurns), "KEZ_NET_DUMP=1",
                                        "KEZ_LOCK_DIR=" + dir + "/lock" + std::to_string(i)};
        if (!addr.empty()) env.push_back("KEZ_NET_ADDRESS=" + addr);
        if (c.slots[i] == c.dieSlot) env.push_back("KEZ_NET_DIE_AT=" + std::to_string(kDieAt));
        return env;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(300);   // only a hang reaches it
    auto killAll = [&] { testsupport::KillChildren(&kids); };
    auto waitFor = [&](const testsupport::ChildProcess& k, const std::string& word) {
        return testsupport::WaitForOutput(k, word, deadline);
    };
    std::string port;
    for (size_t i = 0; i < c.slots.size(); ++i) {
        kids.push_back(testsupport::SpawnChild("", "NetTest.ChildPlaysOneMachine", dir + "/child" + std::to_string(i) + ".txt",
                                               envFor(i, i == 0 ? "host" : "join", i == 0 ? "" : "127.0.0.1:" + port),
                                               {"KEZ_NET_"}));
        kidSlots.push_back(c.slots[i]);
        const testsupport::ChildProcess& k = kids.back();
        ASSERT_GT(k.pid, 0);
        if (i == 0) {
            const std::string line = waitFor(k, "PORT ");
            if (line.empty()) {
                killAll();
                FAIL() << "the host never said its port";
            }
            port = std::to_string(std::atoi(line.c_str() + 5));
        } else if (waitFor(k, "JOINED").empty()) {
            killAll();
            FAIL() << "a child never joined";
        }
    }
    testsupport::WaitForChildren(&kids, deadline);
    std::map<int, std::vector<std::string>> perTurn;
    std::string all;
    for (size_t i = 0; i < kids.size(); ++i)
        all += "slot " + std::to_string(kidSlots[i]) + ":\n" + testsupport::ReadFile(kids[i].out);
    for (size_t i = 0; i < kids.size(); ++i) {
        const testsupport::ChildProcess& k = kids[i];
        const std::string text = testsupport::ReadFile(k.out);
        if (kidSlots[i] == c.dieSlot) {
            EXPECT_EQ(k.status, 3) << text;
            continue;
        }
        EXPECT_EQ(k.status, 0) << "slot " << kidSlots[i] << ":\n" << text;
        EXPECT_NE(text.find("DONE"), std::string::npos) << text;
        std::istringstream in(text);
        std::string word;
        while (in >> word)
            if (word == "DIGEST") {
                int turn;
                std::string hex;
                in >> turn >> hex;
                perTurn[turn].push_back(hex);
            }
    }
    const size_t survivors = c.slots.size() - (c.dieSlot >= 0 ? 1 : 0);
    EXPECT_EQ(perTurn.size(), size_t(kTurns));
    for (auto& [turn, list] : perTurn) {
        EXPECT_EQ(list.size(), survivors) << turn;
        for (const std::string& d : list) EXPECT_EQ(d, list.front()) << "turn " << turn << "\n" << all;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Players, MultiProcess,
    ::testing::Values(Case{"two", {0, 1}, -1}, Case{"three in slots 0 2 3", {0, 2, 3}, -1},
                      Case{"four", {0, 1, 2, 3}, -1}, Case{"four, slot 2 leaves", {0, 1, 2, 3}, 2},
                      Case{"four, the host leaves", {0, 1, 2, 3}, 0}),
    [](const ::testing::TestParamInfo<Case>& i) {
        std::string n = i.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
