// The record images of a saved game and of the network packets, written and
// read back with their checks, each against memcpy of the same bytes in the
// same run. Counter "ratio": the codec's time over memcpy's; aims: encoding
// at most 10, decoding with the checks at most 15.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"
#include "records/team.h"

namespace {

// Tables as a mission in progress holds them: soldiers with items in their
// meshes, sides with members, doors and sightings.
void FillTables() {
    // The tables are globals shared by the benchmarks here, and some of them decode into records
    // again. Resetting first gives each call the same starting contents, whatever ran before.
    ResetSoldierRecordsForTests();
    ResetItemRecordsForTests();
    ResetTeamRecordsForTests();
    ResetMissionRecordsForTests();
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        // The reset comes before the assignments below, which would otherwise be lost to it.
        ResetMsnChar(s);
        MsnChar& c = g_MsnChar[s];
        // Eight slots in a row share a team: slots 0 to 7 get team 0, slot 17 gets team 2.
        c.team = int16_t(s / 8);
        // One item number fills two neighbouring cells and is also the held item; a second item
        // goes to mesh 3. Slot 5 thus has 50 in both cells and in hand, and 51 in mesh 3.
        c.mesh[0][0][0] = c.mesh[0][1][0] = int16_t(s * 10);
        c.mesh[3][0][0] = int16_t(s * 10 + 1);
        c.heldItem = int16_t(s * 10);
        c.aiEventCount = 3;
        g_PresenceChance[s] = 100;
    }
    for (int side = 0; side < kSides; ++side) {
        TeamRecord& t = g_TeamTable[side];
        t.soldier = int16_t(side % 40);
        t.memberCount = 8;
        // The first eight entries name soldiers 0 to 7, in step with memberCount; the rest hold -1
        // for no soldier.
        for (int i = 0; i < kSideMembers; ++i) t.members[i] = {5, i < 8 ? i : -1, 1};
        // Four doors, 1000 to 1003, are listed and the remaining places hold -1.
        for (int i = 0; i < kLockedDoors; ++i) t.lockedDoors[i] = i < 4 ? 1000 + i : -1;
        for (int i = 0; i < kSides; ++i) t.sightingOrder[i] = -1;
        t.nextSighting = 1;
    }
    InitMissionRecord();
    ClearAllReinforcements();
    // Ten entries whose second argument cycles through 7, 8 and 9, so entry 9 gets 7 again.
    for (int16_t e = 0; e < 10; ++e) SetReinforcementDefaults(e, int16_t(7 + e % 3));
}

// Copy of the same size: the baseline.
struct Baseline {
    // Both buffers are written when constructed, so the first touch of their memory stays out of
    // the timed copy.
    std::vector<uint8_t> from, to;
    explicit Baseline(size_t n) : from(n, 1), to(n) {}
    void operator()() {
        std::memcpy(to.data(), from.data(), from.size());
        // Nothing reads the copy, so without this the compiler could drop the memcpy and the ratio
        // would mean nothing.
        benchmark::DoNotOptimize(to.data());
    }
};

void BM_records_soldier_block_encode(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> out(kSoldierBlockBytes);
    Baseline copy(kSoldierBlockBytes);
    bench::RunWithBaseline(
        state, kSoldierBlockBytes,
        [&] {
            EncodeSoldierBlock(out.data());
            benchmark::DoNotOptimize(out.data());
        },
        copy);
}
BENCHMARK(BM_records_soldier_block_encode);

void BM_records_soldier_block_decode(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> in(kSoldierBlockBytes);
    // The image is made once, before the timing, so that the passes measure decoding alone and
    // read the same bytes.
    EncodeSoldierBlock(in.data());
    Baseline copy(kSoldierBlockBytes);
    // Starts at 1 and is combined with each result by a bitwise and: a single 0 from the decoder
    // clears it for good. It is looked at only after the loop, which keeps error handling out of
    // the measure.
    int32_t ok = 1;
    bench::RunWithBaseline(state, kSoldierBlockBytes, [&] { ok &= DecodeSoldierBlock(in.data()); }, copy);
    if (!ok) state.SkipWithError("the block was refused");
}
BENCHMARK(BM_records_soldier_block_decode);

