// Saving and loading a whole game through the files' own path (header,
// buffered block, gzip stream, temporary file and rename, whole-block check)
// against plain zlib on the same bytes.
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "bench_map.h"
#include "bench_support.h"
#include "core/core.h"
#include "map/map_body.h"
#include "map/view.h"
#include "records/game_tables.h"
#include "records/team.h"
#include "rules/mapfiles.h"

namespace {

// A game the load accepts, with a full map, so the codec and zlib both have
// a real map to move.
std::vector<uint8_t> SampleBlock() {
    bench::OpenDisplay(640, 480);   // a load fits the view to the screen; the display's reset clears the map
    bench::FillMap();
    SetViewRect(0, 0, 640, 480);
    g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
    std::vector<uint8_t> plain;
    EncodeSaveFile(&plain);
    return plain;
}

void PlainZlibRoundTrip(const std::vector<uint8_t>& plain) {
    uLongf packedSize = compressBound(uLong(plain.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, plain.data(), uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> back(plain.size());
    uLongf backSize = uLongf(back.size());
    uncompress(back.data(), &backSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(back.data());
}

void BM_SaveAndLoadGame(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kez-bench-mapfiles";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "A0000001.SAV").string();
    const std::vector<uint8_t> plain = SampleBlock();
    // A load is refused when the object set its map is drawn with cannot be
    // found: the folder is the data root, holding the map's (empty) set.
    const std::string emptySet = "Bench\nDefs\n0 0 0 0\n";
    bench::WriteFile(folder / "tarrow" / "Sets" / "Bench.set", std::vector<uint8_t>(emptySet.begin(), emptySet.end()));
    const std::string startDirectory = g_StartDirectory;
    g_StartDirectory = folder.string();
    bench::RunWithBaseline(
        state, plain.size(),
        [&] {
            if (SaveGAME(path.c_str()) != 1 || LoadGAME(path.c_str()) != 1) state.SkipWithError("save or load failed");
        },
        [&] { PlainZlibRoundTrip(plain); });
    g_StartDirectory = startDirectory;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SaveAndLoadGame)->Unit(benchmark::kMillisecond);

// The side-record check on receipt of an ACTION packet against copying it.
void BM_SideRecordCheck(benchmark::State& state) {
    ResetTeamRecordsForTests();
    uint8_t payload[kActionPayloadBytes];
    EncodeActionPayload(3, payload);
    uint8_t copy[kTeamRecordBytes];
    bench::RunWithBaseline(
        state, kTeamRecordBytes, [&] { benchmark::DoNotOptimize(ApplyActionPayload(payload, kActionPayloadBytes)); },
        [&] {
            std::memcpy(copy, payload + 8, kTeamRecordBytes);
            benchmark::DoNotOptimize(copy);
        });
}
BENCHMARK(BM_SideRecordCheck);

}  // namespace
