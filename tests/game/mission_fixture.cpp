#include "mission_fixture.h"

#include "combat/sight.h"
#include "platform/platform.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "support/sample_root.h"

#include <cstdlib>

namespace missiontest {

void RecordPrimitives() {
    StepDoubles& s = g_StepDoubles;
    s.ChangeStance = [](int16_t a, int16_t b) -> int16_t { Note(Call("ChangeStance", a, b)); return 1; };
    s.MoveCharacter = []() -> int16_t { Note("MoveCharacter()"); return 1; };
    s.ThrowGrenade = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) -> int16_t {
        Note(Call("ThrowGrenade", a, b, c, d, e));
        return 1;
    };
    s.Load = [](int16_t a) -> int16_t { Note(Call("Load", a)); return 1; };
    s.Unload = [](int16_t a) -> int16_t { Note(Call("Unload", a)); return 1; };
    s.Unjam = [](int16_t a) -> int16_t { Note(Call("Unjam", a)); return 1; };
    s.FirstAid = [](int16_t a, int16_t b) -> int16_t { Note(Call("FirstAid", a, b)); return 1; };
    s.Look = [](int16_t a) -> int16_t { Note(Call("Look", a)); return 1; };
    s.UseDoor = [](int16_t a) -> int16_t { Note(Call("UseDoor", a)); return 1; };
    s.CutWire = [](int16_t a) -> int16_t { Note(Call("CutWire", a)); return 1; };
    s.UseItem = [](int16_t a) -> int16_t { Note(Call("UseItem", a)); return 1; };
    s.ManToMan = [](int16_t a, int16_t b) -> int16_t { Note(Call("ManToMan", a, b)); return 1; };
    s.Explode = [](int16_t a, int16_t b, int16_t c) -> int16_t { Note(Call("Explode", a, b, c)); return 1; };
    s.PickUp = [](int16_t a, int16_t b) -> int16_t { Note(Call("PickUp", a, b)); return 1; };
    s.DropOff = [](int16_t a, int16_t b, int16_t c, int16_t d) -> int16_t {
        Note(Call("DropOff", a, b, c, d));
        return 1;
    };
    s.UseMachine = [](int16_t a) -> int16_t { Note(Call("UseMachine", a)); return 1; };
    s.Motivate = [](int16_t a) -> int16_t { Note(Call("Motivate", a)); return 1; };
    // No result to give here, so the log entry is the only trace; ChangeWeapon, SelectNextSoldier
    // and the Debug entries work the same way.
    s.Surrender = [](int16_t a) { Note(Call("Surrender", a)); };
    s.SecureTank = [](int16_t a, int16_t b) -> int16_t { Note(Call("SecureTank", a, b)); return 1; };
    s.EnterTank = [](int16_t a, int16_t b, int16_t c, int16_t d) -> int16_t {
        Note(Call("EnterTank", a, b, c, d));
        return 1;
    };
    s.ExitTank = [](int16_t a, int16_t b, int16_t c, int16_t d) -> int16_t {
        Note(Call("ExitTank", a, b, c, d));
        return 1;
    };
    s.LoadTank = [](int16_t a) -> int16_t { Note(Call("LoadTank", a)); return 1; };
    s.TurnVehicle = [](int16_t a, int16_t b) -> int16_t { Note(Call("TurnVehicle", a, b)); return 1; };
    s.TurnCharacter = [](int16_t a, int16_t b) -> int16_t { Note(Call("TurnCharacter", a, b)); return 1; };
    s.CallSupport = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) -> int16_t {
        Note(Call("CallSupport", a, b, c, d, e));
        return 1;
    };
    s.InitiateSupport = [](int16_t a) -> int16_t { Note(Call("InitiateSupport", a)); return 1; };
    s.ChangeWeapon = [](int16_t a) { Note(Call("ChangeWeapon", a)); };
    s.FireGun = [](int16_t a, int16_t b, int16_t c, int16_t d) -> int16_t {
        Note(Call("FireGun", a, b, c, d));
        return 1;
    };
    s.FireTank = [](int16_t a, int16_t b, int16_t c, int16_t d) -> int16_t {
        Note(Call("FireTank", a, b, c, d));
        return 1;
    };
    // Logged under the shorter name HandToHand, which is the text an expected call list has to
    // use.
    s.HandToHandCombat = [](int16_t a, int16_t b) -> int16_t { Note(Call("HandToHand", a, b)); return 1; };
    s.Collapse = [](int16_t a) -> int16_t { Note(Call("Collapse", a)); return 1; };
    s.ResetStandAnim = [](int16_t a) -> int16_t { Note(Call("ResetStandAnim", a)); return 1; };
    s.ToggleFireMode = [](int16_t a) -> int16_t { Note(Call("ToggleFireMode", a)); return 1; };
    s.DebugAP = [] { Note("DebugAP()"); };
    s.DebugAmmo = [] { Note("DebugAmmo()"); };
    s.DebugUniform = [] { Note("DebugUniform()"); };
    s.ShowGameDialog = [](const char*, int16_t type, int16_t flag) -> int16_t {
        Note(Call("ShowGameDialog", type, flag));
        return 0;
    };
    // Logged as Chat with four numbers; the string argument is dropped.
    s.HandleChatMacro = [](int16_t menu, int16_t rows, const char*, int16_t v, int16_t v2) -> int16_t {
        Note(Call("Chat", menu, rows, v, v2));
        return 1;
    };
    s.SelectNextSoldier = [](int16_t mode) { Note(Call("SelectNextSoldier", mode)); };
}

