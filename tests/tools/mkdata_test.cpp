// The sample data root as mkdata makes it: every file made in memory,
// written into a temporary data root and loaded with the loader the
// programs use for its kind. A file of a kind no loader below checks fails
// the test, so a new format brings its loader here.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "builder/dialogs.h"
#include "builder/dlg_lists.h"
#include "builder/frame.h"
#include "combat/combat.h"
#include "combat/hit_areas.h"
#include "core/arch.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/filedialog.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/display.h"
#include "display/movie.h"
#include "display/ports.h"
#include "game/credits_file.h"
#include "game/encyclopedia.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/filters.h"
#include "map/map.h"
#include "map/map_body.h"
#include "map/minimap.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "support/gunzip.h"
#include "map/characters.h"
#include "mkdata/designer.h"
#include "mkdata/sample_map.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/movie.h"
#include "platform/platform.h"
#include "records/packed_cell.h"
#include "rules/admin.h"
#include "rules/equipment.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"
#include "rules/mission_start.h"
#include "rules/platoon.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "sample_root.h"
#include "sound/engine.h"
#include "platform/midifile.h"
#include "sound/sound.h"
#include "sound/voices.h"
#include "sound/wave.h"
#include "sprite/rle_blit.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"
#include "sprite/spritefont.h"
#include "support/fixture.h"

namespace {

using mkdata::Bytes;
using mkdata::NamedFile;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Leaf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Stem(const std::string& name) {
    const std::string leaf = Leaf(name);
    return leaf.substr(0, leaf.find('.'));
}

// What a check is handed: the file's name below the data root, its path on
// disk and the bytes mkdata made.
struct Made {
    std::string name;
    std::string path;
    const Bytes& bytes;
};

void NoBoxes(const Made& f) {
    for (const plat::BoxRecord& b : plat::MessageBoxLog())
        ADD_FAILURE() << f.name << " caused the box [" << b.caption << "] " << b.text;
}

void CheckPcx(const Made& f) {
    std::vector<uint8_t> buffer(f.bytes.size());
    EXPECT_EQ(PcxDecodeToPort(f.path.c_str(), &PicPort, buffer.data(), int32_t(buffer.size())), 1) << f.name;
    NoBoxes(f);
}

void CheckFlc(const Made& f) {
    int32_t file = -1;
    ASSERT_EQ(FlcOpen(f.path.c_str(), &file), 1) << f.name;
    const int32_t frames = g_Flc.frameCount;
    EXPECT_GT(frames, 0) << f.name;
    EXPECT_EQ(FlcPlayFrames(file, INT32_MAX), 1) << f.name;   // every frame
    EXPECT_EQ(g_Flc.nextFrame, frames) << f.name;
    FlcClose(file);
    EXPECT_EQ(GetFlcFrameCount(Stem(f.name).c_str()), frames) << f.name;
    NoBoxes(f);
}

void CheckColourFile(const Made& f) {
    PalEntry palette[256] = {};
    EXPECT_EQ(LoadPaletteFile(f.path.c_str(), palette), 1) << f.name;
    NoBoxes(f);
}

void CheckCycleTable(const Made& f) {
    EXPECT_EQ(LoadCycleText(Leaf(f.name).c_str()), 1) << f.name;
    EXPECT_NE(GetCycleStart(0), -1) << f.name << " holds no range";
    NoBoxes(f);
}

void CheckTextTable(const Made& f) {
    EXPECT_EQ(LoadTextList(f.path), 1) << f.name;
    EXPECT_GT(TextCount(), 0) << f.name;
    NoBoxes(f);
}

void CheckCharacterMap(const Made& f) {
    EXPECT_EQ(Load_Asc2Map(Stem(f.name).c_str()), 1) << f.name;
    NoBoxes(f);
}

// The text fonts load together, each from the data root by its name.
void CheckTextFont(const Made& f) {
    EXPECT_EQ(LoadFonts(), kTextFontCount) << f.name;
    bool found = false;
    for (int16_t font = 0; font < kTextFontCount; ++font) {
        if (Lower(kTextFontFileNames[font]) != Lower(Leaf(f.name))) continue;
        found = true;
        EXPECT_EQ(TextFontSize(font), int32_t(f.bytes.size())) << f.name;
    }
    EXPECT_TRUE(found) << f.name << " is none of the text fonts";
    NoBoxes(f);
}

void CheckSpriteFont(const Made& f) {
    std::string spr = Stem(f.name) + ".SPR";
    ASSERT_EQ(MakeDataPath(&spr, 18), 1) << f.name << " has no glyph file";
    std::vector<uint8_t> block(size_t(FontBlockBytes(GetFileSizeByName(spr))));
    auto* record = reinterpret_cast<FontRecord*>(block.data());
    int32_t used = 0;
    EXPECT_EQ(LoadFont(f.path.c_str(), record, int64_t(block.size()), &used, 1, nullptr, 0, 0, nullptr), 1) << f.name;
    NoBoxes(f);
}

// Sprite files (cursors, a sprite font's glyphs): the index and every sprite.
void CheckSpriteFile(const Made& f) {
    int16_t slot = -1;
    int32_t count = 0;
    ASSERT_EQ(SpriteFileOpen(f.path.c_str(), &slot, &count), 1) << f.name;
    EXPECT_GT(count, 0) << f.name;
    const SpriteFileHeader* header = nullptr;
    ASSERT_EQ(SpriteFileGetHeader(slot, &header), 1) << f.name;
    const int64_t size = SpriteSetBlockSize(count, header->totalSize);
    std::vector<uint64_t> block(size_t(size / 8 + 1));
    Sprite** table = reinterpret_cast<Sprite**>(block.data());
    uint8_t* records = reinterpret_cast<uint8_t*>(block.data()) + size_t(count) * sizeof(Sprite*);
    EXPECT_EQ(SpriteFileReadRange(slot, 0, count - 1, records, size - int64_t(size_t(count) * sizeof(Sprite*)), table,
                                  nullptr),
              1)
        << f.name;
    SpriteFileClose(slot);
}

void CheckMovie(const Made& f) {
    SmackInfo info;
    ASSERT_EQ(SmackReadInfo(f.path.c_str(), &info), 1) << f.name;
    plat::Smack* movie = plat::SmackOpen(f.path, 0, 0);
    ASSERT_NE(movie, nullptr) << f.name << ": " << plat::SmackLastError();
    EXPECT_EQ(movie->Frames, info.frames) << f.name;
    std::vector<uint8_t> pixels(size_t(movie->Width) * movie->Height);
    plat::SmackToBuffer(movie, 0, 0, int32_t(movie->Width), int32_t(movie->Height), pixels.data(), 0);
    for (uint32_t i = 0; i < movie->Frames; ++i) {
        EXPECT_EQ(movie->FrameNum, i) << f.name << " ends early";
        EXPECT_EQ(plat::SmackDoFrame(movie), 0u) << f.name << " frame " << i;
        plat::SmackNextFrame(movie);
    }
    plat::SmackClose(movie);
}

// The data root's marker: the finder looks for it by name, and its 768
// colours follow an 8-byte head, as in a colour file.
void CheckMarkerPalette(const Made& f) {
    EXPECT_EQ(f.bytes.size(), 8u + 768u) << f.name;
    std::string found;
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1) << f.name;
    std::string native;
    ASSERT_TRUE(plat::ResolvePath(found, plat::Resolve::Existing, &native)) << found;
    EXPECT_EQ(std::filesystem::canonical(native), std::filesystem::canonical(f.path));
    CheckColourFile(f);
}

// The help page is opened by the desktop: it is found below the data root
// and is an HTML document.
void CheckHelpPage(const Made& f) {
    HelpSetDataRoot(f.path.substr(0, f.path.size() - f.name.size() - 1));
    EXPECT_EQ(HelpPagePath(), f.path);
    const std::string text(f.bytes.begin(), f.bytes.end());
    EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u) << f.name;
    EXPECT_NE(text.find("</html>"), std::string::npos) << f.name;
}

// The map's tile attributes: every record the file names is read and the
// end line is there (no box).
void CheckMasterDefs(const Made& f) {
    std::vector<TileAttribute> table(kTileAttributes);
    ReadInMasterDefs(f.path, table.data());
    NoBoxes(f);
}

// A tile set's assignments: read whole, every definition naming an
// attribute of the table.
void CheckAssignments(const Made& f) {
    std::vector<TileDefinition> defs(kTilesPerSet);
    ReadInDefAssignments(f.path, defs.data());
    for (const TileDefinition& d : defs) EXPECT_LT(uint16_t(d.attribute), kTileAttributes) << f.name;
    NoBoxes(f);
}

void CheckWave(const Made& f) {
    uint32_t bytes = 0;
    WaveFormat* format = nullptr;
    std::unique_ptr<uint8_t[]> samples;
    EXPECT_EQ(LoadWaveFile(f.path, &bytes, &format, &samples), 0u) << f.name;
    EXPECT_GT(bytes, 0u) << f.name;
    delete format;
}

// A song, through the reader the MIDI slots use: every track's notes, and
// its end after the song's beats at its tempo.
void CheckSong(const Made& f) {
    plat::MidiSong song;
    std::string why;
    ASSERT_TRUE(plat::ParseMidiFile(f.bytes.data(), f.bytes.size(), 22050, &song, &why)) << f.name << ": " << why;
    std::set<int> channels;
    for (const plat::MidiEvent& e : song.events)
        if ((e.status & 0xF0) == 0x90) channels.insert(e.status & 0x0F);
    EXPECT_EQ(channels, (std::set<int>{0, 1, 9})) << f.name;   // tune, bass, drums
    EXPECT_EQ(song.endFrame, uint64_t(mkdata::kSampleSongBeats) * mkdata::kSampleSongTempo * 22050 / 1000000)
        << f.name;
}

