// The administration tables ("Data/Administ.dat") and the sample missions: the sample map with its mission texts, as a campaign
// map ("Msn_G/Kasserin.Map") and as a two-group network map
// ("Custom_G/Sample.MAP"), each with its companion text. The files are made
// by the game's own encoders, so they hold exactly what the builder's save
// writes (the stamp fixed, so every run makes the same bytes).
#include <zlib.h>

#include "map/cells.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/tokens.h"
#include "map/view.h"
#include "mkdata/mkdata.h"
#include "mkdata/sample_map.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/mapfiles.h"

namespace mkdata {
namespace {

Bytes Gzip(const std::vector<uint8_t>& plain) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    Bytes out(deflateBound(&z, uLong(plain.size())) + 64);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : Bytes{};
}

// The engine holding the sample map and nothing else.
void SampleMission(bool network) {
    ResetMapModelForTests();
    ResetAllMsnChars();
    ResetItemRecordsForTests();
    ResetGameTablesForTests();
    ResetMapFilesForTests();
    ResetViewState();
    ViewBlock& v = g_ViewState.view;
    v = ViewBlock{};
    v.originY = -64;
    v.right = v.width = 640;
    v.bottom = v.height = 480;
    g_ViewState.cursor = CursorBlock{};
    g_ViewState.cursor.x = 65;
    g_ViewState.cursor.y = 50;
    g_CurrentCell = {65, 50, 0};
    SetMapName("Msn01");
    BuildSampleMap();
    MissionTextFile& t = g_MissionText;
    if (network) {
        // Two groups of four on the playable area's west and east edges.
        for (int16_t i = 0; i < 4; ++i) {
            g_StartLists[0][i] = {PackCellIndex(47, int16_t(40 + 2 * i), 0), 1, {}};
            g_StartLists[1][i] = {PackCellIndex(82, int16_t(40 + 2 * i), 0), 1, {}};
        }
        t.briefing = "Two groups meet at the bridge. The last side standing wins.";
        t.title = "Sample: Bridge Skirmish";
    } else {
        t.tokenText[0] = "Reach the bridge and hold it.";
        t.briefing = "Take the village of Sample. Hold the bridge until relieved.";
        t.title = "Mission 1: The Bridge";
    }
}

bool AddMission(std::vector<NamedFile>* out, const std::string& path, bool network) {
    SampleMission(network);
    std::vector<uint8_t> plain;
    EncodeMapFile(&plain);
    const std::string text = FormatMissionText(12345);
    // The companion's counts and size are the body's: the lobby and the
    // choosers read them from the text, the game plays the body.
    for (int16_t p = 0; p < kMissionStartLists; ++p)
        if (CountStartPoints(p) != (network && p < 2 ? 4 : 0)) return false;
    Bytes map = Gzip(plain);
    if (map.empty() || plain.size() != kFileHeaderBytes + 1214549) return false;
    out->push_back({path + ".MAP", std::move(map)});
    out->push_back({CompanionTextPath(path + ".MAP"), Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace

bool MakeAdministration(std::vector<NamedFile>* out) {
    const std::string text =
        "# Administ.dat  (tools/mkdata)\n"
        "Mission Points:\n10, 0, 0\n12, 0, 0\n14, 0, 0\n16, 0, 0\n18, 0, 0\n20, 0, 0\n25, 0, 0\n30, 0, 0\nEND\n"
        "Awards:\n0-49: 40, 20, 5, 0\n50-99: 60, 30, 10, 2\n100-199: 80, 50, 20, 5\n200-9999: 90, 70, 40, 10\nEND\n"
        "Misconduct:\n5, 10, 15, 20, 25, 5, 10\n20, 25, 30, 35, 40, 15, 25\n50, 60, 70, 80, 90, 30, 60\nEND\n"
        "Promotion:\n40 60 80 100 120 150 200 250\nEND\n";
    out->push_back({"Data/Administ.dat", Bytes(text.begin(), text.end())});
    return true;
}

bool MakeMissions(std::vector<NamedFile>* out) {
    return AddMission(out, "Msn_G/Kasserin", false) && AddMission(out, "Custom_G/Sample", true);
}

}  // namespace mkdata