void BM_records_roster_block(benchmark::State& state) {
    FillTables();
    std::vector<MsnChar> roster(kRosterRecords);
    // Fills the roster by repeating the mission slots in order, starting again at slot 0 after the
    // last one.
    for (int r = 0; r < kRosterRecords; ++r) roster[r] = g_MsnChar[r % kMissionSlots];
    std::vector<uint8_t> image(kRosterBlockBytes);
    // A pass both encodes and decodes, so the baseline copies twice the image's size. The ratio
    // then compares two passes over the bytes with two.
    Baseline copy(2 * size_t(kRosterBlockBytes));
    bench::RunWithBaseline(
        state, kRosterBlockBytes,
        [&] {
            // Decoding writes back into the roster just encoded, so the next pass encodes what
            // this one read back.
            EncodeMsnChars(roster.data(), kRosterRecords, image.data());
            DecodeMsnChars(image.data(), kRosterRecords, roster.data());
            benchmark::DoNotOptimize(roster.data());
        },
        copy);
}
BENCHMARK(BM_records_roster_block);

void BM_records_team_table_encode(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> out(kTeamTableBytes);
    Baseline copy(kTeamTableBytes);
    bench::RunWithBaseline(
        state, kTeamTableBytes,
        [&] {
            EncodeTeamTable(out.data());
            benchmark::DoNotOptimize(out.data());
        },
        copy);
}
BENCHMARK(BM_records_team_table_encode);

void BM_records_team_table_decode(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> in(kTeamTableBytes);
    // The decoder must be given an image that passes its checks, so it comes from the encoder over
    // the filled tables.
    EncodeTeamTable(in.data());
    Baseline copy(kTeamTableBytes);
    int32_t ok = 1;
    bench::RunWithBaseline(state, kTeamTableBytes, [&] { ok &= DecodeTeamTable(in.data()); }, copy);
    if (!ok) state.SkipWithError("the table was refused");
}
BENCHMARK(BM_records_team_table_decode);

// The mission record and the reinforcement table together (928 bytes).
void BM_records_mission_round_trip(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> record(kMissionRecordBytes), table(kReinforcementTableBytes);
    // Two images out and two in: with 928 bytes for the pair, the baseline copies 1856.
    Baseline copy(2 * size_t(kMissionRecordBytes + kReinforcementTableBytes));
    int32_t ok = 1;
    bench::RunWithBaseline(
        state, kMissionRecordBytes + kReinforcementTableBytes,
        [&] {
            EncodeMissionBlock(record.data());
            EncodeReinforcementTable(table.data());
            // Both results go into the one flag, so a refusal of either image fails the benchmark.
            ok &= DecodeMissionBlock(record.data());
            ok &= DecodeReinforcementTable(table.data());
        },
        copy);
    if (!ok) state.SkipWithError("a record was refused");
}
BENCHMARK(BM_records_mission_round_trip);

// One network action each way: the side's record out, and in with its checks.
void BM_records_action_payload(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> payload(kActionPayloadBytes);
    Baseline copy(2 * size_t(kActionPayloadBytes));
    int32_t ok = 1;
    bench::RunWithBaseline(
        state, kActionPayloadBytes,
        [&] {
            // Encoding and applying run in the same pass, so the payload applied is the one just
            // written. Side 5 has the members and doors FillTables gave it.
            EncodeActionPayload(5, payload.data());
            ok &= ApplyActionPayload(payload.data(), kActionPayloadBytes);
        },
        copy);
    if (!ok) state.SkipWithError("the payload was refused");
}
BENCHMARK(BM_records_action_payload);

void BM_records_character_payload(benchmark::State& state) {
    FillTables();
    std::vector<uint8_t> payload(kCharacterPayloadBytes);
    Baseline copy(2 * size_t(kCharacterPayloadBytes));
    int32_t ok = 1;
    bench::RunWithBaseline(
        state, kCharacterPayloadBytes,
        [&] {
            EncodeCharacterPayload(5, payload.data());
            // The payload's length is passed along with the bytes, as in the action benchmark, and
            // a refusal in any pass is reported after the loop.
            ok &= ApplyCharacterPayload(payload.data(), kCharacterPayloadBytes);
        },
        copy);
    if (!ok) state.SkipWithError("the payload was refused");
}
BENCHMARK(BM_records_character_payload);

}  // namespace