// mkdata's menu screens, made once for the program: making them draws every
// sheet, seconds under the sanitizers, and each menu file's check looks its
// own up. What mkdata makes depends on nothing a test changes.
const std::vector<mkdata::MenuScreen>& MadeMenuScreens() {
    static const std::vector<mkdata::MenuScreen> screens = mkdata::MenuScreens();
    return screens;
}

// A menu file with its sprite sheet, through the game's loader.
void CheckMenuFile(const Made& f) {
    EXPECT_EQ(MenuLoad(Leaf(f.name).c_str()), 1) << f.name;
    // Every button a shown menu offers takes a click at its centre: no other
    // item of the file lies over it in the hit test.
    MenuBuildDrawStack();
    for (const mkdata::MenuScreen& screen : MadeMenuScreens()) {
        if (Lower(screen.file.name) != Lower(Leaf(f.name))) continue;
        for (const mkdata::MenuModel& menu : screen.file.menus) {
            if (!menu.shown) continue;
            for (const mkdata::MenuItemModel& item : menu.items) {
                // A button is drawn up, pressed (+1) or switched off (+2)
                // in its place: the three looks are the same size.
                if (item.type == 50 && item.sprite >= 0) {
                    const int16_t s = int16_t(item.sprite);
                    for (int16_t look : {int16_t(s + 1), int16_t(s + 2)}) {
                        EXPECT_LT(look, mkdata::SheetSpriteCount(screen.sheet)) << f.name << ": button " << menu.id << "/" << item.id;
                        EXPECT_EQ(MenuSpriteWidth(look, 0, -1), MenuSpriteWidth(s, 0, -1))
                            << f.name << ": look " << look << " of button " << menu.id << "/" << item.id;
                        EXPECT_EQ(MenuSpriteHeight(look, 0, -1), MenuSpriteHeight(s, 0, -1))
                            << f.name << ": look " << look << " of button " << menu.id << "/" << item.id;
                    }
                }
                if (item.type != 50 || !item.enabled) continue;
                const int16_t m = int16_t(menu.id), i = int16_t(item.id);
                int16_t x = 0, y = 0, w = 0, h = 0, hm = 0, hi = 0;
                MenuGetAttr(m, i, kAttrX, &x);
                MenuGetAttr(m, i, kAttrY, &y);
                MenuGetAttr(m, i, kAttrWidth, &w);
                MenuGetAttr(m, i, kAttrHeight, &h);
                MenuItemHitTest(int16_t(x + w / 2), int16_t(y + h / 2), &hm, &hi);
                EXPECT_EQ(std::to_string(hm) + "/" + std::to_string(hi), std::to_string(m) + "/" + std::to_string(i))
                    << f.name << ": a click on button " << m << "/" << i;
            }
        }
    }
    MenuUnload();
    NoBoxes(f);
}

// The save and load screens: a menu file like any other, plus what the
// screens draw with: font area 1 (the rows and the date stamp), the row
// highlight (sheet image 11), ten list rows, and a picture item that holds
// one third of a 1024 x 768 screen.
void CheckSlotScreenMenu(const Made& f) {
    CheckMenuFile(f);
    ASSERT_EQ(MenuLoad(Leaf(f.name).c_str()), 1) << f.name;
    EXPECT_NE(MenuFontRecord(1), nullptr) << f.name;
    EXPECT_GT(MenuSheetCount(), 11) << f.name;
    int16_t w = 0, h = 0;
    EXPECT_EQ(MenuGetAttr(4, 1, kAttrWidth, &w), 1) << f.name;
    EXPECT_EQ(MenuGetAttr(4, 1, kAttrHeight, &h), 1) << f.name;
    EXPECT_GE(w, 341) << f.name;
    EXPECT_GE(h, 256) << f.name;
    for (int16_t row = 1; row <= 10; ++row) {
        int16_t type = 0;
        MenuGetAttr(3, row, kAttrType, &type);
        EXPECT_EQ(type, 41) << f.name << " row " << row;
    }
    for (int16_t item : {11, 12}) EXPECT_NE(MenuFindItem(3, item), nullptr) << f.name << " item " << item;
    for (int16_t item : {2, 3}) EXPECT_NE(MenuFindItem(2, item), nullptr) << f.name << " item " << item;
    MenuUnload();
    NoBoxes(f);
}

// The animation index, read whole by the engine the game creates at start-up,
// and its frame file opened beside it.
void CheckAnimationIndex(const Made& f) {
    const std::string base = Stem(f.name);
    EXPECT_EQ(AnimEngineCreate(base.c_str()), 1) << f.name;
    EXPECT_EQ(AnimEngineOpenSprites(base.c_str()), 1) << f.name;
    AnimEngineCloseSprites();
    AnimEngineDestroy();
    NoBoxes(f);
}

// A map's set file with every sprite and assignment file it names.
void CheckSetFile(const Made& f) {
    LoadMasterDefs();
    ReadInMissionFlcs(Stem(f.name));
    EXPECT_GT(GetSurfaceSetCount() + GetLeftSetCount() + GetRightSetCount() + GetCenterSetCount(), 0) << f.name;
    for (int16_t set = 0; set <= GetTurretSetNumber(); ++set) EXPECT_GT(TileSetImageCount(set), 0) << f.name << " set " << set;
    NoBoxes(f);
}

// A colour-filter file: every filter it holds, whole.
void CheckFilterFile(const Made& f) {
    const int32_t count = GetNumFilters(f.path.c_str(), 0);
    EXPECT_GT(count, 0) << f.name;
    for (int32_t i = 0; i < count; ++i) {
        // The headers follow the count; read each name, then its data.
        char name[kFilterNameSize + 1] = {};
        const size_t at = 4 + size_t(i) * kFilterHeaderSize;
        ASSERT_LE(at + kFilterNameSize, f.bytes.size()) << f.name;
        std::copy(f.bytes.begin() + long(at), f.bytes.begin() + long(at + kFilterNameSize), name);
        FilterHeader header{};
        std::vector<uint8_t> area(f.bytes.size());
        int32_t size = int32_t(area.size());
        EXPECT_EQ(GetFilter(f.path.c_str(), 0, name, &header, area.data(), &size), 1) << f.name << " " << name;
    }
    NoBoxes(f);
}

// The occlusion list, found by the start-up's loader in the data root.
void CheckOcclusionList(const Made& f) {
    EXPECT_EQ(LoadOcclusionList(), 1) << f.name;
    EXPECT_GT(g_OcclusionList.count, 3) << f.name;
    NoBoxes(f);
}

// The minimap colours, read by the start-up's loader from the data root:
// ordinary ground shows in a colour the ambient sound counts.
void CheckMinimapColours(const Made& f) {
    EXPECT_EQ(ReadMinimapColours(f.path), 1) << f.name;
    // Emptied, so what is checked next is what the start-up's loader read.
    std::memset(g_MinimapColours, 0, sizeof g_MinimapColours);
    LoadMinimapColours();
    EXPECT_GE(g_MinimapColours[0][0], 166) << f.name;
    EXPECT_LE(g_MinimapColours[0][0], 168) << f.name;
    EXPECT_NE(g_MinimapColours[0][6], 0) << f.name;
    NoBoxes(f);
}

// The voice assignments, read to their "EOF" line with a voice for every
// named sprite type.
void CheckVoiceAssignments(const Made& f) {
    EXPECT_EQ(LoadVoiceAssignments(), 1) << f.name;
    for (int32_t type = 0; type <= 20; ++type) EXPECT_GT(GetVoiceType(type)->count, 0) << f.name << " " << type;
    ClearVoiceAssignments();
}

// The sound bank, set up by the engine as the game starts it (on a mixer
// with no device), and a sound played from it.
void CheckSoundBank(const Made& f) {
    plat::SetAudioManualForTests(true);
    EXPECT_EQ(CS_InitSoundEngine(Leaf(f.name).c_str(), 150000, 7, 7, 64, 10, plat::kMainWindow, 0), 1) << f.name;
    EXPECT_EQ(CS_IsSoundReady(), 1) << f.name;
    EXPECT_GT(CS_PlaySound(1, 3, 1), 0) << f.name;
    CS_CloseSoundEngine();
    NoBoxes(f);
}

// The soldier data, read by start-up's loaders to their end marks.
void CheckStats(const Made& f) {
    EXPECT_EQ(ReadInStats(f.path.c_str()), 1) << f.name;
    EXPECT_STREQ(g_StatRangeTable[1][18].title, "COLONEL GENERAL") << f.name;
    NoBoxes(f);
}

void CheckRateStats(const Made& f) {
    EXPECT_EQ(ReadRateStats(), 1) << f.name;
    EXPECT_EQ(g_RateStatTable[2].B[32], 32) << f.name;
    NoBoxes(f);
}

void CheckSquadAvailability(const Made& f) {
    EXPECT_EQ(ReadSquadAvailability(), 1) << f.name;
    for (int16_t stage : g_SquadAvailability) EXPECT_EQ(stage, 255) << f.name;
    NoBoxes(f);
}

