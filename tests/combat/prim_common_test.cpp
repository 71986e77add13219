// The action-point rules every action shares, and the table of codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/prim_common.h"
#include "combat_fixture.h"
#include "support/dialog_log.h"
#include "core/texts.h"
#include "test_support.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/upward.h"
#include "rules/teams.h"
#include "sample_root.h"
#include "voice_ear.h"

using namespace combattest;

namespace {

// What the acting side was told, each "text|type|tactical".
std::vector<std::string> Messages() {
    // Turns the recorded dialogs into plain strings, oldest first as the log holds them, so that a
    // test can compare text, type and tactical flag in one step. The list is a copy and does not
    // follow later messages.
    std::vector<std::string> out;
    for (const testsupport::ShownDialog& d : testsupport::ShownDialogs())
        out.push_back(d.text + "|" + std::to_string(d.type) + "|" + std::to_string(d.tactical));
    return out;
}

class PrimCommonTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // A fatal check, since the tests compare against texts from this table.
        ASSERT_EQ(LoadTextList(std::string(KEZ_SAMPLE_ROOT) + "/Data/KEZ.TXT"), 1);
        // The acting side is played at this machine and shown, so what it is
        // told reaches the message dialog.
        InitTeamRecord(0);
        g_TeamTable[0].control = kControlHuman;
        CurrentSide = ViewingSide = 0;
        testsupport::RecordRulesDialogs();
        // Listens to the soldiers whose voices the tests count: 0, 3 and 4. A test that expects a
        // voice from another soldier has to add him here.
        ear.Open({0, 3, 4});
    }
    void TearDown() override {
        CombatTest::TearDown();
    }
    VoiceEar ear;
};

// Short names keep the tables below readable. X refuses at 0 points or less, V adds the spoken
// refusal, S demands more points than the cost while saving is on, and Z refuses only below 0.
constexpr uint16_t XV = kRuleExhausted | kRuleExhaustedVoice;
constexpr uint16_t X = kRuleExhausted;
constexpr uint16_t S = kRulePointSave;
constexpr uint16_t Z = kRuleBelowZero;

TEST_F(PrimCommonTest, PointRulesRefuseBeforeAnythingIsPaid) {
    // Voices and texts are the numbers of spoken refusals and dialogs expected. Exhaustion is
    // looked at before saving, so 0 points with both rules gives a voice and no text. In the last
    // row -32768 minus 32767 is -65535, which would wrap to 1 in 16 bits and look like a pass, so
    // the comparison has to be made in a wider type.
    const struct {
        const char* what;
        int16_t ap, save, cost;
        uint16_t rules;
        int16_t pass, voices, texts;
    } cases[] = {
        {"one point buys an aimed shot without saving", 1, 0, 20, XV | S, 1, 0, 0},
        {"with saving the same shot is refused", 1, 1, 20, XV | S, 0, 0, 1},
        {"exactly the cost is refused with saving", 20, 1, 20, XV | S, 0, 0, 1},
        {"one more than the cost passes", 21, 1, 20, XV | S, 1, 0, 0},
        {"exhausted says the refusal voice", 0, 0, 5, XV | S, 0, 1, 0},
        {"exhausted without voice says nothing", 0, 0, 5, X | S, 0, 0, 0},
        {"exhausted comes before point saving", 0, 1, 5, XV | S, 0, 1, 0},
        {"no exhausted rule: none refuses at 0", 0, 0, 0, 0, 1, 0, 0},
        {"unjam and load accept 0 points", 0, 0, 25, Z | S, 1, 0, 0},
        {"below 0 refuses silently", -1, 0, 0, Z, 0, 0, 0},
        {"below-0 rule still saves points", 0, 1, 25, Z | S, 0, 0, 1},
        {"first aid refuses by voice", 10, 1, 15, S | kRuleSaveVoice, 0, 1, 0},
        {"a vehicle's turn refuses silently", 5, 1, 5, X | S | kRuleSaveSilent, 0, 0, 0},
        {"a huge cost refuses with saving", -32768, 1, 32767, S, 0, 0, 1},
    };
    for (const auto& k : cases) {
        MsnChar* c = MsnCharAt(3);
        c->ap = k.ap;
        c->pointSave = k.save;
        // Both logs are emptied per case, because the counts below are for this one call.
        testsupport::ClearShownDialogs();
        ear.Clear();
        EXPECT_EQ(PrimCheckPoints(3, k.cost, k.rules), k.pass) << k.what;
        const std::vector<int> heard = ear.Heard();
        EXPECT_EQ(c->ap, k.ap) << k.what << ": checks never pay";
        EXPECT_EQ(int(heard.size()), k.voices) << k.what;
        if (k.voices) {
            // The ear reports a voice as soldier number times 100 plus the voice, so soldier 3
            // refusing is 300 + kVoiceRefuse.
            EXPECT_EQ(heard[0], 3 * 100 + kVoiceRefuse) << k.what;
        }
        EXPECT_EQ(int(Messages().size()), k.texts) << k.what;
    }
}