void MissionTest::SetUp() {
    FreshTest::SetUp();
    // A window of SDL's (dummy) desktop where the test asks for one.
    if (onDesktop_) setenv("KEZ_HEADLESS", "0", 1);
    const int32_t opened = DisplayOpenForTests(displayWidth_, displayHeight_);
    // Put back before the assertion, because ASSERT_EQ returns from SetUp on failure and would
    // otherwise leave the desktop setting on for later tests.
    if (onDesktop_) setenv("KEZ_HEADLESS", "1", 1);
    ASSERT_EQ(opened, 1);
    // A computer side's turn shows the hidden-movement screen from the
    // sample data.
    g_StartDirectory = testsupport::ProgramFolder();
    setenv("KEZ_CDROM", "", 1);
    // Static because the call below receives its address, which has to stay valid after SetUp
    // returns. It is built once and reused by later tests.
    static const std::vector<std::string> kDrives = {testsupport::ProgramFolder()};
    plat::SetFixedDrivesForTests(&kDrives);
    // Must be read before the next line overwrites the mode; TearDown restores from it.
    savedMode_ = g_GameMode;
    g_GameMode = kModeCampaign;
    // Team -1 leaves every roster slot without a side, so only soldiers a test places belong to
    // one.
    for (MsnChar& c : g_MsnChar) c.team = -1;
    g_MissionRecord.minutesNow = 0;
    g_MissionRecord.hourNow = 8;
    g_MissionRecord.playerNation = 0;
    // Emptied after the setup work, so a test's log starts with its own calls.
    g_calls.clear();
    if (recordPrimitives_) RecordPrimitives();
}

void MissionTest::TearDown() {
    g_calls.clear();
    g_GameMode = savedMode_;
    MenuUnload();
    // Drops the pointer to the static list that SetUp handed over.
    plat::SetFixedDrivesForTests(nullptr);
    unsetenv("KEZ_CDROM");
    FreshTest::TearDown();
}

// Puts soldier n on the map ready to act. The reset comes first so that the values written
// afterwards are the ones that stand, and the position is kept in step in three places: the
// character placement, the cell's occupied mark and the cell array.
void MissionTest::PlaceSoldier(int16_t n, int16_t side, int16_t x, int16_t y, int16_t level) {
    ResetMsnChar(n);
    PlaceCharacterAtCell(n, x, y, level);
    SetCellOccupied(x, y, level, 1);
    MsnChar* c = MsnCharAt(n);
    c->team = side;
    // Even sides get bit 1 and odd sides bit 2, so sides 0 and 2 share a nation while side 1
    // opposes them.
    c->nationBit = side % 2 == 0 ? 1 : 2;
    // Current and base points start equal, so a step costing 10 would leave 30 of 40.
    c->ap = 40;
    c->baseAP = 40;
    c->damage = 0;
    c->removed = 0;
    c->captured = 0;
    c->mayAct = 1;
    c->posture = kPostureStanding;
    c->facing = 2;
    c->moveMode = 1;
    c->cell[0] = x;
    c->cell[1] = y;
    c->cell[2] = level;
}

// Marks a side as playing under the given control value, with no soldier selected (-1). It places
// nobody, so soldiers need their own PlaceSoldier calls with the same side number.
void MissionTest::Side(int16_t side, int16_t control) {
    TeamRecord* t = TeamAt(side);
    t->inPlay = 1;
    t->control = control;
    t->soldier = -1;
}

}  // namespace missiontest