// The roster, read after the reset and the equipment definitions as
// start-up does: every one of the 89 records named, the soldiers equipped.
void CheckPlatoon(const Made& f) {
    std::string defs = "equip.def";
    ASSERT_EQ(MakeDataPath(&defs, 3), 1) << "the roster's items need the equipment definitions";
    ReadInEquipDefs(defs.c_str());
    PLATOON_ResetRoster();
    EXPECT_EQ(ReadPlatoonData(), 1) << f.name;
    for (const MsnChar& c : g_Platoon) EXPECT_NE(c.name[0], 0) << f.name;
    EXPECT_GT(PLATOON_CountItems(0), 4) << f.name;
    ResetEquipDefs();
    NoBoxes(f);
}

// The equipment definitions, read to their END with every category filled.
void CheckEquipDefs(const Made& f) {
    EXPECT_EQ(ReadInEquipDefs(f.path.c_str()), 1) << f.name;
    for (int16_t c = kCatFirearms; c <= kCatEquipment; ++c) EXPECT_GT(EquipDefCount(c), 0) << f.name << " " << c;
    ResetEquipDefs();
    NoBoxes(f);
}

// The encyclopedia's 60 entries each read whole: a heading and a description
// of its own (a short file would repeat the last one read). Two models of
// one weapon may share a description, never a heading.
void CheckEncyclopedia(const Made& f) {
    std::string last;
    for (int16_t e = 0; e < kEncyclopediaEntries; ++e) {
        std::FILE* in = CoreOpenTextFile(f.path);
        ASSERT_NE(in, nullptr);
        std::string heading, description;
        EXPECT_TRUE(ReadEncyclopediaEntry(in, e, &heading, &description));
        std::fclose(in);
        EXPECT_FALSE(heading.empty()) << e;
        EXPECT_FALSE(description.empty()) << e;
        EXPECT_NE(heading + "\n" + description, last) << "entry " << e << " repeats the one before";
        last = heading + "\n" + description;
    }
}

// The builder's highlight table: the builder loads it, and it really
// changes colours (a table that maps every index to itself shows nothing).
void CheckHighlightTable(const Made& f) {
    ASSERT_EQ(LoadHighlightRemap(f.path), 1) << f.name;
    const uint8_t* t = HighlightRemap();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], 0);
    int changed = 0;
    for (int i = 1; i < 256; ++i) changed += t[i] != i;
    EXPECT_GT(changed, 128);
}

// The credits: both times in range, at least one picture page with a
// portrait the set has, text entries, then the end tag.
void CheckCredits(const Made& f) {
    std::FILE* in = CoreOpenTextFile(f.path);
    ASSERT_NE(in, nullptr);
    int16_t page = 0, step = 0;
    ReadCreditsTimes(in, &page, &step);
    EXPECT_TRUE(page >= 1 && page <= 600 && step >= 1 && step <= 600);
    int pictures = 0, texts = 0;
    CreditsEntry e;
    for (int n = 0; n < 1000 && ReadCreditsEntryFrom(in, &e) != kCreditsEnd; ++n) {
        if (e.kind == kCreditsPicture) {
            ++pictures;
            EXPECT_TRUE(e.picture >= 0 && e.picture < 120) << e.picture;
        } else {
            ++texts;
        }
    }
    std::fclose(in);
    EXPECT_GT(pictures, 0);
    EXPECT_GT(texts, 0);
}

// A map file decoded and encoded again is the same file, byte for byte:
// the decoder keeps every field the body carries, as the encoder wrote it.
void CheckMapRoundTrip(const Made& f) {
    Bytes file(kFileHeaderBytes + kMapBodySize);
    ArchStream* s = ArchOpen(f.path, "rb");
    ASSERT_NE(s, nullptr) << f.name;
    const bool read = ArchRead(file.data(), int32_t(file.size()), s) && ArchCheckEnd(s);
    ArchClose(s);
    ASSERT_TRUE(read) << f.name << " is not a whole map file";
    std::string why;
    ASSERT_EQ(DecodeMapBody(file.data() + kFileHeaderBytes, kMapBodySize, &why), 1) << f.name << ": " << why;
    Bytes again;
    EncodeMapFile(&again);
    ASSERT_EQ(again.size(), file.size()) << f.name;
    const auto differ = std::mismatch(file.begin(), file.end(), again.begin());
    EXPECT_TRUE(differ.first == file.end()) << f.name << " differs at byte " << (differ.first - file.begin());
}

// A sample mission: the game's map loader takes it whole, and its companion
// text gives the start counts and the size of the body it came with.
void CheckMissionMap(const Made& f) {
    // The texts a notice takes its words from, loaded as start-up loads them.
    const std::string root = f.path.substr(0, f.path.size() - f.name.size());
    ASSERT_EQ(LoadTextList(root + "Data/KEZ.TXT"), 1);
    CheckMapRoundTrip(f);
    ASSERT_EQ(LoadMAP(f.path.c_str()), 1) << f.name;
    for (int16_t p = 0; p < kMissionStartLists; ++p)
        EXPECT_EQ(g_MissionText.startCounts[p], CountStartPoints(p)) << f.name << " list " << p;
    EXPECT_EQ(g_MissionText.width, g_MapBounds.x_max - g_MapBounds.x_min) << f.name;
    EXPECT_EQ(g_MissionText.height, g_MapBounds.y_max - g_MapBounds.y_min) << f.name;
    // A map without its companion text loads in the builder (here: the
    // game's wiring is not installed), with empty texts and a notice that
    // names the missing text.
    if (std::filesystem::exists(CompanionTextPath(f.path))) {
        EXPECT_NE(g_MissionText.title, "") << f.name;
        NoBoxes(f);
    } else {
        EXPECT_EQ(g_MissionText.title, "") << f.name;
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u) << f.name;
        EXPECT_NE(plat::MessageBoxLog()[0].text.find(Stem(f.name) + ".txt"), std::string::npos) << f.name;
    }
}

void CheckMissionText(const Made& f) {
    ASSERT_EQ(ReadMissionText(f.path.c_str()), 1) << f.name;
    EXPECT_NE(g_MissionText.briefing, " ") << f.name;
    EXPECT_EQ(g_MissionText.stamp, 12345) << f.name;
    EXPECT_GT(g_MissionText.width, 0) << f.name;
    NoBoxes(f);
}

// The administration tables, read whole through the data folder.
void CheckAdministration(const Made& f) {
    EXPECT_EQ(LoadAdministration(), 1) << f.name;
    EXPECT_EQ(MissionPointsTable[7][0], 30) << f.name;
    EXPECT_EQ(AwardsTable[3][1], 9999) << f.name;
    EXPECT_EQ(PromotionTable[7], 250) << f.name;
    NoBoxes(f);
}

// The hit-area tables: every zone table of each stance maps a roll of 100.
void CheckHitAreas(const Made& f) {
    EXPECT_EQ(Target_ReadInDmgAreas(), 1) << f.name;
    EXPECT_EQ(DmgAreaTables[0].count, 4) << f.name;
    EXPECT_EQ(DmgAreaTables[2].zones[0][6].upper, 100) << f.name;
    NoBoxes(f);
}

// The loader for each kind of file: by the end of its name, in any case.
struct Loader {
    const char* ending;
    void (*check)(const Made& f);
};
// The builder's list files: read by their reader into a dialog's boxes;
// every list the reader expects is there and holds entries.
void CheckBuilderList(const Made& f) {
    const std::string stem = Lower(Stem(f.name));
    BuilderDialog dlg;
    for (int32_t id : {1009, 1010, 1014, 1015, 1017, 1018, 1019, 1045, 1047}) {
        DlgControl c;
        c.id = id;
        c.kind = CtlKind::Combo;
        dlg.controls.push_back(c);
    }
    size_t expected = 0;
    if (stem == "ending") FillEndingList(&dlg), expected = 1;
    else if (stem == "info") FillInfoList(&dlg), expected = 2;
    else if (stem == "soldier") FillSoldierList(&dlg), expected = 6;
    else FillReinforceList(&dlg, Leaf(f.name).c_str()), expected = 4;
    size_t filled = 0;
    for (const DlgListSlot& slot : DlgListTable) {
        if (slot.id == 0) continue;
        ++filled;
        EXPECT_GT(slot.count, 0) << f.name << " list for box " << slot.id;
        EXPECT_FALSE(DlgItem(&dlg, slot.id)->items.empty()) << f.name;
    }
    EXPECT_EQ(filled, expected) << f.name;
}

const Loader kLoaders[] = {
    {".pcx", CheckPcx},
    {".flc", CheckFlc},
    {"data/minimap.col", CheckMinimapColours},
    {".col", CheckColourFile},
    {".cyc", CheckCycleTable},
    {"data/kez.txt", CheckTextTable},
    {"data/asc2map.txt", CheckCharacterMap},
    {".chr", CheckTextFont},
    {".fnt", CheckSpriteFont},
    {".spr", CheckSpriteFile},
    {".cur", CheckSpriteFile},
    {".smk", CheckMovie},
    {"tarrow.pal", CheckMarkerPalette},
    {"help/pzindex.htm", CheckHelpPage},
    {"data/defs.mas", CheckMasterDefs},
    {".asn", CheckAssignments},
    {".wav", CheckWave},
    {"midi/sample.mid", CheckSong},
    {"menu/savegame.mnu", CheckSlotScreenMenu},
    {"menu/loadgame.mnu", CheckSlotScreenMenu},
    {".mnu", CheckMenuFile},
    {".obj", CheckSpriteFile},
    {".idx", CheckAnimationIndex},
    {".ani", CheckSpriteFile},
    {".set", CheckSetFile},
    {".flt", CheckFilterFile},
    {"misc/occlusio.lis", CheckOcclusionList},
    {"sounds/kezsnd.ds", CheckSoundBank},
    {"data/voiceasn.dat", CheckVoiceAssignments},
    {"data/equip.def", CheckEquipDefs},
    {"data/stats.txt", CheckStats},
    {"data/ratestat.dat", CheckRateStats},
    {"data/squadavi.dat", CheckSquadAvailability},
    {"data/platoon.dat", CheckPlatoon},
    {"data/ending.txt", CheckBuilderList},
    {"data/info.txt", CheckBuilderList},
    {"data/reinfora.txt", CheckBuilderList},
    {"data/reinforg.txt", CheckBuilderList},
    {"data/reinforn.txt", CheckBuilderList},
    {"data/soldier.txt", CheckBuilderList},
    {"data/highlite.rmp", CheckHighlightTable},
    {"data/onlineen.dat", CheckEncyclopedia},
    {"data/credits.dat", CheckCredits},
    {"data/administ.dat", CheckAdministration},
    {"data/target.txt", CheckHitAreas},
    {"msn_g/kasserin.map", CheckMissionMap},
    {"msn_g/kasserin.txt", CheckMissionText},
    {"custom_g/sample.map", CheckMissionMap},
    {"custom_g/sample.txt", CheckMissionText},
};