TEST_F(PrimCommonTest, PayingMayLeaveNegativePoints) {
    MsnChar* c = MsnCharAt(0);
    c->ap = 1;
    ASSERT_EQ(PrimCheckPoints(0, 20, XV | S), 1);
    // The whole cost is taken even though one point was enough to pass: 1 - 20 = -19.
    PrimPayPoints(0, 20);
    EXPECT_EQ(c->ap, -19);
    // Out-of-range soldiers are refused and pay nothing.
    EXPECT_EQ(PrimCheckPoints(-1, 1, XV), 0);
    EXPECT_EQ(PrimCheckPoints(40, 1, XV), 0);
    PrimPayPoints(40, 5);
    // Number 40 was refused under the voice rule too, but no soldier stands behind it, so nobody
    // may speak.
    EXPECT_TRUE(ear.Heard().empty());
}

TEST_F(PrimCommonTest, PointsStopAtTheirLimitsInsteadOfWrapping) {
    // Without the stop, -32760 - 20 = -32780 would wrap to 32756 and make an exhausted soldier
    // rich, and 32760 + 12 = 32772 would wrap to -32764.
    const struct {
        const char* what;
        int16_t ap, cost, expected;
    } cases[] = {
        {"a cost below the floor stops there", -32760, 20, -32768},
        {"a cost at the floor stays there", -32768, 1, -32768},
        {"a gift (negative cost) adds", 10, -12, 22},
        {"a gift past the top stops there", 32760, -12, 32767},
    };
    for (const auto& k : cases) {
        MsnChar* c = MsnCharAt(5);
        c->ap = k.ap;
        PrimPayPoints(5, k.cost);
        EXPECT_EQ(c->ap, k.expected) << k.what;
    }
}

