// The scenario builder's list files (Data) and the extra set files (Sets)
// its set chooser lists. Entries of the sorted boxes are written so that
// sorting keeps the file's order.
#include <string>
#include <vector>

#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;

std::string ListFile(const std::string& header, const Lists& lists) {
    std::string out = header + "\n";
    for (const auto& [title, entries] : lists) {
        out += title + "\n";
        for (const std::string& e : entries) out += e + "\n";
        out += "[END LIST]\n";
    }
    return out;
}

const std::vector<std::string> kNations = {"American", "German", "Neutral", "French", "Italian"};

// A reinforcement dialog's lists; its character types are the soldiers of
// the nation's reinforcement squad of the roster, the entry's index in the
// squad.
Lists ReinforceLists(const char* squad) {
    return {{"Character Type", ReinforcementSquad(squad)},
            {"Controller", {"Computer", "Player"}},
            {"Artificial Intelligence", {"Assault", "Hunter"}},
            {"Entry Condition",
             {"Target destroyed", "Target captured/carried", "Area held", "(unused)", "Object reached", "Turn number",
              "Token fulfilled"}}};
}

// Every nation's rank titles, nation by nation, a blank entry between two
// nations: the rank box shows the group of the soldier's nation, and his
// rank is the index in it.
std::vector<std::string> Ranks() {
    std::vector<std::string> out;
    for (int nation = 0; nation < int(kNations.size()); ++nation) {
        if (nation) out.push_back("[EMPTY]");
        for (const std::string& title : NationRankTitles(nation)) out.push_back(title);
    }
    return out;
}

bool AddText(std::vector<NamedFile>* out, const std::string& name, const std::string& text) {
    out->push_back({name, Bytes(text.begin(), text.end())});
    return true;
}

// The builder's palette picture: its palette becomes the builder's; the
// picture itself is a field of stone with a band of every ramp's middle shade.
Bytes BuilderPicture() {
    constexpr int w = 320, h = 200;
    std::vector<uint8_t> px(size_t(w * h), Shade(Ramp::Stone, 2));
    const Ramp ramps[] = {Ramp::Grey, Ramp::Olive, Ramp::FieldGrey, Ramp::Earth, Ramp::Sand, Ramp::Skin, Ramp::Blood,
                          Ramp::Water, Ramp::Sky, Ramp::Fire, Ramp::Grass, Ramp::Stone, Ramp::Violet, Ramp::Yellow};
    for (int y = 80; y < 120; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y * w + x)] = Shade(ramps[x * 14 / w], RampSize(ramps[x * 14 / w]) / 2);
    return EncodePcx(w, h, px.data(), GamePaletteRGB());
}

// The selected character's highlight: every colour becomes the yellow shade
// of its brightness; index 0 (clear) stays clear.
Bytes HighlightTable() {
    const Bytes rgb = GamePaletteRGB();
    Bytes table(256, 0);
    for (size_t i = 1; i < 256; ++i) {
        const int lum = (rgb[3 * i] * 30 + rgb[3 * i + 1] * 59 + rgb[3 * i + 2] * 11) / 100;
        table[i] = Shade(Ramp::Yellow, lum * RampSize(Ramp::Yellow) / 256);
    }
    return table;
}

}  // namespace

std::string SampleSetFile(const std::string& name, const std::string& description) {
    return "# " + name + ": sample sets for the scenario builder's chooser\n" + description +
           "\nDefs\n1 1 1 5 # Surfaces/Left/Right/Center\nground\nlwall\nrwall\nobjects\nsherman\nhellcat\nmk4\ntiger\n";
}

std::vector<NamedFile> BuilderListFiles() {
    std::vector<NamedFile> out;
    AddText(&out, "Data/Ending.txt", ListFile("Victory perspectives", {{"Nation", kNations}}));
    AddText(&out, "Data/INFO.txt",
            ListFile("Information token lists",
                     {{"Conditions", {"[EMPTY]", "Capture/Join/Carry", "Destroy", "Hold Area", "Reach"}},
                      {"Causes", {"[EMPTY]", "Win", "Lose", "Required"}}}));
    AddText(&out, "Data/reinfora.txt", ListFile("American reinforcements", ReinforceLists("American_Reinforcements")));
    AddText(&out, "Data/reinforg.txt", ListFile("German reinforcements", ReinforceLists("German_Reinforcements")));
    AddText(&out, "Data/reinforn.txt", ListFile("Non-player reinforcements", ReinforceLists("NP_Reinforcements")));
    AddText(&out, "Data/Soldier.txt",
            ListFile("Character lists",
                     {{"Controller", {"0 Computer", "1 Player"}},
                      {"Nationality", kNations},
                      {"Rank", Ranks()},
                      {"Artificial Intelligence",
                       {"0 Follower", "1 Patroller", "2 Hider", "3 Machine gunner", "4 Medic", "5 Assault", "6 Guard",
                        "7 Hunter"}},
                      {"Primary Training",
                       {"None", "Pistol", "Submachine gun", "Bolt action", "Semi/automatic", "Machine gun", "Explosive"}},
                      {"Secondary Training",
                       {"None", "Pistol", "Submachine gun", "Bolt action", "Semi/automatic", "Machine gun",
                        "Explosive"}}}));
    return out;
}

bool MakeBuilderLists(std::vector<NamedFile>* out) {
    for (NamedFile& f : BuilderListFiles()) out->push_back(std::move(f));
    out->push_back({"Pic/Builder.PCX", BuilderPicture()});
    out->push_back({"Data/Highlite.rmp", HighlightTable()});
    // The last four centre sets are the tanks of the builder's Tanks window;
    // the Objects window shows the wall and object sets before them.
    AddText(out, "Sets/Msn02.set", SampleSetFile("Msn02.set", "Open fields, low walls and four tanks"));
    AddText(out, "Sets/Msn03.set", SampleSetFile("Msn03.set", "Village streets and houses"));
    return true;
}

}  // namespace mkdata