// The mission folders and the designer's Maps folder: every map and companion text in them.
const Loader kMissionLoaders[] = {{".map", CheckMissionMap}, {".txt", CheckMissionText}};

const Loader* LoaderFor(const std::string& name) {
    const std::string lower = Lower(name);
    for (const char* folder : {"msn_g/", "single_g/", "custom_g/", "maps/"})
        if (lower.rfind(folder, 0) == 0 && lower.find('/', std::strlen(folder)) == std::string::npos)
            for (const Loader& l : kMissionLoaders)
                if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, l.ending) == 0) return &l;
    for (const Loader& l : kLoaders) {
        const std::string ending = l.ending;
        if (lower.size() >= ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0 &&
            (lower.size() == ending.size() || ending[0] == '.' || lower[lower.size() - ending.size() - 1] == '/'))
            return &l;
    }
    return nullptr;
}

class MkdataCheck : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        InitSpriteTables();
        // The data root below the start directory, and no other drive.
        g_StartDirectory = dir.path();
        setenv("KEZ_CDROM", "", 1);
        fixed_ = {dir.path()};
        plat::SetFixedDrivesForTests(&fixed_);
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        unsetenv("KEZ_CDROM");
        FreshTest::TearDown();
    }
    std::vector<std::string> fixed_;
};

// Every file of the sample data root that the build's mkdata wrote, by its
// name below the root.
std::vector<NamedFile> SampleRootFiles() {
    std::vector<NamedFile> files;
    const std::filesystem::path root = KEZ_SAMPLE_ROOT;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        NamedFile f;
        f.name = entry.path().lexically_relative(root).generic_string();
        f.bytes.assign(std::istreambuf_iterator<char>(in), {});
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const NamedFile& a, const NamedFile& b) { return a.name < b.name; });
    return files;
}

TEST_F(MkdataCheck, EveryFileLoadsWithItsLoader) {
    const std::vector<NamedFile> files = SampleRootFiles();
    ASSERT_FALSE(files.empty()) << "no sample data root at " << KEZ_SAMPLE_ROOT;
    const std::string root = dir.path() + "/tarrow";
    for (const NamedFile& f : files) testsupport::WriteFile(root + "/" + f.name, std::string(f.bytes.begin(), f.bytes.end()));

    // Each file read by a program started anew, with the builder's log as a
    // run writes it: a line that a reader cuts short is logged there, and no
    // file of the sample root has one.
    std::string log;
    for (const NamedFile& f : files) {
        const Loader* loader = LoaderFor(f.name);
        if (!loader) {
            ADD_FAILURE() << "mkdata writes " << f.name << " but no loader checks it";
            continue;
        }
        SCOPED_TRACE(f.name);
        StartAgain();
        LogSetFileWriting(true);
        CreateLog();
        loader->check(Made{f.name, root + "/" + f.name, f.bytes});
        DestroyLog();
        LogSetFileWriting(false);
        log += testsupport::ReadFile(dir.path() + "/Log1.txt");
    }
    ASSERT_FALSE(log.empty());
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("was cut"), std::string::npos) << line;
}

// The soldier lists a designer chooses from, read back through the
// programs' own readers, agree with the roster and the ranks the game
// knows: the builder's rank list holds, nation by nation, the titles the
// statistics give that nation's ranks, as many as the roster's words name;
// every character the builder's tools lay gets a rank of his nation's
// group; and each reinforcement dialog's character types are the soldiers
// of that nation's reinforcement squad of the roster, one for every record
// a mission's reinforcement entry can name by its index in the squad.
TEST_F(MkdataCheck, TheBuildersSoldierListsAgreeWithTheRosterAndTheRanks) {
    // The build's Data folder is all they read.
    const std::string root = dir.path() + "/tarrow";
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(std::string(KEZ_SAMPLE_ROOT) + "/Tarrow.pal", root + "/Tarrow.pal");
    std::filesystem::copy(std::string(KEZ_SAMPLE_ROOT) + "/Data", root + "/Data");
    ASSERT_EQ(ReadInStats((root + "/Data/Stats.txt").c_str()), 1);
    ASSERT_EQ(ReadInEquipDefs((root + "/Data/equip.def").c_str()), 1);
    PLATOON_ResetRoster();
    ASSERT_EQ(ReadPlatoonData(), 1);
    // A list of the table by its box, entries as read.
    const auto list = [](int32_t box) {
        std::vector<std::string> out;
        const int32_t slot = FindDlgList(box);
        if (slot >= 0)
            for (int16_t i = 0; i < DlgListTable[slot].count; ++i) out.push_back(DlgListTable[slot].entries[i].text);
        return out;
    };
    BuilderDialog none;

    FillSoldierList(&none);
    std::vector<std::vector<std::string>> groups(1);
    for (const std::string& e : list(1047)) {
        if (e == " ")
            groups.emplace_back();
        else
            groups.back().push_back(e);
    }
    ASSERT_GE(groups.size(), size_t(kStatNations));
    for (int16_t nation = 0; nation < kStatNations; ++nation) {
        SCOPED_TRACE("nation " + std::to_string(nation));
        const std::vector<std::string>& g = groups[size_t(nation)];
        EXPECT_EQ(g.size(), size_t(PlatoonRankCount(int16_t(1 << nation))));
        for (size_t r = 0; r < g.size() && r < size_t(kStatRows); ++r)
            EXPECT_EQ(Lower(g[r]), Lower(g_StatRangeTable[nation][r].title)) << r;
    }
    // The characters of the builder's Character menu and the people set,
    // each laid as the map engine lays one.
    for (int16_t type = 8; type <= 20; ++type) {
        ResetMsnChar(0);
        InitSoldierByClass(0, int16_t(type * 8));
        const int16_t nation = GetCharNation(0), rank = GetCharRank(0);
        ASSERT_TRUE(nation >= 0 && nation < kStatNations) << "sprite type " << type;
        EXPECT_TRUE(rank >= 0 && size_t(rank) < groups[size_t(nation)].size())
            << "sprite type " << type << ": rank " << rank << " of nation " << nation;
    }
    ResetMsnChar(0);

    // The reinforcement table's nation code, the roster's squad type, the list file.
    const struct {
        int16_t nationCode, squad;
        const char* file;
    } squads[] = {{1, 10, "reinfora.txt"}, {2, 11, "reinforg.txt"}, {4, 12, "reinforn.txt"}};
    for (const auto& q : squads) {
        SCOPED_TRACE(q.file);
        FillReinforceList(&none, q.file);
        const std::vector<std::string> types = list(1014);
        int16_t members = 0;
        for (const MsnChar& c : g_Platoon) members = int16_t(members + (c.squad == q.squad));
        EXPECT_EQ(types.size(), size_t(members));
        for (int16_t i = 0; i <= int16_t(types.size()); ++i) {
            const int16_t record = ReinforcementRosterIndex(q.nationCode, i);
            if (size_t(i) == types.size()) {
                // The squad ends where its list does.
                EXPECT_TRUE(record < 0 || g_Platoon[record].squad != q.squad) << "record " << record;
                break;
            }
            ASSERT_GE(record, 0) << "entry " << i;
            EXPECT_EQ(g_Platoon[record].squad, q.squad) << "entry " << i << ", record " << record;
            const std::string name = g_Platoon[record].name;
            const std::string& shown = types[size_t(i)];
            EXPECT_TRUE(shown.size() > name.size() && shown.compare(shown.size() - name.size(), name.size(), name) == 0)
                << "entry " << i << " \"" << shown << "\" names record " << record << ", " << name;
        }
    }
    ResetEquipDefs();
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) ADD_FAILURE() << "the box [" << b.caption << "] " << b.text;
}

// The build's mkdata wrote the sample root in a process of its own: making
// everything again here must give exactly those files, byte for byte.
TEST_F(MkdataCheck, EveryRunMakesTheSameBytes) {
    std::vector<NamedFile> made;
    std::string failed;
    ASSERT_TRUE(mkdata::MakeAll(&made, &failed)) << "the " << failed << " cannot be made";
    std::sort(made.begin(), made.end(), [](const NamedFile& a, const NamedFile& b) { return a.name < b.name; });
    const std::vector<NamedFile> written = SampleRootFiles();
    std::vector<std::string> madeNames, writtenNames;
    for (const NamedFile& f : made) madeNames.push_back(f.name);
    for (const NamedFile& f : written) writtenNames.push_back(f.name);
    ASSERT_EQ(madeNames, writtenNames);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_TRUE(made[i].bytes == written[i].bytes) << made[i].name << " differs between runs";
}

