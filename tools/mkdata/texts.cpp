// The localisation texts ("kez.txt"), the character map ("Asc2Map.txt") and
// the help page. Text files use CRLF line ends, as the system's data files do.
#include <cstdio>
#include <map>

#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

// Texts by number. Those that the code formats carry exactly the conversions
// their callers pass; every other number gets a plain label.
const std::map<int, const char*> kTexts = {
    // German ranks 0..18 and American ranks 19..27 (the insignia's help),
    // training classes 28..34, squad types 38..50, award names 65..71.
    {0, "Private"}, {1, "First Private"}, {2, "Lance Corporal"}, {3, "Senior Lance Corporal"}, {4, "Corporal"},
    {5, "Sergeant"}, {6, "Senior Sergeant"}, {7, "Sergeant Major"}, {8, "Staff Sergeant"}, {9, "Second Lieutenant"},
    {10, "Lieutenant"}, {11, "Captain"}, {12, "Major"}, {13, "Lieutenant Colonel"}, {14, "Brigadier"},
    {15, "Major General"}, {16, "Lieutenant General"}, {17, "General"}, {18, "Colonel General"},
    {19, "Private"}, {20, "Corporal"}, {21, "Sergeant"}, {22, "Staff Sergeant"}, {23, "First Sergeant"},
    {24, "Master Sergeant"}, {25, "Second Lieutenant"}, {26, "First Lieutenant"}, {27, "Captain"},
    {28, "No training"}, {29, "Pistol"}, {30, "Submachine gun"}, {31, "Bolt-action rifle"},
    {32, "Semi-automatic rifle"}, {33, "Machine gun"}, {34, "Explosives"},
    {38, "Headquarters"}, {39, "First rifle squad"}, {40, "Second rifle squad"}, {41, "First submachine gun squad"},
    {42, "Second submachine gun squad"}, {43, "Machine gun squad"}, {44, "Anti-tank squad"},
    {45, "Engineer squad"}, {46, "Assault squad"}, {47, "Weapons squad"}, {48, "American reinforcements"},
    {49, "German reinforcements"},
    {50, "Other reinforcements"},
    {65, "Bronze Star"}, {66, "Silver Star"}, {67, "Distinguished Service Cross"}, {68, "Medal of Honor"},
    {69, "Purple Heart"}, {70, "Victory Medal"}, {71, "Campaign Medal"},
    {72, "Choose a soldier to see his record."},
    {73, "Do you really want to leave the game?"},
    {75, "head"},
    {76, "chest"},
    {77, "stomach"},
    {78, "arms"},
    {79, "legs"},
    {80, "back"},
    {81, "Damage:"},
    {87, "Wounded in the"},
    {88, "."},
    {92, "Could not read the animation frame."},
    {93, "Animation Error"},
    {94, "An animation frame is missing."},
    {95, "The vehicle stands on no cell."},
    {96, "Error"},
    {98, "Could not read the dark palette %s."},
    {99, "A file the game needs could not be opened."},
    {100, "No more than %d objects can be locked."},
    {101, "Limit Reached"},
    {102, "No more than %d information tokens can be placed."},
    {103, "No more than %d reinforcement points can be placed."},
    {104, "No more than %d characters can be placed."},
    {105, "Send this soldier back to the roster?"},
    {106, "Personnel"},
    {107, "The last soldier must stay with the squad."},
    {108, "Is this soldier ready for the mission?"},
    {109, "Outfit every soldier again?"},
    {110, "Mission accomplished."},
    {111, "%s arrives as a reinforcement."},
    {112, "That soldier has been captured."},
    {113, "No soldier of the player's side can fight on."},
    {114, "The mission is lost."},
    {115, "The turn limit of %d was reached after %d turns."},
    {116, "The turn limit has been reached. The mission is lost."},
    {117, "Turn limit %d, full turns played %d."},
    {118, "Turn Limit"},
    {119, "No more than %d items can exist."},
    {120, "The soldiers have left the map as ordered."},
    {121, "Requirement Not Met"},
    {122, "Soldiers still have to leave the map."},
    {123, "Destroy the marked target."},
    {124, "Requirement Met"},
    {125, "Hold the marked area."},
    {126, "Reach the marked place."},
    {127, "Capture the marked soldier."},
    {128, "Kill the marked soldier."},
    {129, "Hold the ground around the marked soldier."},
    {130, "Reach the marked soldier."},
    {131, "Capture the marked item."},
    {132, "Hold the marked item: it is not held."},
    {133, "Hold the marked item: it is held."},
    {134, "Reach the marked item."},
    {135, "Every requirement of the mission has been met."},
    {136, "Mission Won"},
    {137, "The marked soldier has been killed."},
    {138, "Soldier Killed"},
    {139, "Not enough action points: points are being saved."},
    {140, "The machine gun must be taken down before moving."},
    {141, "Cannot Move"},
    {142, "The door is locked."},
    {143, "Interrupt!"},
    {144, "There is no room to stand up."},
    {146, "First aid given. Damage is now %d."},
    {148, "Nobody heard the call."},
    {149, "The call was heard."},
    {151, "The soldier must be standing."},
    {152, "Only a badly wounded soldier can be carried."},
    {153, "Only three palette windows can be open at once. Close one before opening another."},
    {154, "Palette Windows"},
    {157, "Outfitting"},
    {159, "Confirm"},
    {167, "The gun is not loaded."},
    {169, "Leave the map?"},
    {170, "A screen of the game could not be loaded."},
    {171, "The file could not be opened."},
    {172, "Artillery: the salvo is on its way."},
    {173, "Artillery: two salvos are on their way."},
    {174, "Mortars: the salvo is on its way."},
    {175, "Mortars: two salvos are on their way."},
    {176, "Aircraft overhead. Choose their target."},
    {177, "Aircraft overhead for two passes. Choose their target."},
    {178, "The medic has arrived. Choose the soldier to treat."},
    {179, "Items here:"},
    {180, "The soldier must stand next to him."},
    {181, "Nobody is linked to this soldier."},
    {183, "There is no machine gun to set up."},
    {184, "There is no room to kneel."},
    {185, "The vehicle is destroyed."},
    {186, "The crew killed him."},
    {194, "A prisoner can only walk."},
    {195, "A prisoner must stand to move."},
    {196, "A soldier carrying another can only walk."},
    {197, "A soldier carrying another must stand to move."},
    {199, "Save Map Error"},
    {200, "Could not write the map %s."},
    {201, "The map %s is version %d; it will be saved as version %d."},
    {202, "Enemy soldiers are still fighting."},
    {203, "Every enemy soldier is out of the fight."},
    {204, "Load Map Error"},
    {205, "Could not open the map %s."},
    {206, "Need map version %d or %d: %s is version %d type %s"},
    {207, "That soldier is a medic. Fire at him anyway?"},
    {208, "That soldier is not an enemy. Fire at him anyway?"},
    {210, "The target is out of throwing range."},
    {211, "The soldier cannot stand up to throw."},
    {212, "Nobody is within reach for close combat."},
    {215, "Too many vehicle shots are under way. Try again."},
    {217, "Remove every item on the map, and all equipment from every soldier?"},
    {218, "The file could not be loaded."},
    {219, "Morvane -- Scenario Builder -- [%s]"},
    {220, "Close this map and start again with an empty one?"},
    {226, "The vehicle is full."},
    {227, "Blue Side"},
    {228, "Green Side"},
    {229, "Grey Side"},
    {230, "Red Side"},
    {231, "Yellow Side"},
    {232, "%s wins the mission."},
    {233, "%s loses the mission."},
    {234, "The mission has failed."},
    {235, "A soldier has joined your squad."},
    {236, "End the mission now?"},
    {237, "%s has met every requirement of the mission."},
    {238, "Quit this mission and return to the main menu?"},
    {239, "Restart this mission from its beginning?"},
    {246, "No map is loaded."},
    {247, "Start groups: %d, %d x %d cells"},
    {248, "%d x %d cells"},
    {252, "Carried:"},
    {253, "Reinforcements"},
    {254, "Player %d has won the game."},
    {255, "No player has a soldier left: nobody wins the game."},
    {256, "Turn %d: %s moves."},
    {258, "The weapon is jammed."},
    {259, "Save the map first?"},
    {260, "Morvane -- Scenario Builder -- [%s]"},
    {261, "Morvane -- Scenario Builder -- [New Map]"},
    {263, "The game cannot go on."},
    {264, "The map %s could not be loaded."},
    {265, "Path cost: %d"},
    {266, "Player %d has left the game."},
    {267, "The other players did not answer."},
    {268, "Map Version"},
    {269, "There is no clear shot."},
    {270, "Interrupt turn: act now or end the turn."},
    {271, "Choose a save slot."},
    {272, "Surrender? The soldier will give himself up to the enemy."},
    {273, "Map Files (*.map)|*.map|All Files (*.*)|*.*|"},
    {274, "PCX Files (*.pcx)|*.pcx|All Files (*.*)|*.*|"},
    {275, "Game saved as \"%s\"."},
    {276, "New Slot"},
    {277, "UNKNOWN"},
    {278, "Please enter a session name."},
    {279, "Need a session selected."},
    {280, "Please enter an Internet Address."},
    {281, "Please enter a phone number."},
    {282, "Need a modem type."},
    {283, "Please enter a player name."},
    {284, "The connection failed."},
    {285, "IPX Connection"},
    {286, "TCP/IP Connection"},
    {287, "Open"},
    {288, "Closed"},
};

