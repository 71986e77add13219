// The control panel's message list: a reaction line of a network game
// reaches it, chat lines that come while the panel is not loaded show once
// it is, and a network game's list holds no line of the mission before.
#include "tactical_wiring_fixture.h"

namespace tacticalmessages {

using namespace wiredtest;
using PanelMessages = WiredScreen;

// A reaction in a network game: the line of text 256 with the game turn and
// the reacting player's name goes into the panel's message list.
TEST_F(PanelMessages, AReactionLineReachesThePanelsMessageList) {
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    ShowPanel();
    g_GameTurnCounter = 3;
    struct Case {
        const char* label;
        std::string name;
    };
    // A name that fills the slot's whole field has no terminator of its own.
    const Case cases[] = {{"a short name", "Anna"}, {"a full field", std::string(sizeof g_NetPlayerSlot[0].name, 'q')}};
    for (const Case& k : cases) {
        std::memset(g_NetPlayerSlot[0].name, 0, sizeof g_NetPlayerSlot[0].name);
        std::memcpy(g_NetPlayerSlot[0].name, k.name.data(), k.name.size());
        EXPECT_EQ(NetSlotName(0), k.name) << k.label;
        // As combat tells it, with the full turn the records count.
        std::string format, line;
        GetTextString(256, &format);
        ASSERT_EQ(FormatText(&line, format.c_str(), {int(g_TurnState.turn), NetSlotName(0).c_str()}), 1);
        TacticalView().SetPanelInputEnabled(1);
        TacticalView().ChatLine(line.c_str(), 249);
        std::string listed;
        for (int16_t n = 1; n <= ChatLineCount(); ++n) {
            char text[kMenuTextSize] = {};
            if (MenuListGetText(600, n, text, sizeof text) == 1) listed += text;
        }
        std::string plain = line;
        plain.erase(std::remove_if(plain.begin(), plain.end(), [](char ch) { return ch == '\n' || ch == ' '; }),
                    plain.end());
        listed.erase(std::remove_if(listed.begin(), listed.end(), [](char ch) { return ch == '\n' || ch == ' '; }),
                     listed.end());
        EXPECT_NE(listed.find(plain), std::string::npos) << k.label << ": " << line;
        EXPECT_NE(line.find(k.name), std::string::npos) << k.label;
    }
    EXPECT_EQ(NetSlotName(-1), std::string());
    EXPECT_EQ(NetSlotName(kNetSlots), std::string());
}

// Chat lines that reach a machine while its panel's menus are not loaded (a
// sub-screen open, or the host before his panel first slides in) wait, and
// show in the order they came once the panel is loaded again; lines that
// come while it is loaded go straight in, after them.
TEST_F(PanelMessages, ChatLinesThatComeWhileThePanelIsNotLoadedShowOnceItIs) {
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    g_NetGameState.netMission = 1;
    auto arrive = [](const char* text) {
        uint8_t m[kChatMessageSize] = {};
        m[0] = 2;
        std::memcpy(m + 4, text, std::strlen(text));
        NetChatHandler(m, kChatMessageSize, 7, 0);
    };
    auto listed = [] {
        std::vector<std::string> rows;
        for (int16_t n = 1; n <= ChatLineCount(); ++n) {
            char text[kMenuTextSize] = {};
            if (MenuListGetText(600, n, text, sizeof text) == 1) rows.push_back(text);
        }
        return rows;
    };
    ShowPanel();
    arrive("<P1> one");
    SlideInterfacePanelOut(0);
    ASSERT_EQ(g_PanelState, 1);
    arrive("<P1> two");
    arrive("<P2> three");
    EXPECT_EQ(listed(), (std::vector<std::string>{"<P1> one"})) << "no row is cut before the panel is there";
    InterfaceMenuRefresh(0);
    arrive("<P1> four");
    EXPECT_EQ(listed(), (std::vector<std::string>{"<P1> one", "<P1> two", "<P2> three", "<P1> four"}));
    // The window shows the last of them.
    char last[kMenuTextSize] = {};
    int16_t row = 0;
    for (int16_t item = 1; item <= 5; ++item) {
        int16_t entry = 0;
        if (MenuGetAttr(600, item, kAttrState, &entry) == 1 && entry > 0) row = entry;
    }
    ASSERT_GT(row, 0);
    MenuListGetText(600, row, last, sizeof last);
    EXPECT_STREQ(last, "<P1> four");
}

// A single player's mission announces the side that has its turn again
// after a reaction as a network game does, though his panel has no message
// list: the line waits. Back at the begin menu and on into a network game,
// the new game's list holds its own lines only, none of the mission before
// (they would stand there without a name, of another game's turn).
TEST_F(PanelMessages, ANetworkGamesMessageListHoldsNoLineOfTheMissionPlayedBefore) {
    g_GameMode = kModeScenario;
    g_NetGameState.netGame = 0;
    g_NetGameState.netMission = 0;
    ShowPanel();
    // As the turn loop announces the interrupted side: turn 1, no player's name.
    step::HandleChatMacro(600, 5, "Turn 1:  moves.", 249, 0);
    SlideInterfacePanelOut(0);
    MenuUnload();

    // The begin menu as the player leaves it: Options, then Select.
    static int s_step;
    s_step = 0;
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = [](int) {
        if (s_step == 0 && MenuFindItem(3, 4)) {
            testsupport::ClickMenuItemCorner(3, 4);
            s_step = 1;
        } else if (s_step == 1) {
            int16_t on = 0;
            MenuGetAttr(3, 4, kAttrState, &on);
            if (on) {
                testsupport::ClickMenuItemCorner(2, 2);
                s_step = 2;
            }
        }
    };
    RunBeginMenu();
    player.watch = nullptr;
    EXPECT_EQ(PopScreen(), kScreenOptions);
    MenuUnload();

    // The network game: its panel slides in and a peer's line arrives.
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    g_NetGameState.netMission = 1;
    ShowPanel();
    uint8_t m[kChatMessageSize] = {};
    m[0] = 2;
    std::memcpy(m + 4, "<P1> hi", 7);
    NetChatHandler(m, kChatMessageSize, 7, 0);
    std::vector<std::string> rows;
    for (int16_t n = 1; n <= ChatLineCount(); ++n) {
        char text[kMenuTextSize] = {};
        if (MenuListGetText(600, n, text, sizeof text) == 1) rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"<P1> hi"}));
}

}  // namespace tacticalmessages