// The build's mkdata made every sample map after the others in one builder
// session. Each one made in a session of its own, in a program started
// anew, is the same file byte for byte: nothing an earlier map left in the
// builder's tables reaches a later map's file. Under the sanitizers every
// third map is made alone: the maps' making runs whole there in
// EveryRunMakesTheSameBytes, a fresh session's start on each sampled map,
// and the byte for byte comparison of every map in the default build.
TEST_F(MkdataCheck, EveryMapMadeAloneIsTheMapMadeAfterTheOthers) {
    const std::vector<NamedFile> written = SampleRootFiles();
    std::map<std::string, const Bytes*> byName;
    for (const NamedFile& f : written) byName[f.name] = &f.bytes;
    std::vector<std::string> maps;
    for (const NamedFile& f : written)
        if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".MAP") == 0)
            maps.push_back(f.name.substr(0, f.name.size() - 4));
    ASSERT_GT(maps.size(), 40u);
    for (size_t i = 0; i < maps.size(); ++i) {
        if (testsupport::kSanitizedBuild && i % 3 != 0) continue;
        const std::string& map = maps[i];
        SCOPED_TRACE(map);
        StartAgain();
        std::vector<NamedFile> made;
        ASSERT_TRUE(mkdata::MakeMission(map, &made));
        ASSERT_FALSE(made.empty());
        for (const NamedFile& m : made) {
            const auto at = byName.find(m.name);
            ASSERT_NE(at, byName.end()) << m.name << " is not in the sample root";
            if (m.bytes == *at->second) continue;
            if (m.name.compare(m.name.size() - 4, 4, ".MAP") != 0) {
                ADD_FAILURE() << m.name << " differs";
                continue;
            }
            const std::string alone = testsupport::Gunzip(std::string(m.bytes.begin(), m.bytes.end()));
            const std::string after = testsupport::Gunzip(std::string(at->second->begin(), at->second->end()));
            size_t first = 0;
            while (first < alone.size() && first < after.size() && alone[first] == after[first]) ++first;
            ADD_FAILURE() << m.name << ": the body made alone (" << alone.size() << " bytes) differs from the one made after the others ("
                          << after.size() << " bytes) from byte " << first;
        }
    }
}

// Every mission map of the sample root, loaded with the loader the game uses
// (its companion text with it), from a data root written in the test's
// folder so the menus that show the texts load too. A map without its
// companion text (one single scenario is made so) shows no text and has no
// row here.
class MissionTexts : public MkdataCheck {
protected:
    void SetUp() override {
        MkdataCheck::SetUp();
        root_ = dir.path() + "/tarrow";
        // The root is written once: a start again inside the test finds it.
        if (written_) return;
        written_ = true;
        for (const NamedFile& f : SampleRootFiles()) {
            testsupport::WriteFile(root_ + "/" + f.name, std::string(f.bytes.begin(), f.bytes.end()));
            const std::string lower = Lower(f.name);
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".map") == 0 &&
                std::filesystem::exists(std::string(KEZ_SAMPLE_ROOT) + "/" + CompanionTextPath(f.name)))
                maps_.push_back(f.name);
        }
    }
    // Loads the map; false when it does not load.
    bool Load(const std::string& map) {
        StartAgain();
        return LoadMAP((root_ + "/" + map).c_str()) == 1;
    }
    std::string root_;
    std::vector<std::string> maps_;
    bool written_ = false;
};

bool Says(const std::string& text, const std::string& words) { return Lower(text).find(words) != std::string::npos; }

// Rows a text wraps to in a list of a menu file, as the screen that shows it
// wraps it.
int16_t WrappedRows(const char* file, int16_t list, const std::string& text) {
    if (MenuLoad(file) != 1) return -1;
    MenuBuildDrawStack();
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    MenuListRemove(-1, -1);
    const int16_t rows = MenuListAddWrapped(list, 1, 99, -1, 0, text.c_str(), 0);
    MenuUnload();
    return rows;
}

// The mission book's pages: eight rows each, the mission page (list 5) for
// the briefing, the objectives page (6) with a row group per object text.
constexpr int16_t kBookRows = 8;

// The kinds of place a text names a map's cells by, and the words it uses
// for them; each is found from what the builder's tools laid there.
struct PlaceKind {
    const char* name;
    std::vector<std::string> words;
    bool (*at)(int16_t x, int16_t y);   // the cell (level 0) holds it
};
bool Ground(int16_t x, int16_t y, int16_t image) {
    const uint16_t s = g_MapCells[0][y][x].slot[0];
    return SlotPresent(s) && SlotSet(s) == mkdata::tiles::kGroundSet && SlotIndex(s) == image;
}
bool EdgeOf(int16_t x, int16_t y, std::initializer_list<int16_t> images) {
    for (int slot : {1, 2}) {
        const uint16_t s = g_MapCells[0][y][x].slot[slot];
        if (!SlotPresent(s)) continue;
        for (int16_t i : images)
            if (SlotIndex(s) == i) return true;
    }
    return false;
}
bool Object(int16_t x, int16_t y, std::initializer_list<int16_t> images) {
    const uint16_t s = g_MapCells[0][y][x].slot[3];
    if (!SlotPresent(s) || SlotSet(s) != mkdata::tiles::kObjectSet) return false;
    for (int16_t i : images)
        if (SlotIndex(s) == i) return true;
    return false;
}
// Where a lane crosses a road: road on the cell and three cells on in each
// of the four ways.
bool Crossing(int16_t x, int16_t y) {
    for (const auto& [dx, dy] : {std::pair<int, int>{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}})
        if (!InPlayableArea(x + dx, y + dy) || !Ground(int16_t(x + dx), int16_t(y + dy), mkdata::tiles::kRoad)) return false;
    return true;
}
const std::vector<PlaceKind>& PlaceKinds() {
    using namespace mkdata::tiles;
    static const std::vector<PlaceKind> kinds = {
        {"road", {"road", "street", "track", "runway", "quay", "lane"}, [](int16_t x, int16_t y) { return Ground(x, y, kRoad); }},
        {"crossroads", {"crossroads"}, Crossing},
        {"water", {"river", "sea", "harbour", "shore", "beach"}, [](int16_t x, int16_t y) { return Ground(x, y, kWater); }},
        {"planks", {"bridge", "pier"}, [](int16_t x, int16_t y) { return Ground(x, y, kPlanks); }},
        {"slope", {"hill", "hillside", "hilltop", "slope", "climb", "dunes", "ridge", "terraces"},
         [](int16_t x, int16_t y) {
             const uint16_t s = g_MapCells[0][y][x].slot[0];
             return SlotPresent(s) && SlotIndex(s) >= kSlopeFirst && SlotIndex(s) < kSlopeFirst + 8;
         }},
        {"building",
         {"house", "hut", "bunker", "headquarters", "hangar", "shed", "monastery", "cloister", "manor", "mansion",
          "radio room", "gate", "compound", "outpost", "farm"},
         [](int16_t x, int16_t y) { return EdgeOf(x, y, {kWall, kClosedDoor, kOpenDoor, kWindow, kBrokenWall}); }},
        {"wire", {"wire"}, [](int16_t x, int16_t y) { return EdgeOf(x, y, {kWire, kCutWire}); }},
        {"trees", {"wood", "trees", "hedgerows"}, [](int16_t x, int16_t y) { return Object(x, y, {kTree}); }},
        {"crates", {"crates", "stacks", "wagons", "dump", "quarry"}, [](int16_t x, int16_t y) { return Object(x, y, {kCrate}); }},
        {"vines", {"vines"}, [](int16_t x, int16_t y) { return Object(x, y, {kHedge, kHedge + 1, kHedge + 2}); }},
        // Nothing of the sample sets is rock: a text that names rocks names
        // what no sample map has.
        {"rock", {"rock", "boulders", "cliffs"}, [](int16_t, int16_t) { return false; }},
    };
    return kinds;
}
bool KindNear(const PlaceKind& k, int16_t x, int16_t y, int16_t reach) {
    for (int16_t dy = int16_t(-reach); dy <= reach; ++dy)
        for (int16_t dx = int16_t(-reach); dx <= reach; ++dx) {
            const int16_t cx = int16_t(x + dx), cy = int16_t(y + dy);
            if (InPlayableArea(cx, cy) && k.at(cx, cy)) return true;
        }
    return false;
}
// Where the words of the list stand in the text as words of their own
// ("ridge" is not in "bridge"; a plural "s" may follow).
std::vector<size_t> WordsAt(const std::string& text, const std::vector<std::string>& words) {
    const std::string t = Lower(text);
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    std::vector<size_t> out;
    for (const std::string& w : words)
        for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1))
            if ((at == 0 || !letter(t[at - 1])) && (at + w.size() >= t.size() || !letter(t[at + w.size()]) ||
                                                     t[at + w.size()] == 's'))
                out.push_back(at);
    return out;
}
bool NamesAny(const std::string& text, const std::vector<std::string>& words) { return !WordsAt(text, words).empty(); }
// A kind of place the text names as where something is: not one that lies
// behind, beyond or past the place meant.
bool NamesAsPlace(const std::string& text, const PlaceKind& k) {
    const std::string t = Lower(text);
    for (size_t at : WordsAt(text, k.words)) {
        bool aside = false;
        for (const char* before : {"behind the ", "beyond the ", "past the ", "behind ", "beyond ", "past "})
            aside = aside || (at >= std::strlen(before) && t.compare(at - std::strlen(before), std::strlen(before), before) == 0);
        if (!aside) return true;
    }
    return false;
}