// One more than the highest number the table file writes. The last key in kTexts is 288, so number
// 289 is still written, as a label. A text added at 290 or above would be found by SampleText but
// left out of TextTableFile until this count is raised, since the loop there stops at the count
// and not at the end of the map.
constexpr int kTextCount = 290;

// Puts the line end into the string itself, so the result has to reach the disk in binary mode; a
// text-mode stream on Windows would turn the \n into a second \r\n pair and leave \r\r\n. The line
// passed in must hold no line break of its own, because both tables give a text or code its number
// by its position.
std::string Crlf(const std::string& line) { return line + "\r\n"; }

}  // namespace

// Looks up one text directly, without going through the table file. The result is the raw format
// string: SampleText(115) still holds both %d conversions, and filling them in is left to whoever
// uses it. The map is built at run time, so a call from a static initialiser in another source
// file could come before it exists.
std::string SampleText(int n) {
    // A const map has no operator[], and find also lets an unlisted number be told apart without
    // adding an entry for it.
    const auto it = kTexts.find(n);
    // An unlisted, negative or too large number gives an empty string here, whereas the table file
    // carries a label for the gaps within its range. For 74 this returns nothing, while
    // TextTableFile writes "(text 74)".
    return it != kTexts.end() ? it->second : "";
}

std::string TextTableFile() {
    std::string out;
    out += Crlf("* Localisation texts of the game and the scenario builder.");
    out += Crlf("* One text a line, numbered from 0; lines beginning with * are comments;");
    out += Crlf("* a line beginning with ~ ends the table.");
    // Goes through the numbers and not through the map's entries, because each gap in kTexts must
    // still take up a line. If the missing 35 to 37 were left out, text 38 would be read as number
    // 35, and every later text would shift too.
    for (int n = 0; n < kTextCount; ++n) {
        auto it = kTexts.find(n);
        if (it != kTexts.end()) {
            // The text is copied as data and never passed through a formatter, so its conversions
            // arrive in the file intact. Number 206 keeps its %d, %d, %s, %d, %s in that order,
            // which has to go on matching the arguments given to it. A text must not begin with *
            // or ~, or it would count as a comment or as the end of the table.
            out += Crlf(it->second);
        } else {
            // The longest label the loop makes, "(text 289)", needs 11 bytes with its terminator.
            // Even the longest 32-bit int would fit, and snprintf cuts off at the buffer size in
            // any case.
            char label[32];
            std::snprintf(label, sizeof(label), "(text %d)", n);
            out += Crlf(label);
        }
    }
    // Has to come after the last number, since the end mark closes the table and a text behind it
    // would lie outside.
    out += Crlf("~");
    return out;
}