TEST_F(PrimCommonTest, PointSaveMessageIsTheLocalText) {
    MsnChar* c = MsnCharAt(2);
    c->ap = 4;
    c->pointSave = 1;
    // Four points against a cost of 4 are refused because saving demands more than the cost. The
    // last argument asks for the message; with 0, as below, the answer is the same but the count
    // of dialogs stays at 1.
    EXPECT_EQ(PrimPointSaveRefuses(2, 4, 1), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Not enough action points: points are being saved.|0|1");
    EXPECT_EQ(PrimPointSaveRefuses(2, 4, 0), 1);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(PrimCommonTest, PointsAboveFollowsTheSaveFlag) {
    const struct {
        // With saving off, even -5 points count as above 60, so this function is no check for
        // exhaustion. With saving on the comparison is strict: 61 passes for 60 and 60 does not.
        int16_t ap, save, n, expected;
    } cases[] = {{0, 0, 60, 1}, {-5, 0, 60, 1}, {61, 1, 60, 1}, {60, 1, 60, 0}, {5, 1, 4, 1}, {4, 1, 4, 0}};
    for (const auto& k : cases) {
        MsnChar* c = MsnCharAt(1);
        c->ap = k.ap;
        c->pointSave = k.save;
        EXPECT_EQ(PrimPointsAbove(1, k.n), k.expected) << k.ap << " " << k.save << " " << k.n;
    }
    EXPECT_EQ(PrimPointsAbove(77, 0), 0);
}

TEST_F(PrimCommonTest, CodesCarryTheirCostAndRules) {
    // A cost of -1 means that the table cannot give a fixed number, unlike 0, which is free. Such
    // codes still carry their rules.
    const struct {
        int16_t code, cost;
        uint16_t rules;
    } rows[] = {
        {ACTION_KNEEL, -1, XV | S},        {ACTION_LOAD, -1, Z | S},
        {ACTION_UNLOAD, 0, Z},             {ACTION_UNJAM, 25, Z | S},
        {ACTION_FIRSTAID, -1, S | kRuleSaveVoice},
        {ACTION_LOOK, 5, XV | S},          {ACTION_DOOR, 4, X | S},
        {ACTION_EXPLODE, 22, XV | S},      {ACTION_DROPOFF, 8, XV | S},
        {ACTION_SECURE_TNK, 30, X | S},    {ACTION_EXIT_TNK, 16, S},
        {ACTION_CALL_AIR_2, 40, XV | S},   {ACTION_INITIATE_AIR_1, 0, 0},
        {ACTION_FIRE_TANK, 26, X},         {ACTION_DEBUG_AMMO, 0, 0},
    };
    for (const auto& r : rows) {
        const ActionCostRow* row = FindActionCostRow(r.code);
        // Fatal because the row is dereferenced on the next lines.
        ASSERT_NE(row, nullptr) << r.code;
        EXPECT_EQ(row->cost, r.cost) << r.code;
        EXPECT_EQ(row->rules, r.rules) << r.code;
    }
    // Handled elsewhere or doing nothing: no row.
    for (int16_t code : {ACTION_AIMSHOT, ACTION_MT_RUN, ACTION_GRENADE, ACTION_RADIO, ACTION_TURN_TNK,
                         ACTION_FIRE_TNK, ACTION_LEAVE_MAP, ACTION_INSPECT, ACTION_TOGGLE_TOF})
        EXPECT_EQ(FindActionCostRow(code), nullptr) << code;

    MsnChar* c = MsnCharAt(4);
    c->ap = 0;
    EXPECT_EQ(PrimCheckAction(4, ACTION_UNJAM), 1);   // load, unload, unjam run at 0
    EXPECT_EQ(PrimCheckAction(4, ACTION_LOOK), 0);
    // Exactly one voice after two checks: unjamming passed in silence at 0 points, and looking
    // around was refused aloud.
    EXPECT_EQ(ear.Heard(), std::vector<int>{4 * 100 + kVoiceRefuse});
    EXPECT_EQ(PrimCheckAction(4, ACTION_STAND), 0);   // its cost depends on the stance
    EXPECT_EQ(PrimCheckAction(4, ACTION_RADIO), 0);
}

}  // namespace

namespace {

// A text table whose entries 146 and 256 hold the given formats.
void WriteTexts(const std::string& path, const std::string& t146, const std::string& t256) {
    std::string body;
    // Entry numbers are line numbers counted from 0, so the loop must run past 256. The other
    // lines carry their own number, which lets a test tell that this table is the one loaded.
    for (int i = 0; i < 260; ++i)
        body += (i == 146 ? t146 : i == 256 ? t256 : "text " + std::to_string(i)) + "\n";
    testsupport::WriteFile(path, body + "~\n");
}

TEST_F(PrimCommonTest, FormattedTextsNeverTrustTheFilesConversions) {
    // A format from the file is used only if its conversions fit the arguments: one number for the
    // first text, a number and then a string for the second. Width and precision may vary, so %5d
    // pads 42 to five places and %.3s cuts Anna to Ann. A wrong type, order or count, or none at
    // all, falls back to the built-in sentence, since a conversion such as %n or an extra %x would
    // touch memory that was never passed.
    const struct {
        const char* t146;
        const char* t256;
        const char* first;
        const char* second;
    } cases[] = {
        {"Healed to %d.", "Turn %d, %s reacts.", "Healed to 42.", "Turn 7, Anna reacts."},
        {"Healed to %5d!", "T%d %.3s", "Healed to    42!", "T7 Ann"},
        {"Healed %s.", "Turn %s %d.", "First aid done, damage now 42.", "Turn 7: a reaction against Anna."},
        {"Healed %d %d.", "Turn %d.", "First aid done, damage now 42.", "Turn 7: a reaction against Anna."},
        {"Healed %n.", "Turn %d %s %x", "First aid done, damage now 42.", "Turn 7: a reaction against Anna."},
        {"Healed.", "Turn.", "First aid done, damage now 42.", "Turn 7: a reaction against Anna."},
    };
    for (const auto& k : cases) {
        const std::string path = dir.path() + "/texts.txt";
        WriteTexts(path, k.t146, k.t256);
        ASSERT_EQ(LoadTextList(path), 1);
        std::string check;
        GetTextString(5, &check);
        // Proves that this case's table replaced the one before. The stored entry keeps its line
        // break, while the formatted results below come without it.
        ASSERT_EQ(check, "text 5\n");
        EXPECT_EQ(PrimFormatText(kTextFirstAidDone, 42, nullptr), k.first) << k.t146;
        EXPECT_EQ(PrimFormatText(kTextNetReaction, 7, "Anna"), k.second) << k.t256;
    }
    testsupport::ClearShownDialogs();
    // The last case's table is still loaded and its entry has no conversion, so the built-in
    // sentence is what reaches the dialog.
    PrimShowFormattedText(kTextFirstAidDone, 3, nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "First aid done, damage now 3.|0|1");
}

}  // namespace