// The words that name what object t is about: the kinds of place that
// stand within reach of its cell, what the soldier it rides on is (an
// officer, the general, the pilot), or the documents it lies on.
std::vector<std::string> ObjectWords(int16_t t) {
    int16_t x = -1, y = -1, l = -1;
    UnpackCellIndex(g_InfoTokens[t].tokenCell, &x, &y, &l);
    std::vector<std::string> what;
    if (GetInfoTokenMode(t) == kTokenModeCell) {
        const int16_t reach = int16_t(GetInfoTokenRange(t) + 3);
        for (const PlaceKind& k : PlaceKinds())
            if (KindNear(k, x, y, reach)) what.insert(what.end(), k.words.begin(), k.words.end());
    } else if (GetInfoTokenMode(t) == kTokenModeCharacter) {
        const int16_t sprite = int16_t(GetCharacterClassCode(int16_t(GetInfoTokenLocation(t))) / 8);
        what = sprite == 19 ? std::vector<std::string>{"general"}
               : sprite == 20 ? std::vector<std::string>{"pilot"}
                              : std::vector<std::string>{"officer"};
    } else {
        what = {"documents"};
    }
    return what;
}

// What wins and what loses a mission must be on what the game shows of it.
// A mission lost when one soldier of the squad falls says which soldier
// that is (the one the panel shows as the mission begins, the squad's first
// slot) and what his fall costs, in the briefing and on the objectives
// page, or a new player learns it only by losing him; one lost at a turn
// limit says the limit. His object's text is the box the mission opens with
// (told as the player is first asked for orders), and it says what wins the
// mission too: every object the mission needs or that wins it at once, by
// its place or person; every German when all are to be put out of action;
// the way off the map when the squad must leave. That box reads whole in its
// eight rows; the briefing still fits the book's mission page, so nothing of
// it hides behind the page's scroll button; the objectives page scrolls from
// one object's text to the next, each of which fits the page.
TEST_F(MissionTexts, EveryMissionSaysWhatWinsAndWhatLosesIt) {
    ASSERT_GT(maps_.size(), 40u);
    for (const std::string& map : maps_) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(Load(map));
        const std::string briefing = g_MissionText.briefing;
        std::string objectives, opening;
        int16_t objectiveRows = 0, losing = 0, tokens = 0;
        for (int16_t t = 0; t < kInfoTokens; ++t) {
            if (GetInfoTokenRange(t) == -1) continue;
            ++tokens;
            const std::string text = GetMissionTokenText(t);
            objectives += text + " ";
            if (!text.empty()) objectiveRows = std::max<int16_t>(objectiveRows, WrappedRows("LFNBook.mnu", 6, "* " + text));
            // The squad's first place carries the box the mission opens with.
            if (GetInfoTokenMode(t) != kTokenModeCharacter || GetInfoTokenLocation(t) != 0) continue;
            EXPECT_TRUE(opening.empty()) << "two boxes open the mission: " << opening << "\n" << text;
            opening = text;
            EXPECT_EQ(opening.rfind("To win the mission: ", 0), 0u) << opening;
            if (GetInfoTokenCause(t) != 2) continue;
            ++losing;
            for (const std::string& shown : {text, briefing}) {
                EXPECT_TRUE(Says(shown, "the panel shows when the mission begins")) << shown;
                EXPECT_TRUE(Says(shown, "the mission is lost")) << shown;
            }
        }
        if (!opening.empty()) {
            for (int16_t t = 0; t < kInfoTokens; ++t) {
                if (GetInfoTokenRange(t) == -1 || (GetInfoTokenCause(t) != 1 && GetInfoTokenCause(t) != 3)) continue;
                EXPECT_TRUE(NamesAny(opening, ObjectWords(t))) << opening << "\nleaves out: " << GetMissionTokenText(t);
            }
            if (g_MissionRecord.killAllCondition) {
                EXPECT_TRUE(Says(opening, "every german")) << opening;
            }
            if (GetExitCondition()) {
                EXPECT_TRUE(Says(opening, "leave the map")) << opening;
            }
            EXPECT_LE(WrappedRows("Dialog1.mnu", 2, opening), kBookRows) << opening;
        }
        // A map with objects (not a map for network games) opens with its
        // box and is lost with its leader, but for a special mission: it
        // brings the whole platoon, the fallen too, so its first place may
        // hold a soldier already dead; the box he carries has no condition,
        // and neither it nor the briefing promises a loss with him.
        const bool special = map.find("/Special") != std::string::npos;
        EXPECT_EQ(!opening.empty(), tokens > 0) << "a mission without its opening box";
        EXPECT_EQ(losing, tokens > 0 && !special ? 1 : 0);
        if (special) {
            for (const std::string& shown : {opening, briefing}) {
                EXPECT_FALSE(Says(shown, "the mission is lost")) << shown;
            }
        }
        if (GetTurnLimit() > 0) {
            const std::string limit = std::to_string(GetTurnLimit()) + " turns";
            EXPECT_TRUE(Says(briefing, limit) || Says(objectives, limit)) << briefing << "\n" << objectives;
        }
        EXPECT_LE(WrappedRows("LFNBook.mnu", 5, briefing), kBookRows) << briefing;
        EXPECT_LE(objectiveRows, kBookRows) << "an object's text runs past a page: " << objectives;
    }
}

// The screen after a lost campaign mission shows one of two pictures, the
// second once the roster's losses count 32 or more. That count takes every
// roster soldier not brought out through the evacuation, and early in a
// campaign that is the whole platoon: the second picture follows the loss
// of any mission, with every soldier alive. Neither may say more than that
// the mission is lost.
TEST_F(MissionTexts, TheLostMissionScreenSaysOnlyThatTheMissionIsLost) {
    ASSERT_EQ(MenuLoad("death.mnu"), 1);
    MenuBuildDrawStack();
    for (int16_t menu : {int16_t(2), int16_t(3)}) {
        char text[kMenuTextSize] = {};
        ASSERT_EQ(MenuGetItemText(menu, 1, text, sizeof text), 1) << "menu " << menu;
        EXPECT_TRUE(Says(text, "mission is lost")) << "menu " << menu << ": " << text;
        EXPECT_FALSE(Says(text, "platoon")) << "menu " << menu << ": " << text;
    }
    MenuUnload();
}

// Every object that wins a mission is named where it is decided: a cell to
// reach or hold by a kind of place that stands there (the road, the
// bridge, a building, the wire...), in the briefing and in the object's own
// text, which the mission book lists as an order and the game shows again
// when the squad gets there; a soldier by what he
// is (an officer, the general, the pilot to bring over) in both; an item by
// what it is. No text names a kind of place the map does not have, and none
// asks the squad to hold a place when no object is held.
TEST_F(MissionTexts, EveryMissionSendsTheSquadWhereItIsDecided) {
    for (const std::string& map : maps_) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(Load(map));
        const std::string briefing = g_MissionText.briefing;
        std::vector<std::string> texts = {briefing};
        bool held = false;
        for (int16_t t = 0; t < kInfoTokens; ++t) {
            if (GetInfoTokenRange(t) == -1) continue;
            const std::string text = GetMissionTokenText(t);
            texts.push_back(text);
            held = held || GetInfoTokenCondition(t) == 3;
            // The mission book lists it among the orders from the mission's
            // start, and the game shows it again as a soldier gets there (all
            // but an object riding on a soldier with no range about him): it
            // reads true at both, an order that says what fulfils it, never
            // what has been done.
            bool order = false;
            for (const char* verb : {"Reach ", "Hold ", "Carry off ", "Put ", "To win the mission: "})
                order = order || text.rfind(verb, 0) == 0;
            EXPECT_TRUE(order) << text;
            EXPECT_FALSE(Says(text, "you have")) << text;
            if (GetInfoTokenMode(t) != kTokenModeCharacter || GetInfoTokenRange(t) > 0) {
                EXPECT_TRUE(Says(text, "fulfils this order") || Says(text, "keep a soldier there")) << text;
            }
            if (GetInfoTokenCause(t) != 3 && GetInfoTokenCause(t) != 1) continue;
            int16_t x = -1, y = -1, l = -1;
            ASSERT_EQ(UnpackCellIndex(g_InfoTokens[t].tokenCell, &x, &y, &l), 1);
            const std::vector<std::string> what = ObjectWords(t);
            if (GetInfoTokenMode(t) == kTokenModeCell) {
                // What the object's text says is there, is there.
                for (const PlaceKind& k : PlaceKinds())
                    if (!KindNear(k, x, y, int16_t(GetInfoTokenRange(t) + 3)) && NamesAsPlace(text, k))
                        ADD_FAILURE() << "no " << k.name << " at the cell to reach: " << text;
                ASSERT_FALSE(what.empty()) << "a cell to reach at " << x << "," << y << " with no place to name it by";
            }
            EXPECT_TRUE(NamesAny(text, what)) << text;
            EXPECT_TRUE(NamesAny(briefing, what)) << briefing;
        }
        for (const std::string& text : texts) {
            for (const PlaceKind& k : PlaceKinds()) {
                if (!NamesAny(text, k.words)) continue;
                bool anywhere = false;
                for (int16_t y = int16_t(g_MapBounds.y_min); y < g_MapBounds.y_max && !anywhere; ++y)
                    for (int16_t x = int16_t(g_MapBounds.x_min); x < g_MapBounds.x_max && !anywhere; ++x)
                        anywhere = k.at(x, y);
                EXPECT_TRUE(anywhere) << "the map has no " << k.name << ": " << text;
            }
            if (!held) { EXPECT_FALSE(Says(text, "hold")) << text; }
        }
    }
}

