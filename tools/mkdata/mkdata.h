// Helpers shared by the writers of the sample data root.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "net/net.h"
#include "records/soldier.h"
#include "sound/wave.h"

namespace mkdata {

using Bytes = std::vector<uint8_t>;

// Writes a file (creating its folder); false on any failure.
bool WriteFile(const std::string& path, const Bytes& bytes);
bool WriteText(const std::string& path, const std::string& text);

// A file of the sample data root: its path below the root ("Pic/VRL.PCX")
// and its bytes.
struct NamedFile {
    std::string name;
    Bytes bytes;
};

// One content family of the sample data root: a name for reports and the
// writer that makes its files (paths relative to the root). A writer returns
// false when it cannot make its content; families.cpp holds the table of
// every family, and a new format adds one writer file and one row there.
struct Family {
    const char* name;
    bool (*make)(std::vector<NamedFile>* out);
};
// Every family, in the order they are written.
const std::vector<Family>& Families();
// Makes every file of the sample data root in memory; false when a family
// fails (its name goes to *failed).
bool MakeAll(std::vector<NamedFile>* out, std::string* failed);

// The sample palette's ramps, each dark to light. Every writer names colours
// through these, so a colour means the same in every file.
enum class Ramp { Grey, Olive, FieldGrey, Earth, Sand, Skin, Blood, Fire, Sky, Grass, Water, Stone, Violet, Yellow };
// The first palette index of a ramp and its number of shades.
int RampFirst(Ramp ramp);
int RampSize(Ramp ramp);
// A shade of a ramp (level 0 darkest; clamped to the ramp).
uint8_t Shade(Ramp ramp, int level);
// The uniform a soldier of a sprite type wears in every picture of him (the
// builder's placement image, the game's animation, the exchange screen's
// figure), by the side the game counts him to: olive for the American kinds,
// field grey for the German kinds, earth for everyone else.
Ramp UniformRamp(int spriteType);
// The same by the side group itself (0 American, 1 German, 2 the others).
Ramp SideUniform(int sideGroup);

// The sample game palette: 256 RGB triples.
Bytes GamePaletteRGB();
// "Tarrow.pal": 8 bytes, then the 256 triples.
Bytes PaletteFile(const Bytes& rgb);

// A set file of the builder's set chooser ("Sets/<name>"): ground, left and
// right walls and the objects, then the four tank sets as the last centre
// sets (the builder's Objects window shows the centre sets before them).
std::string SampleSetFile(const std::string& name, const std::string& description);

// "kez.txt": the localisation texts, CRLF line ends.
std::string TextTableFile();
// Text n of that table, "" for a number it leaves to a plain label.
std::string SampleText(int n);
// "Asc2Map.txt": the identity character map.
std::string Asc2MapFile();
// "Help/PZINDEX.htm": the scenario builder's help page.
std::string HelpPage();
// One frame of 8-bit pixels (index 0 is clear) for the sprite-file builder.
struct Frame {
    int width = 0, height = 0;
    Bytes pixels;
};
// A sprite file with one sprite per frame, each cut to its content; empty
// when a frame has none.
Bytes SpriteFileFromFrames(const std::vector<Frame>& frames);
// "cursors.cur": 0 arrow, 1 busy, 2 aim, 3 not allowed, 4 move target, the
// arrow again up to 87, then from 88 the picture of each master-list item
// (88 + master index), which follows the pointer while the item is held.
Bytes CursorSprites();
// The picture of a master-list item, as large as the mesh cells it covers;
// the weapon set and the cursors hold the same one.
Frame ItemPicture(int master);

// The start-up movies in Smk: the logo "qenlogo.smk" and the opening
// "openmov.smk" (empty when they cannot be encoded).
Bytes LogoMovie();
Bytes OpeningMovie();
// The films of the screens between missions (empty when one cannot be
// encoded), each long enough to read at its own pace: award code 0..6's
// film, its medal on its ribbon with the award's name and what it is given
// for; campaign stage n's briefing film (1..15), the stage's title, its map
// and its place and date; the victory film of stage n (1..15, 16 the end of
// the campaign), the map with the flag raised over it.
Bytes AwardFilm(int code);
Bytes StageFilm(int stage);
Bytes VictoryFilm(int stage);

// A picture of a map: palette indices, row by row.
struct MapPicture {
    int width = 0, height = 0;
    Bytes pixels;
};
// The map the engine holds as its renderer draws it from above at its
// smallest zoom (nobody on it, no markers), centred in a picture of the size
// given (at most the screen port's); the engine's view is left as it was.
MapPicture DrawMapFromAbove(int width, int height);
// The maps of the fifteen campaign stages, each made as the mission files
// are and drawn so (280 x 180; the maps' are 280 x about 150); empty when a
// map cannot be made. Made once per run.
const std::vector<MapPicture>& CampaignMapPictures();
// What the films say of campaign stage k (0..14): its title as the mission
// book shows it, its place, and the month and year it is fought in.
struct StageFacts {
    std::string title, place;
    int month = 1, year = 1944;
};
StageFacts CampaignStageFacts(int k);

// Pictures (Pic), the dark palette "DarkPal.Col", a short FLC animation
// (Anim) and the colour-cycle table "cycle.cyc" (Data).
bool MakePictures(std::vector<NamedFile>* out);
// The loading picture "Pic/loadpica.PCX" and the global sprite sets
// "Obj/Portrait.obj" (three looks per portrait), "Obj/Weapons.obj",
// "Menu/popmenu.obj" and "Menu/intrface.obj".
bool MakeGameFlow(std::vector<NamedFile>* out);

// A soldier the map places without a portrait of his own is shown with
// portrait slot + 1: portraits 1 to 8 are the squad's places, 9 to 40 the
// enemy's. The roster's records have their own from this one on, in roster
// order (Platoon.dat: 72 Americans, 5 Germans, 8 civilians, 4 medics).
constexpr int kRosterPortraits = kMissionSlots + 1;

// The map engine's tile attributes "Data/defs.mas" and the sample tile
// sets' assignments in Assign.
bool MakeMapData(std::vector<NamedFile>* out);
// The mission themes "Wav/Tarrow1st.wav" .. "Wav/Tarrow6st.wav": stream WAVE
// files in the game's channel format, theme n a tone of ThemeFrequency(n) Hz
// lasting kThemeSeconds, written through the game's WAVE writer.
bool MakeSounds(std::vector<NamedFile>* out);
constexpr int kThemeCount = 6;
constexpr uint32_t kThemeRate = 22050;
constexpr uint32_t kThemeSeconds = 3;
uint32_t ThemeFrequency(int n);
// Sample i of a sine of hz at kThemeRate with the given amplitude.
int32_t ToneSample(uint32_t hz, uint32_t i, int32_t amplitude);
// The object sets in Obj (the sample tile sets, "cgendam", the canister,
// token, people and turret sets, "specials.obj", the builder's "Builder.obj")
// and "Sets/Msn01.set".
bool MakeObjectSets(std::vector<NamedFile>* out);
// "Misc/occlusio.lis": the cells redrawn over a cursor piece, computed from
// the cursor's clip rectangles and the band a cell's sprites may cover.
std::vector<std::array<int, 3>> OcclusionEntries();
std::string OcclusionListText();
bool MakeOcclusion(std::vector<NamedFile>* out);
// "Misc/Test.flt": colour filters (a remap table and a stack of four).
bool MakeFilters(std::vector<NamedFile>* out);
// "Data/minimap.col": the minimap colours of the ground classes.
bool MakeMinimapColours(std::vector<NamedFile>* out);
// frames of a tone (amplitude 8000, 5 ms ramps) as 16-bit little-endian samples.
std::vector<uint8_t> Tone(uint32_t hz, uint32_t frames);
// A WAVE file of these samples, written by the game's writer; empty on failure.
Bytes WaveBytes(const WaveFormat& format, const std::vector<uint8_t>& samples);

// ---- Songs: Standard MIDI Files ----
// An event of a track at its tick (from the track's start), as it stands in
// the file after the delta time: status byte first; a meta event is FF, its
// type, its length and its data.
struct SmfEvent {
    uint32_t tick = 0;
    Bytes bytes;
};
using SmfTrack = std::vector<SmfEvent>;
// A note: its note on at tick and its note off length ticks later.
void AddNote(SmfTrack* track, uint32_t tick, uint32_t length, uint8_t channel, uint8_t key, uint8_t velocity);
// The tempo meta event: microseconds a quarter note.
SmfEvent TempoEvent(uint32_t tick, uint32_t microseconds);
// A Standard MIDI File of the tracks, each sorted by tick (events of one tick
// keep their order) and ended by an end-of-track event at its last tick or
// at endTick, whichever is later.
Bytes MidiFile(uint16_t format, uint16_t division, const std::vector<SmfTrack>& tracks, uint32_t endTick = 0);
// "Midi/Sample.MID": a short march of our own, a bugle tune over a brass bass
// and a drum, in format 1 with a tempo track (100 beats a minute, 4 bars).
Bytes SampleSong();
constexpr uint32_t kSampleSongTempo = 600000;
constexpr uint32_t kSampleSongBeats = 16;
bool MakeSongs(std::vector<NamedFile>* out);

// The sound bank "Sounds/KezSnd.ds": every sound id the game plays by number
// (1..kBankSoundCount) a tone of BankToneFrequency(id) Hz of its own (loops
// and screen music longer), then the named stream entries of the themes and
// the outfitting music, then the soldiers' voice lines; the screen music and
// the outfitting music are stream WAVE files in Wav written beside it.
bool MakeSoundBank(std::vector<NamedFile>* out);
constexpr int kBankSoundCount = 720;
uint32_t BankToneFrequency(int id);
// One entry of a bank: a stream entry names a WAVE file in Wav and has no data.
struct BankSound {
    std::string name;
    bool stream = false;
    Bytes data;
};
// The bank's bytes: the 2048-entry header, the count, then the data blocks.
Bytes SoundBankFile(const std::vector<BankSound>& sounds);
// "Data/VoiceAsn.Dat": the voice prefixes of every sprite type; the bank
// holds every speech line of each prefix (MakeSoundBank writes both).
Bytes VoiceAssignmentsFile();

// A glyph as a one-bit mask on the font's cell: width columns (the advance)
// by the cell's height rows, the baseline at the same row in every glyph.
struct Glyph {
    bool present = false;
    int advance = 0;
    int width = 0;
    std::vector<uint8_t> mask;   // width x cell height, 1 = ink
};
struct GlyphSet {
    int cellHeight = 0;
    int baseline = 0;
    Glyph glyphs[256];
};
// Renders the Latin-1 characters of a DejaVu face at a pixel size.
bool RenderGlyphs(const std::string& faceFile, int pixelSize, GlyphSet* out);
// Text in a glyph set: the width it takes, and every inked pixel of it
// handed to plot(x, y), the text's top left at (x, y).
int GlyphTextWidth(const GlyphSet& set, const std::string& text);
void PlotGlyphText(const GlyphSet& set, const std::string& text, int x, int y, const std::function<void(int, int)>& plot);
// The sheets' and films' lettering: DejaVu Sans Bold of 11 pixels (a size
// of 11 or more) or 8; null when the face cannot be rendered.
const GlyphSet* SheetGlyphs(int size);
// An award's colours, the record's icon and the award's film alike: the
// ribbon's edges, its middle stripe and the medal's metal (codes 0..6).
struct Ribbon {
    Ramp edge, stripe, disc;
};
const Ribbon& AwardRibbon(int code);

// The text fonts: file names and their images ("icfont10.chr" ...).
std::vector<NamedFile> TextFonts();
// One text font image from a glyph set.
Bytes TextFontFile(const GlyphSet& set);
// The sprite fonts: each a ".FNT" description and its ".SPR" glyph file.
std::vector<NamedFile> SpriteFonts();

// ---- Menu files ---------------------------------------------------------------
// One item group of a ".mnu" file (font as written: 12 is font area 1).
struct MenuItemModel {
    int id = 0, linkMenu = -999, linkItem = -999, linkValue = 1;
    int type = 0;
    int font = 1, blinkColour = -1, blinkOn = 0, blinkPeriod = 0, blinkSprite = -1;
    int enabled = 1, animRun = 1;
    int sprite = -1, hoverSprite = -1;
    int labels[4] = {-1, -1, -1, -1};
    int hotKey = 0;
    int state = 0, colour = -1, hoverColour = -1, align = -1, hoverHelp = 1;
    int sprite2 = 0;
    int clickSound = 0;
    std::string text;
};
struct MenuModel {
    std::string comment;   // a comment line before the menu
    int id = 0, kind = 0, movable = 0, shown = 1, sprite = -1, value6 = 0, value7 = 0, attachedTo = 0;
    int x = -1, y = -1;
    std::string name;
    std::vector<MenuItemModel> items;
};
// A menu of a screen's model with a comment line before it.
inline MenuModel NewMenu(int id, int kind, int sprite, const std::string& name, const std::string& comment,
                         int shown = 1) {
    MenuModel m;
    m.id = id;
    m.kind = kind;
    m.sprite = sprite;
    m.name = name;
    m.comment = comment;
    m.shown = shown;
    return m;
}
struct MenuAddress {
    int16_t menu, item;
};
struct MenuFileModel {
    std::string name;    // in Menu
    std::string sheet;   // in Menu, or "NULL"
    int tipColour = -1, defaultColour = 0, defaultFont = 1;
    std::vector<std::string> fonts;   // base names in Fonts, areas 1, 2, ...
    std::vector<MenuModel> menus;
    int maxMenus = 27, maxItems = 41;   // the builder's screens: 18 and 12
    std::vector<MenuAddress> addressed; // what the code addresses by id
};
// A screen's file model with the sample fonts and colours.
inline MenuFileModel NewFile(const std::string& name, const std::string& sheet) {
    MenuFileModel f;
    f.name = name;
    f.sheet = sheet;
    f.tipColour = Shade(Ramp::Grey, 0);
    f.defaultColour = Shade(Ramp::Sand, 14);
    f.defaultFont = 2;
    f.fonts = {"fnhead20", "fnmenu14"};
    return f;
}
// Items the code addresses, listed for the validator.
inline void Address(MenuFileModel* f, int menu, std::initializer_list<int> items) {
    for (int i : items) f->addressed.push_back({int16_t(menu), int16_t(i)});
}
// A screen's menu file with its sheet (a sprite file).
struct MenuScreen {
    MenuFileModel file;
    Bytes sheet;
};
std::vector<MenuScreen> MenuScreens();
// The file's text (LF line ends).
std::string MenuFileText(const MenuFileModel& file);
// Ids, limits, texts and sprite numbers against the sheet's count; false
// with the reason in *problem.
bool CheckMenuFile(const MenuFileModel& file, int sheetCount, std::string* problem);
int SheetSpriteCount(const Bytes& sheet);
// "Menu/<name>.mnu" and its sheet for every screen.
bool MakeMenus(std::vector<NamedFile>* out);
// The encyclopedia, information dialog, outcome and credits screens, the
// personnel record and the administration table.
std::vector<MenuScreen> BetweenScreenMenus();
// The save and load screens ("savegame.mnu", "loadgame.mnu").
std::vector<MenuScreen> SaveLoadMenuScreens();
// "Data/onlineen.dat" and "Data/CREDITS.dat", the victory and award movies
// and the stage briefings "Smk/CAP1.SMK" .. "Smk/CAP15.SMK".
bool MakeScreenTexts(std::vector<NamedFile>* out);
std::string EncyclopediaText();
std::string CreditsText();
// The animation index "Idx/KezAnim.IDX" and its frame file "Anim/KezAnim.ANI",
// with an entry for every key of src/anim/anim_keys.h.
bool MakeAnimations(std::vector<NamedFile>* out);

// "Data/equip.def" from the equipment catalogue (mkdata/equipment.h).
bool MakeEquipment(std::vector<NamedFile>* out);
// The soldier data: "Data/Stats.txt" (statistic ranges of every nation and
// rank), "Data/RateStat.dat" (the three rating tables), "Data/Squadavi.dat"
// (every squad available at every campaign stage) and "Data/Platoon.dat"
// (the roster: squads of eight in records 0-63, the reinforcement squads
// American 64-71, German 72-76 and non-player 77-88).
bool MakeSoldierData(std::vector<NamedFile>* out);
// The titles of nation n's ranks (0 American, 1 German, 2 Neutral, 3 French,
// 4 Italian), rank 0 upward: those of "Stats.txt", and the builder's rank
// list's groups.
std::vector<std::string> NationRankTitles(int nation);
// The soldiers of one of the roster's squads ("American_Reinforcements",
// "German_Reinforcements", "NP_Reinforcements"), in roster order, each as
// his rank's title and his name: the builder's character types of that
// nation's reinforcements.
std::vector<std::string> ReinforcementSquad(const std::string& squad);

// The scenario builder's six list files in Data ("Ending.txt", "INFO.txt",
// "reinfora.txt", "reinforg.txt", "reinforn.txt", "Soldier.txt") and two
// more set files for its chooser ("Sets/Msn02.set", "Sets/Msn03.set"), and
// its palette picture "Pic/Builder.PCX" and the highlight table "Data/Highlite.rmp".
bool MakeBuilderLists(std::vector<NamedFile>* out);
std::vector<NamedFile> BuilderListFiles();   // the six list files alone

// The sample missions: every campaign map and special mission in Msn_G
// ("Msn_G/Kasserin.MAP" first), the fifteen single scenarios in Single_G
// (the last without its companion ".txt"), and in Custom_G the two-group
// "Sample.MAP" and eleven more; each other map with its companion ".txt".
bool MakeMissions(std::vector<NamedFile>* out);
// One of them alone, by its path without ".MAP" ("Msn_G/Kasserin"), made in
// a builder session of its own: the same bytes as MakeMissions gives it.
bool MakeMission(const std::string& path, std::vector<NamedFile>* out);
// "Data/Administ.dat": points, medals, misconduct and promotion tables.
bool MakeAdministration(std::vector<NamedFile>* out);

// "Data/Target.txt": the hit-area tables (Stand, Kneeling, Prone).
bool MakeHitAreas(std::vector<NamedFile>* out);
std::string TargetAreasFile();
// The tactical screen's menus ("PopMenu.mnu", "DirMenu.mnu", "IntrFace.mnu")
// and the two global sets they are lent: "popmenu.obj" and "intrface.obj".
bool MakeTacticalMenus(std::vector<NamedFile>* out);
Bytes PopMenuSet();
Bytes InterfaceSet();

// "Obj/ManFlag.obj": sprite 0 the marker flag, sprite 1 its label box.
Bytes ManFlagSprites();
bool MakeManFlag(std::vector<NamedFile>* out);

// A gzip stream of the bytes (the options file's and the maps' form), the
// same bytes on every run; empty on failure.
Bytes Gzip(const Bytes& plain);

// The fuzz targets' seeds, each named "<target>/<seed>": small files of the
// formats with a header, a magic or a tag, in the form each target reads
// them, a few of them near-valid so that they reach the refusals. mkdata
// --fuzz-seeds writes them; fuzz/seeds holds the same bytes.
bool MakeFuzzSeeds(std::vector<NamedFile>* out);

// The packet fuzz target's input: a mode byte (the phase of the mission this
// machine stands in: bits 0-1, 0 the set-up to 3 the turns; its own slot:
// bits 2-3), then packets, each a u16 size, a u8 sender (0 a stranger,
// 1 + slot the player of that slot) and the bytes. Its world: four players
// in slots 0 to 3 (ids 2 to 5), soldier k (side k / 8 for k < 32) carrying
// and holding item 100 + k, item 1699 on the ground.
void NetPacketWorld();
NetPhase NetPacketInputPhase(uint8_t mode);
int32_t NetPacketInputOwnSlot(uint8_t mode);
int32_t NetPacketInputHandTurn(uint8_t mode);
// One seed of every kind of packet the receive rules hold (fuzz_net_packets).
void AddNetPacketSeeds(std::vector<NamedFile>* out);
// The lobby target's seeds: the records a host and a guest send.
void AddLobbySeeds(std::vector<NamedFile>* out);

}  // namespace mkdata