std::string Asc2MapFile() {
    std::string out;
    out += Crlf("# Character map: entry c is the glyph code that stands for character c.");
    out += Crlf("# The sample fonts are in character order, so every character stands for itself.");
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    // The comma follows every value, the last one included. For fonts in another order only the
    // value written would change, while the count and order of the entries must stay.
    for (int c = 0; c < 256; ++c) out += Crlf(std::to_string(c) + ",");
    out += Crlf("~");
    return out;
}

// Returns the page as one constant string, which the compiler joins from the adjacent literals.
// Its lines end in a bare \n, as Crlf is not applied; HTML treats either line end as white space.
std::string HelpPage() {
    // The page declares UTF-8 and holds only ASCII characters, so its bytes are the same in either
    // encoding. Any other character added here must be stored as UTF-8 or written as an HTML
    // entity. A comma between two of these literals would break the joining.
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\">\n"
           "<head><meta charset=\"utf-8\"><title>Morvane Scenario Builder - Help</title></head>\n"
           "<body>\n"
           "<h1>Morvane Scenario Builder</h1>\n"
           "<p>The scenario builder edits the maps and missions that the game plays.</p>\n"
           "<h2>Getting started</h2>\n"
           "<ul>\n"
           "<li>Open a map with <b>File, Open</b>, or start a new one with <b>File, New</b>.</li>\n"
           "<li>Choose a tool and a palette entry, then paint on the map with the left mouse button.</li>\n"
           "<li>Set the mission's sides, ending conditions and reinforcements in the mission dialogs.</li>\n"
           "<li>Save the map with <b>File, Save</b>: the game lists it among the custom maps.</li>\n"
           "</ul>\n"
           "</body>\n"
           "</html>\n";
}

}  // namespace mkdata