// The people a text names by what they are, and who on the map each word
// stands for: an officer, the general, the pilot, or any soldier not of the
// squad's side (a sentry, a patrol, the Germans).
struct PersonWord {
    std::vector<std::string> words;
    bool (*is)(int16_t slot);
};
const std::vector<PersonWord>& PersonWords() {
    static const std::vector<PersonWord> kWords = {
        {{"officer"}, [](int16_t s) { return g_MsnChar[s].spriteType == 10 || g_MsnChar[s].spriteType == 12; }},
        {{"general"}, [](int16_t s) { return g_MsnChar[s].spriteType == 19; }},
        {{"pilot"}, [](int16_t s) { return g_MsnChar[s].spriteType == 20; }},
        {{"sentry", "sentries", "guard", "patrol", "german", "italian"},
         [](int16_t s) { return g_MsnChar[s].nationBit != 1 && g_MsnChar[s].spriteType != 20; }},
    };
    return kWords;
}
// A text's clauses: what stands between full stops, semicolons, colons,
// commas and "and".
std::vector<std::string> Clauses(const std::string& text) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::strchr(".;:,", text[i]) || text.compare(i, 5, " and ") == 0) {
            out.emplace_back();
            continue;
        }
        out.back() += text[i];
    }
    return out;
}

// Where a text puts someone, he stands: in every clause that names a kind of
// person and a kind of place (not one he is behind or past), one of the
// people the word stands for starts within six cells of such a place, and
// on its side when the clause says "north of the track" or the like. The
// briefing and every object's text of every map.
TEST_F(MissionTexts, EveryoneATextPlacesStandsThere) {
    constexpr int16_t kNear = 6;
    const std::pair<const char*, std::pair<int, int>> sides[] = {
        {"north of the ", {0, 1}}, {"south of the ", {0, -1}}, {"east of the ", {-1, 0}}, {"west of the ", {1, 0}}};
    for (const std::string& map : maps_) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(Load(map));
        std::vector<std::string> texts = {g_MissionText.briefing};
        for (int16_t t = 0; t < kInfoTokens; ++t)
            if (GetInfoTokenRange(t) != -1) texts.push_back(GetMissionTokenText(t));
        for (const std::string& text : texts)
            for (const std::string& clause : Clauses(text)) {
                std::vector<std::pair<int16_t, int16_t>> people;
                for (const PersonWord& w : PersonWords()) {
                    if (!NamesAny(clause, w.words)) continue;
                    for (int16_t s = 0; s < kMissionSlots; ++s) {
                        int16_t x = 0, y = 0, l = 0;
                        if (g_CharacterPlacements[s].type == kPlacementOnMap && w.is(s) &&
                            UnpackCellIndex(g_CharacterPlacements[s].cell, &x, &y, &l) == 1)
                            people.push_back({x, y});
                    }
                }
                if (people.empty()) continue;
                for (const PlaceKind& k : PlaceKinds()) {
                    if (!NamesAsPlace(clause, k)) continue;
                    bool near = false;
                    for (const auto& [x, y] : people) near = near || KindNear(k, x, y, kNear);
                    EXPECT_TRUE(near) << "nobody the clause names stands near the " << k.name << ": " << clause;
                    for (const auto& [words, way] : sides) {
                        bool named = false;
                        for (const std::string& w : k.words) named = named || Lower(clause).find(words + w) != std::string::npos;
                        if (!named) continue;
                        // A cell of the place lies that way of one of them.
                        bool onSide = false;
                        for (const auto& [x, y] : people)
                            for (int16_t d = 1; d <= kNear && !onSide; ++d)
                                for (int16_t across = int16_t(-kNear); across <= kNear && !onSide; ++across) {
                                    const int16_t cx = int16_t(x + way.first * d + way.second * across);
                                    const int16_t cy = int16_t(y + way.second * d + way.first * across);
                                    onSide = InPlayableArea(cx, cy) && k.at(cx, cy);
                                }
                        EXPECT_TRUE(onSide) << "nobody the clause names stands " << words << k.name << ": " << clause;
                    }
                }
            }
    }
}

// The houses the squad goes into or past show their floor, as the houses of
// the other missions do: no cell of the village's houses or of the radio
// hut is blacked out (a blacked-out cell is drawn as a black void until a
// soldier stands in it), and each has its ground tile.
TEST_F(MissionTexts, TheVillageHousesAndTheRadioHutShowTheirFloors) {
    for (const char* map : {"Msn_G/Messina.MAP", "Single_G/Messina.MAP", "Msn_G/Special1.MAP"}) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(Load(map));
        int walled = 0;
        for (int16_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int16_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x) {
                const MapCell& c = g_MapCells[0][y][x];
                EXPECT_NE(c.layer, 0) << "blacked out at " << x << "," << y;
                EXPECT_TRUE(SlotPresent(c.slot[0])) << "no ground at " << x << "," << y;
                walled += EdgeOf(x, y, {mkdata::tiles::kWall});
            }
        EXPECT_GT(walled, 10) << "the map has its houses";
    }
}

// A map for network games says that it is one (the custom chooser lists it
// beside the custom missions), how many groups start and at which edges of
// the playable area (each group's start points lie along one), and, with
// more than one group, that the last side standing wins, which is what ends
// a network game.
TEST_F(MissionTexts, NetworkMapsSayWhereEachGroupStarts) {
    const char* const counts[] = {"", "one group", "two groups", "three groups", "four groups"};
    int networkMaps = 0;
    for (const std::string& map : maps_) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(Load(map));
        const std::string briefing = g_MissionText.briefing;
        int16_t groups = 0;
        for (int16_t p = 0; p < kStartPlayers; ++p) {
            const int16_t n = CountStartPoints(p);
            if (n == 0) continue;
            ++groups;
            // The edge nearest the group's points, by their mean.
            int sx = 0, sy = 0;
            for (int16_t i = 0; i < n; ++i) {
                int16_t x = 0, y = 0, l = 0;
                ASSERT_EQ(GetStartPoint(p, i, &x, &y, &l), 1);
                sx += x;
                sy += y;
            }
            const MapBounds b = g_MapBounds;
            const int mx = sx / n, my = sy / n;
            const std::pair<int, const char*> edges[] = {
                {mx - b.x_min, "west"}, {b.x_max - 1 - mx, "east"}, {my - b.y_min, "north"}, {b.y_max - 1 - my, "south"}};
            const auto nearest = *std::min_element(std::begin(edges), std::end(edges));
            EXPECT_TRUE(Says(briefing, nearest.second)) << "group " << p + 1 << " " << nearest.second << ": " << briefing;
        }
        if (groups == 0) continue;
        ++networkMaps;
        ASSERT_LE(groups, 4);
        EXPECT_TRUE(Says(briefing, counts[groups])) << briefing;
        EXPECT_TRUE(Says(briefing, "network game")) << briefing;
        if (groups > 1) {
            EXPECT_TRUE(Says(briefing, "the last side standing wins")) << briefing;
            continue;
        }
        // One group is no network game (the lobby does not offer the map):
        // it is the squad the player starts with, as many as its points,
        // each on one of them, and the text says how many.
        const char* const numbers[] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight"};
        const int16_t points = CountStartPoints(0);
        ASSERT_GE(points, 1);
        ASSERT_LE(points, 8);
        EXPECT_TRUE(Says(briefing, std::string("group of ") + numbers[points])) << briefing;
        int16_t squad = 0;
        for (int16_t n = 0; n < kMissionSlots; ++n) {
            int16_t x = 0, y = 0, l = 0;
            if (g_CharacterPlacements[n].type != kPlacementOnMap || g_MsnChar[n].nationBit != 1 ||
                UnpackCellIndex(g_CharacterPlacements[n].cell, &x, &y, &l) != 1)
                continue;
            ++squad;
            EXPECT_EQ((CellFlagsAt(x, y, l) & CELL_START_PLAYER) >> CELL_START_PLAYER_SHIFT, 1u)
                << "soldier " << n << " starts off the group's points at " << x << "," << y;
        }
        EXPECT_EQ(squad, points) << briefing;
    }
    EXPECT_GT(networkMaps, 0);
}

// Every map the custom chooser lists has a description of its own: none
// repeats another custom map's or a campaign mission's, so the chooser
// tells the maps apart by what a player reads of them.
TEST_F(MissionTexts, EveryCustomMapHasADescriptionOfItsOwn) {
    std::map<std::string, std::string> campaign, custom;   // description -> map
    for (const std::string& map : maps_) {
        const bool isCustom = map.rfind("Custom_G/", 0) == 0;
        if (!isCustom && map.rfind("Msn_G/", 0) != 0) continue;
        SCOPED_TRACE(map);
        ASSERT_TRUE(Load(map));
        const std::string description = g_MissionText.briefing;
        EXPECT_FALSE(description.empty());
        if (!isCustom) {
            campaign[description] = map;
            continue;
        }
        const auto [at, added] = custom.emplace(description, map);
        EXPECT_TRUE(added) << "the description of " << at->second << " again: " << description;
    }
    EXPECT_GE(custom.size(), 11u);
    for (const auto& [description, map] : custom)
        EXPECT_EQ(campaign.count(description), 0u) << map << " repeats a campaign mission's description: " << description;
}

