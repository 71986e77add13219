// The cell inspector driven through its window: a stand-in user clicks its
// boxes and buttons, the clicks reach the program's window procedure as
// commands, and the procedure runs the inspector.
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/mine_settings.h"
#include "map/view.h"
#include "map_fixture.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "support/dialog_user.h"

namespace {

intptr_t ProgramProc(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
    if (msg == plat::WM_COMMAND) CellInspectorDialogProc(int(wparam));
    return 0;
}

void Pump() {
    plat::Msg m;
    if (plat::PeekMessage(&m, 0, 0, 0, true)) plat::DispatchMessage(m);
    plat::FlushPresent();
}

void Drain() {
    for (int i = 0; i < 12; ++i) Pump();
}

class CellInspectorWindowTest : public maptest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        plat::UseFakeClock(true, 5000);
        plat::WindowDesc desc;
        desc.title = "map";
        desc.proc = ProgramProc;
        plat::CreateMainWindow(desc);
        plat::FlushMessages();
        g_ViewState.cursor = CursorBlock{};
        g_ViewState.cursor.x = 5;
        g_ViewState.cursor.y = 6;
        g_MapCells[0][6][5].slot[0] = maptest::Tile(0, 3);
    }
    void TearDown() override {
        MapTest::TearDown();
    }
};

TEST_F(CellInspectorWindowTest, ClicksOnItsBoxesAndButtonsSetTheCell) {
    CellInspectorDialogProc(kInspRefresh);
    Drain();
    ASSERT_TRUE(plat::IsModelessOpen(kCellInspectorWindow));
    ASSERT_TRUE(testsupport::Visible("MineTok"));
    // A ticked box changes nothing until "Set".
    ASSERT_TRUE(testsupport::Click("MineTok"));
    Drain();
    EXPECT_EQ(0, IsCellMine(5, 6, 0));
    ASSERT_TRUE(testsupport::Click("Set"));
    Drain();
    EXPECT_EQ(1, IsCellMine(5, 6, 0));
    // Letters typed into Z: "Set" changes nothing.
    ASSERT_TRUE(testsupport::Click("MsnExitTok"));
    ASSERT_TRUE(testsupport::Click("Z"));
    Drain();
    plat::InjectText("q");
    Drain();
    EXPECT_TRUE(g_CellInspector.check[kInspMsnExit]);
    EXPECT_EQ("0q", g_CellInspector.text[kInspZ]);
    ASSERT_TRUE(testsupport::Click("Set"));
    Drain();
    EXPECT_EQ(0, IsCellMsnExit(5, 6, 0));
    // "Exit" hides it; "Refresh" brings it back with the cell as it is.
    ASSERT_TRUE(testsupport::Click("Exit"));
    Drain();
    EXPECT_FALSE(plat::IsModelessOpen(kCellInspectorWindow));
    CellInspectorDialogProc(kInspRefresh);
    Drain();
    EXPECT_TRUE(plat::IsModelessOpen(kCellInspectorWindow));
    EXPECT_EQ("0", g_CellInspector.text[kInspZ]);
    EXPECT_TRUE(g_CellInspector.check[kInspMine]);
    EXPECT_FALSE(g_CellInspector.check[kInspMsnExit]);
}

}  // namespace