// ---- The films between missions ----------------------------------------------------------
// A film as the player shows it: each frame's pixels and how long a frame
// stays on the screen, and the palette it plays in.
struct Film {
    uint32_t periodUs = 0;
    std::vector<std::vector<uint8_t>> frames;
    std::array<uint8_t, 768> palette{};
};
Film DecodeFilm(const std::string& path) {
    Film f;
    plat::Smack* movie = plat::SmackOpen(path, 0, 0);
    if (!movie) return f;
    f.periodUs = movie->PeriodUs;
    std::vector<uint8_t> pixels(size_t(movie->Width) * movie->Height);
    plat::SmackToBuffer(movie, 0, 0, int32_t(movie->Width), int32_t(movie->Height), pixels.data(), 0);
    for (uint32_t i = 0; i < movie->Frames; ++i) {
        plat::SmackDoFrame(movie);
        if (i == 0) std::copy(movie->Palette, movie->Palette + 768, f.palette.begin());
        f.frames.push_back(pixels);
        plat::SmackNextFrame(movie);
    }
    plat::SmackClose(movie);
    return f;
}
std::set<uint8_t> Colours(const std::vector<uint8_t>& pixels) { return {pixels.begin(), pixels.end()}; }

class SampleFilms : public MkdataCheck {
protected:
    void SetUp() override {
        MkdataCheck::SetUp();
        g_StartDirectory = testsupport::ProgramFolder();
    }
};

// An award's film can be read at the pace the player shows it, its own: it
// ends with its picture still for three seconds or more. It shows the medal
// the personnel record shows for that award: every colour of the record's
// icon, in the game's own palette, which the film keeps; and no two
// awards' films are alike.
TEST_F(SampleFilms, AwardFilmsShowTheirMedalLongEnoughToRead) {
    const std::string smk = KEZ_SAMPLE_ROOT + "/Smk/";
    const char* const awards[7] = {"bronze", "silver", "sercross", "honor", "purheart", "wwiivic", "afreurp"};
    std::map<std::string, Film> films;
    for (const char* a : awards) {
        const std::string name = std::string(a) + ".smk";
        SCOPED_TRACE(name);
        Film f = DecodeFilm(smk + name);
        ASSERT_FALSE(f.frames.empty());
        size_t still = 1;
        while (still < f.frames.size() && f.frames[f.frames.size() - 1 - still] == f.frames.back()) ++still;
        EXPECT_GE(uint64_t(still) * f.periodUs, 3000000u) << still << " still frames of " << f.periodUs << " us";
        films[name] = std::move(f);
    }
    const std::string pal = testsupport::ReadFile(KEZ_SAMPLE_ROOT + "/Tarrow.pal");
    ASSERT_EQ(pal.size(), 8u + 768u);
    ASSERT_EQ(MenuLoad("cprmenu.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    const Rect16 screen{0, 0, 640, 480};
    MenuSetClipRect(&screen);
    std::set<std::vector<uint8_t>> seen;
    for (int c = 0; c < 7; ++c) {
        const Film& f = films[std::string(awards[c]) + ".smk"];
        SCOPED_TRACE(awards[c]);
        for (size_t i = 0; i < 768; ++i) ASSERT_EQ(f.palette[i] >> 2, uint8_t(pal[8 + i]) >> 2) << "colour " << i / 3;
        const SubMenu* icon = MenuFindItem(2, int16_t(40 + c));
        ASSERT_NE(icon, nullptr);
        PortClear(&ScreenPort, 0);
        MenuDrawSprite(&ScreenPort, nullptr, icon->sprite2, -1, -1, icon->sprite2Area, icon->sprite2Composed);
        const uint8_t* px = PortLock(&ScreenPort);
        std::set<uint8_t> iconColours;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) iconColours.insert(px[size_t(y) * size_t(ScreenPort.pitch) + size_t(x)]);
        PortUnlock(&ScreenPort);
        iconColours.erase(0);
        ASSERT_FALSE(iconColours.empty());
        const std::set<uint8_t> shown = Colours(f.frames.back());
        for (uint8_t colour : iconColours) EXPECT_TRUE(shown.count(colour)) << "the icon's colour " << int(colour);
        EXPECT_TRUE(seen.insert(f.frames.back()).second) << "the same picture as another award's";
    }
    MenuUnload();
}

// What the builder's palettes need of the sample root: a set file with four
// tank sets last among the centre sets, each an icon definition followed by
// its tank body (a macro ring of nine cells); at least five wall and object
// sets; the people, turret and token sets with the images the windows show.
TEST_F(MkdataCheck, SetsForTheBuildersPalettes) {
    const std::vector<NamedFile> files = SampleRootFiles();
    ASSERT_FALSE(files.empty());
    const std::string root = dir.path() + "/tarrow";
    for (const NamedFile& f : files) testsupport::WriteFile(root + "/" + f.name, std::string(f.bytes.begin(), f.bytes.end()));
    LoadMasterDefs();
    ReadInMissionFlcs("Msn02");
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    const int16_t S = GetSurfaceSetCount(), L = GetLeftSetCount(), R = GetRightSetCount(), C = GetCenterSetCount();
    ASSERT_GE(C, 4);
    EXPECT_GE(L + R + C, 5);
    for (int16_t k = 0; k < 4; ++k) {
        const int16_t set = int16_t(S + L + R + C - 4 + k);
        SCOPED_TRACE(set);
        ASSERT_GE(TileSetImageCount(set), 10);
        EXPECT_NE(DefinitionAttribute(g_TileDefinitions[set][0]).flags & TA_ICON, 0);
        EXPECT_EQ(IsMacroDefinition(set, 0), 0);
        // The body's ring: nine cells, each once, back to the first.
        std::set<int16_t> ring;
        int16_t d = 1;
        for (int i = 0; i < 9; ++i) {
            ASSERT_EQ(IsMacroDefinition(set, d), 1) << d;
            ring.insert(d);
            d = g_TileDefinitions[set][d].macroNext;
        }
        EXPECT_EQ(d, 1);
        EXPECT_EQ(ring.size(), 9u);
    }
    EXPECT_GE(TileSetImageCount(GetPeopleSetNumber()), 168);
    EXPECT_GE(TileSetImageCount(GetTurretSetNumber()), 320);
    EXPECT_GT(TileSetImageCount(GetTokenSetNumber()), 11);
}

// The builder's placement image of a soldier shows the uniform of the side
// the game counts his sprite type to, as the game's animation of him does:
// the American medic and prisoner are not drawn in the German grey. Each
// image is told by the colours it is drawn in.
TEST_F(MkdataCheck, TheBuildersFiguresWearTheirSidesUniform) {
    const std::vector<NamedFile> files = SampleRootFiles();
    ASSERT_FALSE(files.empty());
    const std::string root = dir.path() + "/tarrow";
    for (const NamedFile& f : files) testsupport::WriteFile(root + "/" + f.name, std::string(f.bytes.begin(), f.bytes.end()));
    ReadInMissionFlcs("Msn02");
    const SpriteSet people = ObjAreaSet(GetPeopleSetNumber());
    auto colours = [&](int spriteType) {
        const Sprite* s = SpriteSetImage(&people, int16_t(spriteType * 8 + 2));
        std::set<uint8_t> used;
        if (!s) return used;
        std::vector<uint8_t> pixels(size_t(s->width) * size_t(s->height), 0);
        Port port;
        port.id = 5;
        port.width = s->width;
        port.height = s->height;
        port.pitch = s->width;
        port.rows = s->height;
        port.pixels = pixels.data();
        port.bounds = {0, 0, s->width, s->height};
        const Rect16 saved = ClipRect;
        ClipRect = port.bounds;
        RleDraw(&port, s, 0, 0);
        ClipRect = saved;
        for (uint8_t p : pixels)
            if (p != 0) used.insert(p);
        return used;
    };
    const std::vector<int> kSides[] = {{0, 1, 2, 3, 4, 5, 6, 7, 17, 20}, {8, 9, 10, 11, 12, 13, 18, 19}, {14, 15, 16}};
    std::vector<std::set<uint8_t>> uniforms;
    for (const std::vector<int>& side : kSides) {
        const std::set<uint8_t> first = colours(side[0]);
        ASSERT_FALSE(first.empty()) << side[0];
        for (int t : side) EXPECT_EQ(colours(t), first) << "sprite type " << t << " beside " << side[0];
        for (const std::set<uint8_t>& other : uniforms) EXPECT_NE(other, first) << "side of " << side[0];
        uniforms.push_back(first);
    }
}

// The table's matching, so that a loader never checks a file of another kind.
TEST(MkdataLoaders, AFileGoesToTheLoaderOfItsKind) {
    struct Case {
        const char* name;
        const char* ending;   // null: no loader
    } cases[] = {
        {"Pic/VRL.PCX", ".pcx"},          {"Data/KEZ.TXT", "data/kez.txt"}, {"Data/other.txt", nullptr},
        {"Tarrow.pal", "tarrow.pal"},     {"Other.pal", nullptr},           {"NotTarrow.pal", nullptr},
        {"Fonts/fnhead20.SPR", ".spr"},   {"Maps/new.map", ".map"},          {"Help/PZINDEX.htm", "help/pzindex.htm"},
        {"Single_G/Rhine.Map", ".map"},   {"Custom_G/Depot.txt", ".txt"},   {"Msn_G/x/Deep.map", nullptr},
        {"Obj/new.map", nullptr},
    };
    for (const Case& c : cases) {
        const Loader* l = LoaderFor(c.name);
        EXPECT_STREQ(l ? l->ending : nullptr, c.ending) << c.name;
    }
}

}  // namespace
