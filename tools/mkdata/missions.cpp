// The administration tables ("Data/Administ.dat") and the sample missions:
// the campaign's fifteen stages and three special missions (Msn_G), the
// single scenarios (Single_G, the campaign's places), the custom missions
// and network maps (Custom_G), and the computer's test range (Maps, the
// designer's own folder, which no chooser lists). Every map is made as a designer makes it in
// the scenario builder (designer.h) on one of the sample sites (sites.h):
// the squad's eight places, the computer's soldiers with their roles and
// kit, the objectives with their texts, reinforcement and start points,
// the weapons locker and the mission's settings. The builder's save writes
// each with its companion text (the stamp fixed, so every run makes the
// same bytes).
#include <zlib.h>

#include <cstring>

#include "map/characters.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/map_body.h"
#include "map/mine_settings.h"
#include "map/switches.h"
#include "map/view.h"
#include "map/tokens.h"
#include "mkdata/designer.h"
#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"
#include "mkdata/sites.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/mapfiles.h"

namespace mkdata {

Bytes Gzip(const Bytes& plain) {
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

namespace {

using S = EquipSection;

// The turn the missions are lost in when still undecided.
constexpr int16_t kTurnLimit = 30;

// ---- Soldiers -------------------------------------------------------------------------------
// Sprite types of the people set.
enum Sprite : int16_t {
    kGermanInfantry = 8, kGrenadier = 9, kGermanOfficer = 10, kSSInfantry = 11, kSSOfficer = 12, kItalian = 13,
    kCivilianMale = 15, kCivilianFemale = 16, kGermanMedic = 18, kGeneral = 19, kPrisoner = 20
};
// The class code of a sprite type facing 0..7 (the code's facing part f
// gives the facing (f + 4) mod 8).
int16_t ClassCode(int16_t sprite, int16_t facing) { return int16_t(sprite * 8 + (facing + 4) % 8); }

// What a soldier carries.
enum class Kit { None, Pistol, Rifle, Smg, Mg, Medic, Grenadier, ItalianRifle, ItalianPistol, Garand, Thompson, Carbine, Bar };

void Arm(Design& d, int16_t slot, Kit kit) {
    switch (kit) {
    case Kit::None: return;
    case Kit::Pistol: return d.Outfit(slot, {{S::Firearms, 6}, {S::Ammo, 4}, {S::Ammo, 4}});          // Walther P38
    case Kit::Rifle: return d.Outfit(slot, {{S::Firearms, 16}, {S::Ammo, 12}, {S::Ammo, 12}, {S::Melee, 0}});   // KAR 98K
    case Kit::Smg: return d.Outfit(slot, {{S::Firearms, 13}, {S::Ammo, 9}, {S::Ammo, 9}});            // MP 40
    case Kit::Mg: return d.Outfit(slot, {{S::Firearms, 30}, {S::Ammo, 22}, {S::Ammo, 22}, {S::Melee, 0}});  // MG 42
    case Kit::Medic: return d.Outfit(slot, {{S::Firearms, 6}, {S::Ammo, 4}, {S::Equipment, 2}, {S::Equipment, 2}});
    case Kit::Grenadier:
        return d.Outfit(slot, {{S::Firearms, 25}, {S::Ammo, 19}, {S::Explosives, 5}, {S::Explosives, 5}});   // Gew 43, Gr 24
    case Kit::ItalianRifle: return d.Outfit(slot, {{S::Firearms, 15}, {S::Ammo, 11}, {S::Ammo, 11}});
    case Kit::ItalianPistol: return d.Outfit(slot, {{S::Firearms, 2}, {S::Ammo, 2}, {S::Ammo, 2}});   // Glisenti M10
    case Kit::Garand: return d.Outfit(slot, {{S::Firearms, 20}, {S::Ammo, 15}, {S::Ammo, 15}});
    case Kit::Thompson: return d.Outfit(slot, {{S::Firearms, 8}, {S::Ammo, 6}, {S::Ammo, 6}});
    case Kit::Carbine: return d.Outfit(slot, {{S::Firearms, 18}, {S::Ammo, 13}, {S::Ammo, 13}, {S::Explosives, 0}});
    case Kit::Bar: return d.Outfit(slot, {{S::Firearms, 22}, {S::Ammo, 16}, {S::Ammo, 16}});
    }
}

// The weapon class of a kit's firearm (1 pistol, 2 submachine gun, 3 bolt
// rifle, 4 self-loader or automatic rifle, 5 machine gun), which a soldier
// trained on it has for his primary class; 0 for none.
int16_t KitClass(Kit kit) {
    switch (kit) {
    case Kit::Pistol: case Kit::ItalianPistol: case Kit::Medic: return 1;
    case Kit::Smg: case Kit::Thompson: return 2;
    case Kit::Rifle: case Kit::ItalianRifle: return 3;
    case Kit::Grenadier: case Kit::Garand: case Kit::Carbine: case Kit::Bar: return 4;
    case Kit::Mg: return 5;
    case Kit::None: return 0;
    }
    return 0;
}

// One of the computer's soldiers: where (a post of the site, or the
// officer's place: -1), his kind, his AI role (0 follower, 1 patroller,
// 2 hider, 3 machine gunner, 4 medic, 5 assault, 6 guard, 7 hunter), his
// kit and his chance to be there.
struct Force {
    int post;
    int16_t sprite, role;
    Kit kit;
    int16_t presence = 100;
    Spot second{};   // his other start cell, when he has one
    int16_t facing = -1;   // the way he faces when not his post's (-1: the post's)
    // A trained soldier is trained on the firearm he carries (his primary
    // class is its class), in a mission whose Germans are green too: the
    // one who watches the squad's way, whose fire must be a threat.
    bool trained = false;
};

// ---- Texts ------------------------------------------------------------------------------------
// Every mission is lost when the squad's first soldier falls; the player is
// told which soldier that is, the one the panel shows as the mission
// begins, or he learns it only by losing him.
const char* const kKeepLeader =
    "If the squad leader, whom the panel shows when the mission begins, falls, the mission is lost.";
// What the mission book's page says of a mission: what wins it (a sentence
// short enough for the page), the turns it has, what loses it.
std::string Briefing(const std::string& what, bool keepLeader = true) {
    return what + " You have " + std::to_string(kTurnLimit) + " turns." + (keepLeader ? std::string(" ") + kKeepLeader : "");
}

// What an object's text says. The mission book lists it among the orders
// from the mission's start, and the game shows it again when a soldier gets
// there, so it must read true both before and after: the order, and what
// fulfils it ("Reach the pier." becomes "Reach the pier: the first of the
// squad to get there fulfils this order."), never what has been done. The
// plans give the orders, which the box the mission opens with lists.
std::string Objective(const std::string& order) {
    static const struct {
        const char *order, *fulfils;
    } kVerbs[] = {{"Reach ", "the first of the squad to get there fulfils this order"},
                  {"Hold ", "keep a soldier there and every German away from it"},
                  {"Carry off ", "a soldier who picks them up fulfils this order"}};
    for (const auto& v : kVerbs) {
        const size_t n = std::strlen(v.order);
        if (order.size() > n + 1 && order.compare(0, n, v.order) == 0 && order.back() == '.')
            return order.substr(0, order.size() - 1) + ": " + v.fulfils + ".";
    }
    return order;
}

// An order as a clause of a longer sentence: its first letter small, no full
// stop.
std::string Clause(std::string order) {
    if (!order.empty() && order.back() == '.') order.pop_back();
    if (!order.empty() && order[0] >= 'A' && order[0] <= 'Z') order[0] = char(order[0] - 'A' + 'a');
    return order;
}

// ---- A mission --------------------------------------------------------------------------------
enum class Squad { Roster, Armed };

struct Reinforcing {
    int16_t side;            // 7 American, 8 German, 9 neutral
    Spot at;                 // the point's cell
    ReinforcementChoice entry;
    bool afterReach = false; // the trigger value is the reach token's number
};

struct Plan {
    std::string path;        // below the data root, without ".MAP"
    const char* site;
    uint32_t seed = 1;
    std::string title, briefing;
    Squad squad = Squad::Roster;
    std::vector<Force> forces;
    int officer = -1;        // the force to put out of action
    std::string officerText;
    bool reach = false;      // the site's goal cell to reach
    int16_t reachRadius = 2;
    std::string reachText;
    // Other objectives: hold the site's goal, bring the force `join` over
    // to the squad, carry the documents lying at the goal.
    bool hold = false;
    Spot holdAt;             // the place to hold when not the site's goal
    int join = -1;
    bool documents = false;
    std::string otherText;
    bool secureArea = false, leaveMap = false;
    bool leaderToken = true;          // the mission is lost when the squad leader falls
    bool openingBox = true;           // the squad leader carries the box the mission opens with (and, with
                                      // leaderToken, the mission's loss when he falls)
    int16_t groups = 0, points = 4;   // network start groups and their points
    bool squadOnStarts = false;       // the squad stands on the first group's points
    std::vector<Reinforcing> reinforcements;
    int16_t hour = 9, firstHalf = 1, month = 6, year = 1944;
    int16_t clear = 100, storm = 0, rain = 0, snow = 0;
    bool locker = true;
    // The computer's soldiers are green: trained on no firearm, they hit
    // less often than the old hands of the later missions.
    bool green = false;
};

// The weapons locker the outfitting stock is filled from: a few of each
// kind in all three of the outfitting screen's tabs (firearms with their
// ammunition and the knife; explosives; equipment).
void StockLocker(Design& d) {
    const struct {
        S section;
        int index, quantity, ammo;
    } stock[] = {
        {S::Firearms, 14, 4, 12}, {S::Firearms, 20, 2, 6}, {S::Firearms, 0, 3, 6}, {S::Firearms, 8, 2, 6},
        {S::Melee, 0, 4, 0},      {S::Explosives, 0, 8, 0}, {S::Explosives, 1, 4, 0}, {S::Explosives, 2, 2, 0},
        {S::Equipment, 0, 3, 0},  {S::Equipment, 1, 2, 0},  {S::Equipment, 2, 4, 0}, {S::Equipment, 3, 2, 0},
    };
    for (const auto& e : stock) d.Locker(e.section, e.index, int16_t(e.quantity), int16_t(e.ammo));
}

// The squad's places, the leader first: two rows of four from the site's
// start, facing the site's way. A custom mission has no squad choice and no
// outfitting: the map's own soldiers play it with what they carry and the
// ranks given them.
std::vector<Spot> YardPlaces(const Site& site) {
    std::vector<Spot> out;
    for (int16_t i = 0; i < 8; ++i) out.push_back({int16_t(site.squad.x + i % 4), int16_t(site.squad.y + i / 4)});
    return out;
}

void PlaceSquad(Design& d, const std::vector<Spot>& places, int16_t facing, Squad squad) {
    static const Kit kKits[8] = {Kit::Thompson, Kit::Garand, Kit::Bar, Kit::Garand,
                                 Kit::Carbine,  Kit::Garand, Kit::Garand, Kit::Thompson};
    static const int16_t kRanks[8] = {2, 1, 1, 0, 0, 0, 0, 0};
    for (int16_t i = 0; i < 8 && size_t(i) < places.size(); ++i) {
        const int16_t slot = d.Soldier(places[size_t(i)].x, places[size_t(i)].y, ClassCode(i, facing));
        if (squad != Squad::Armed || slot < 0) continue;
        Arm(d, slot, kKits[i]);
        d.Stats(slot, [&](CharacterStatsChoice& s) { s.rank = kRanks[i]; });
    }
}

Spot PostOf(const Site& site, int post, int16_t* facing) {
    if (post < 0 || size_t(post) >= site.posts.size()) {
        *facing = site.officerFacing;
        return site.officer;
    }
    *facing = site.posts[size_t(post)].facing;
    return site.posts[size_t(post)].at;
}

InfoTokenChoice Binding(int16_t mode, int16_t condition, int16_t cause, int16_t radius) {
    InfoTokenChoice c;
    c.binding = mode;
    c.radiusGiven = true;
    c.radius = radius;
    c.condition = condition;
    c.cause = cause;
    if (mode == kTokenModeItem) c.place = 0;
    return c;
}

// The box the mission opens with, the squad leader's own object, which the
// game tells as the player is first asked for orders: what wins the
// mission, then what loses it when the leader's fall does.
std::string OpeningText(const Plan& p) {
    std::vector<std::string> orders;
    if (p.officer >= 0) orders.push_back(p.officerText);
    if (p.reach) orders.push_back(p.reachText);
    if (p.hold || p.join >= 0 || p.documents) orders.push_back(p.otherText);
    if (p.secureArea) orders.push_back("Put every German out of action.");
    if (p.leaveMap) orders.push_back("Then leave the map by its north edge with every soldier still standing.");
    std::string out = "To win the mission:";
    for (size_t i = 0; i < orders.size(); ++i) out += (i ? "; " : " ") + Clause(orders[i]);
    return out + "." + (p.leaderToken ? std::string(" ") + kKeepLeader : "");
}

bool Make(const Plan& p, std::vector<NamedFile>* out) {
    const Site& site = SiteNamed(p.site);
    Design d(site.width, site.length, p.seed);
    LaySite(d, site);
    // The network groups' start points: one group alone starts in the west;
    // two in the west and east; four along every edge: on the first cells
    // of its line a soldier can stand on and nobody holds.
    std::vector<Spot> firstGroup;
    auto placeStarts = [&] {
        for (int16_t g = 0; g < p.groups; ++g) {
            int16_t placed = 0;
            for (const Spot& at : site.groups[size_t(g)]) {
                if (placed == p.points) break;
                if (!d.FreeToStand(at.x, at.y)) continue;
                d.StartPoint(int16_t(g + 1), at.x, at.y);
                if (g == 0) firstGroup.push_back(at);
                ++placed;
            }
            if (placed < p.points) d.Fail("no room for start group " + std::to_string(g + 1));
        }
    };
    // A map whose one group is its squad has the squad stand on the group's
    // points, facing into the map from the west edge.
    std::vector<Spot> squadPlaces = YardPlaces(site);
    int16_t squadFacing = site.squadFacing;
    if (p.squadOnStarts) {
        placeStarts();
        squadPlaces = firstGroup;
        squadFacing = 3;
    }
    PlaceSquad(d, squadPlaces, squadFacing, p.squad);
    for (const Force& f : p.forces) {
        int16_t facing = 0;
        const Spot at = PostOf(site, f.post, &facing);
        if (f.facing >= 0) facing = f.facing;
        const int16_t slot = d.Soldier(at.x, at.y, ClassCode(f.sprite, facing));
        if (slot < 0) continue;
        d.Stats(slot, [&](CharacterStatsChoice& s) {
            s.ai = f.role;
            s.presence = f.presence;
            if (f.trained) s.primary = KitClass(f.kit);
            else if (p.green) s.primary = s.secondary = 0;
        });
        Arm(d, slot, f.kit);
        if (f.second.x >= 0) d.SecondCell(slot, f.second.x, f.second.y);
    }
    // The objectives, then the squad leader whose fall loses the mission.
    int16_t reachToken = -1;
    if (p.officer >= 0) {
        int16_t facing = 0;
        const Spot at = PostOf(site, p.forces[size_t(p.officer)].post, &facing);
        d.Token(at.x, at.y, Binding(kTokenModeCharacter, 2, 3, 0), p.officerText);
    }
    if (p.reach)
        reachToken = d.Token(site.goal.x, site.goal.y, Binding(kTokenModeCell, 4, 3, p.reachRadius), Objective(p.reachText));
    if (p.hold) {
        const Spot at = p.holdAt.x >= 0 ? p.holdAt : site.goal;
        d.Token(at.x, at.y, Binding(kTokenModeCell, 3, 3, p.reachRadius), Objective(p.otherText));
    }
    if (p.join >= 0) {
        int16_t facing = 0;
        const Spot at = PostOf(site, p.forces[size_t(p.join)].post, &facing);
        d.Token(at.x, at.y, Binding(kTokenModeCharacter, 1, 3, 2), Objective(p.otherText));
    }
    if (p.documents) {
        d.Items(site.goal.x, site.goal.y, S::Equipment, 8);
        d.Token(site.goal.x, site.goal.y, Binding(kTokenModeItem, 1, 3, 0), Objective(p.otherText));
    }
    // The leader's object: lost with him (put out of action, it loses the
    // mission at once), or, where no objective rides on him, the box alone
    // (no condition: the victory check passes it by).
    if (p.openingBox && !squadPlaces.empty())
        d.Token(squadPlaces[0].x, squadPlaces[0].y,
                p.leaderToken ? Binding(kTokenModeCharacter, 2, 2, 0) : Binding(kTokenModeCharacter, 0, 0, 0),
                OpeningText(p));
    if (p.leaveMap) d.MissionExit({0, 0, int16_t(site.width - 1), 0});
    for (const Reinforcing& r : p.reinforcements) {
        ReinforcementChoice c = r.entry;
        if (r.afterReach) c.value = reachToken;
        d.Reinforcement(r.side, r.at.x, r.at.y, c);
    }
    if (!p.squadOnStarts) placeStarts();
    if (p.locker) StockLocker(d);
    d.Setup([&](MissionSetupChoice& c) {
        c.title = p.title;
        c.description = p.briefing;
        c.hour = p.hour;
        c.firstHalf = p.firstHalf;
        c.month = p.month;
        c.year = p.year;
        c.weather[0] = p.clear;
        c.weather[1] = p.storm;
        c.weather[2] = p.rain;
        c.weather[3] = p.snow;
    });
    d.Completion(0, kTurnLimit, p.secureArea, p.leaveMap);
    if (!d.Save(p.path, out)) {
        std::fprintf(stderr, "mkdata: %s: %s\n", p.path.c_str(), d.Fault().c_str());
        return false;
    }
    return true;
}

// ---- The campaign -------------------------------------------------------------------------------
// The campaign's places in stage order, then the three special missions;
// the file names are the ones the game looks up by stage.
struct Place {
    const char* file;   // without ".Map"
    const char* name;
};
const Place kCampaign[18] = {
    {"Kasserin", "Kasserine Pass"}, {"Maltese", "Malta"},         {"Messina", "Messina"},    {"Cassino", "Monte Cassino"},
    {"Anzio", "Anzio"},             {"Normandy", "Normandy"},     {"Compound", "The Compound"}, {"AlliedHQ", "Allied HQ"},
    {"Cherbourg", "Cherbourg"},     {"Paris", "Paris"},           {"Vineyard", "The Vineyard"}, {"Airfield", "The Airfield"},
    {"Rhine", "The Rhine"},         {"Dresden", "Dresden"},       {"Mansion", "The Mansion"},   {"Special1", "Radio Mast"},
    {"Special2", "Fuel Dump"}, {"Special3", "Rail Yard"},
};

// Stage k's plan (0..14 the stages, 15..17 the special missions), its
// title and briefing as the campaign shows them.
Plan CampaignPlan(int k) {
    Plan p;
    p.seed = uint32_t(100 + k);
    const std::string name = kCampaign[k].name;
    p.title = (k < 15 ? "Mission " + std::to_string(k + 1) + ": " : std::string("Special: ")) + name;
    const std::string officerDown = "Put the German officer out of action.";
    // A special mission brings in the whole platoon as it stands, the fallen
    // too (they die as it begins), so the squad's first place may hold a
    // soldier already dead: no objective rides on him, and its briefing
    // promises none; he carries only the box the mission opens with.
    p.leaderToken = k < 15;
    // The campaign's Germans are green troops (the sample's custom missions
    // keep trained ones), but for the one in each mission who watches the
    // squad's way: he faces where it comes from, patrols where the ground
    // allows (a patroller facing east walks south on his first turn and
    // stays, facing south; one facing north or south paces west first, then
    // east; one facing west paces north first, then south), and is trained
    // on the pistol (the first mission's officer excepted) or the firearm
    // he carries, so that his fire is a threat to the squad that comes on
    // in the open.
    p.green = true;
    switch (k) {
    case 0:   // the first missions: one German or two, short enough to learn the game on
        p.site = "pass";
        p.title = "Mission 1: The Officer";
        // The officer steps south from the crates to the track on his first
        // turn and keeps watch there, facing south: the squad that comes
        // round its yard's north corner is in front of him, a dozen cells
        // off. Untrained, with a pistol, he wounds more than he kills.
        p.forces = {{6, kGermanOfficer, 1, Kit::Pistol}};
        p.officer = 0;
        p.officerText = officerDown;
        p.briefing = Briefing("A German officer with a pistol watches the track from the crates north of it. Put him out "
                              "of action.");
        p.month = 2, p.year = 1943;
        break;
    case 1:
        p.site = "coast";
        p.title = "Mission 2: The Road";
        // The sentry walks down the road's west side on his first turn and
        // watches it from there, facing south: the squad that comes up the
        // road from its yard meets his pistol ten cells off.
        p.forces = {{6, kItalian, 1, Kit::ItalianPistol, 100, {}, -1, true}};
        p.reach = true;
        p.reachText = "Reach the north end of the coast road.";
        p.briefing = Briefing("An Italian sentry with a pistol watches the coast road from beside it. Follow the road north "
                              "past him to its end.");
        p.month = 7, p.year = 1943, p.hour = 7;
        break;
    case 2:
        p.site = "village";
        p.title = "Mission 3: The Road's End";
        // The officer paces the street's east end, facing down it; a sentry
        // between the houses north of the street walks west on his first
        // turn and watches the way in from the squad's yard, facing west,
        // trained on his pistol. The officer is untrained.
        p.forces = {{-1, kGermanOfficer, 1, Kit::Pistol, 100, {}, 7}, {6, kGermanInfantry, 1, Kit::Pistol, 100, {}, -1, true}};
        p.officer = 0;
        p.officerText = officerDown;
        p.briefing = Briefing("The officer fled to the street's east end; a sentry with a pistol watches the street. Put "
                              "the officer out of action.");
        p.month = 8, p.year = 1943, p.hour = 4, p.firstHalf = 0;
        break;
    case 3:
        p.site = "monastery";
        // The machine gun in the north-east corner covers the road to the
        // east, away from the squad's way up the hill, and the officer in
        // the cloister faces north; a sentry below the monastery's west
        // wall walks down to the terrace on his first turn and watches the
        // hillside from there, facing south: the squad that comes up it
        // meets his pistol, and the gun turns to what it hears. A guard
        // behind the monastery, there by chance, watches the road from the
        // north.
        p.forces = {{4, kGermanInfantry, 3, Kit::Mg, 100, {}, 3}, {7, kGermanInfantry, 1, Kit::Pistol, 100, {}, -1, true},
                    {6, kGermanInfantry, 6, Kit::Rifle, 60, {32, 1}}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 3;
        p.officerText = "Put the officer in the monastery out of action.";
        p.reach = true;
        p.reachText = "Reach the cloister of the monastery.";
        p.briefing = Briefing("Take the cloister of the ruined monastery and put its officer out of action.");
        // Two Germans by the road from the north from the eighth full turn
        // (the first stands on the point until he moves off it), an
        // American from the south-west once the cloister is reached, a
        // partisan from the south-east from the sixth.
        p.reinforcements = {
            {8, {20, 1}, {0, 100, 0, 5, 5, 8, 2}},
            {7, {2, 28}, {0, 100, 1, 5, 6, 0, 1}, true},
            {9, {37, 28}, {0, 100, 0, 7, 5, 6, 1}},
        };
        p.month = 5, p.year = 1944, p.clear = 60, p.rain = 40;
        break;
    case 4:
        p.site = "beach";
        // The guard north of the bunker and the officer face inland, their
        // backs to the dunes the squad comes over; a sentry south of the
        // trees below the bunker walks north to them on his first turn and
        // watches the dunes from there, facing north over the squad's way
        // from the wire; the gun, manned on half the days, watches the way
        // round the bunker's seaward side: a squad that comes up the dunes
        // in the open meets the gun if it is there, one that comes round
        // the bunker's south side finds the officer's back.
        p.forces = {{5, kGermanInfantry, 6, Kit::Rifle, 100, {}, 3}, {1, kGermanInfantry, 6, Kit::Rifle, 100, {}, 3},
                    {6, kGermanInfantry, 1, Kit::Pistol, 100, {}, -1, true}, {3, kGermanInfantry, 3, Kit::Mg, 50},
                    {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 2}};
        p.officer = 4;
        p.officerText = "Put the officer behind the bunker out of action.";
        p.reach = true;
        p.reachText = "Reach the bunker behind the dunes.";
        // Its walls count: a soldier beside them has reached it.
        p.reachRadius = 3;
        p.briefing = Briefing("Cross the wire and the dunes to the bunker; put the officer behind it out of action.");
        p.month = 1, p.year = 1944, p.hour = 6, p.clear = 70, p.rain = 30;
        break;
    case 5:
        p.site = "bocage";
        // The machine gun below the northern hedgerow faces north-east,
        // along it and up the lane: the fields down to the squad's yard lie
        // behind its shoulder. The guard by the hedgerow's east gap faces
        // east and holds his place; the grenadier on the lane walks down it
        // to the middle field on his first turn and watches the lane from
        // there, facing south to the squad's yard.
        p.forces = {{0, kGermanInfantry, 3, Kit::Mg, 100, {}, 2}, {1, kGrenadier, 1, Kit::Grenadier, 100, {}, 3, true},
                    {2, kGermanInfantry, 6, Kit::Rifle, 100, {}, 3}, {3, kGermanInfantry, 7, Kit::Smg},
                    {4, kGermanMedic, 4, Kit::Medic}, {-1, kGermanOfficer, 6, Kit::Pistol}};
        p.officer = 5;
        p.officerText = "Put the officer at the farm out of action.";
        p.briefing = Briefing("Work through the gaps in the hedgerows to the farm; put its officer out of action.");
        p.month = 6, p.year = 1944, p.hour = 5, p.clear = 80, p.rain = 20;
        break;
    case 6:
        p.site = "compound";
        // The gate's guard, the guard about the yard and the SS man by the
        // crates face into the compound, away from the wall the squad's yard lies
        // beyond: they meet the squad that comes through the gate. A guard
        // with a pistol in the middle of the compound walks towards the gate
        // on his first turn and watches it and the wire beyond, facing south. The SS
        // officer in the headquarters has his back to its door.
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {6, kGermanInfantry, 1, Kit::Pistol, 100, {}, -1, true},
                    {2, kGermanInfantry, 6, Kit::Smg, 100, {}, 1}, {3, kSSInfantry, 6, Kit::Smg, 100, {}, 1},
                    {4, kGermanMedic, 4, Kit::Medic}, {-1, kSSOfficer, 6, Kit::Pistol, 100, {}, 7}};
        p.officer = 5;
        p.officerText = "Put the SS officer at the headquarters out of action.";
        p.reach = true;
        p.reachText = "Reach the door of the headquarters.";
        p.briefing = Briefing("Through the south gate, reach the headquarters; put its SS officer out of action.");
        p.month = 7, p.year = 1944, p.hour = 10;
        break;
    case 7:
        p.site = "farm";
        // The guard in the hedge's gap, the one by the barn, the grenadier
        // and the officer face the farmhouse, their backs to the lane down
        // to the squad's yard; a guard between the farmhouse and the sheds
        // walks down to the hedge on his first turn and watches the lane
        // and the road from there, facing south.
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {6, kGermanInfantry, 1, Kit::Rifle, 100, {}, -1, true},
                    {2, kGrenadier, 6, Kit::Grenadier, 100, {}, 1}, {3, kGermanInfantry, 6, Kit::Smg, 100, {}, 1},
                    {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 4;
        p.officerText = "Put the officer in the farmhouse out of action.";
        p.reach = true;
        p.reachText = "Reach the radio room of the farmhouse.";
        p.briefing = Briefing("Retake the radio room of the farmhouse and put the officer there out of action.");
        p.month = 7, p.year = 1944, p.hour = 2, p.firstHalf = 0;
        break;
    case 8:
        p.site = "harbour";
        // The rifleman at the west end of the row of trees faces the
        // warehouses, his back to the squad's yard, as do the grenadier and
        // the officer on the pier; the one on the quay faces east along it.
        // A guard with a pistol, untrained, paces the quay road north of the
        // east warehouses, east and west, and watches the way north between
        // the warehouses as he walks west.
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle, 100, {}, 3}, {1, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1},
                    {6, kGermanInfantry, 1, Kit::Pistol}, {3, kGrenadier, 6, Kit::Grenadier, 100, {}, 1},
                    {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 4;
        p.officerText = "Put the officer on the pier out of action.";
        p.reach = true;
        p.reachText = "Reach the end of the pier.";
        p.briefing = Briefing("Reach the end of the pier in the harbour and put the officer there out of action.");
        p.month = 6, p.year = 1944, p.hour = 8, p.clear = 50, p.rain = 50;
        break;
    case 9:
        p.site = "city";
        // The SS officer faces east along the street, away from the square
        // the squad comes through; the SS man by the square, the rifleman
        // by the houses and the grenadier face north, away from its door,
        // and hold their places. The guard on the street north of the yard,
        // with a pistol, walks down it on his first turn and watches it from
        // the corner, facing south to the yard's door.
        p.forces = {{0, kGermanInfantry, 1, Kit::Pistol, 100, {}, 3, true}, {1, kSSInfantry, 6, Kit::Smg, 100, {}, 1},
                    {2, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {3, kGermanInfantry, 3, Kit::Mg},
                    {4, kGrenadier, 6, Kit::Grenadier, 100, {}, 1}, {-1, kSSOfficer, 6, Kit::Pistol, 100, {}, 3}};
        p.officer = 5;
        p.officerText = "Put the SS officer north-east of the square out of action.";
        p.reach = true;
        p.reachText = "Reach the square with the trees.";
        p.briefing = Briefing("Take the square with the trees; put the SS officer north-east of it out of action.");
        p.month = 8, p.year = 1944, p.hour = 11;
        break;
    case 10:
        p.site = "vineyard";
        // The guard on the track, the rifleman and the grenadier among
        // the vines face north up the slope to the manor, their backs to
        // the wood the squad comes out of: down the track and between the
        // rows they would see the yard's ways out. The officer at the manor
        // and the rifleman east of it face north too, their backs to the
        // slope: from the top of it they would fire down between the rows
        // on the squad from its first steps out of the wood. A sentry with
        // only a pistol walks a little way down the track from the top on
        // his first turn and watches down it from there: he fires on the
        // squad coming up between the vines.
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {1, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1},
                    {2, kGrenadier, 6, Kit::Grenadier, 100, {}, 1}, {3, kGermanMedic, 4, Kit::Medic},
                    {4, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1},
                    {6, kGermanInfantry, 1, Kit::Pistol, 100, {}, 3, true}};
        p.officer = 5;
        p.officerText = "Put the officer at the manor out of action.";
        p.briefing = Briefing("Make your way through the vines and put the officer at the manor out of action.");
        p.month = 9, p.year = 1944, p.hour = 3, p.firstHalf = 0;
        break;
    case 11:
        p.site = "airfield";
        // The guards, the one by the east hangar among them, the grenadier
        // and the officer face north to the hangars, their backs to the wire the
        // squad comes through: across the open runway they would see the
        // yard's ways out. The guard by the west hangar, with only a
        // pistol, faces north too. A guard with a pistol east of the tower
        // crosses the runway on his first turn and watches the gap in the
        // wire from its south side, facing south.
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {1, kGermanInfantry, 6, Kit::Pistol, 100, {}, 1},
                    {2, kGermanInfantry, 1, Kit::Pistol, 100, {}, 3, true}, {3, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1},
                    {4, kGrenadier, 6, Kit::Grenadier, 100, {}, 1}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 5;
        p.officerText = "Put the officer by the east hangar out of action.";
        p.reach = true;
        p.reachText = "Reach the west hangar.";
        p.briefing = Briefing("Cross the runway to the west hangar; put the officer by the east hangar out of action.");
        p.month = 10, p.year = 1944, p.hour = 7, p.clear = 70, p.storm = 10, p.rain = 20;
        break;
    case 12:
        p.site = "river";
        // The machine gun by the bridge, the grenadier and the officer on
        // the east bank face east along the road, their backs to the river;
        // the guard north of the road and the SS man in the north face
        // north, to the house and the bank beyond it, all holding their
        // places: from across the water they would see the squad on the
        // west bank from its first steps. A rifleman south of the road
        // paces the east bank, east and west, and watches the bridge and
        // the west bank as he walks west.
        p.forces = {{0, kGermanInfantry, 3, Kit::Mg, 100, {}, 3}, {6, kGermanInfantry, 1, Kit::Rifle, 100, {}, -1, true},
                    {2, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {3, kGrenadier, 6, Kit::Grenadier, 100, {}, 3},
                    {4, kSSInfantry, 6, Kit::Smg, 100, {}, 1}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 3}};
        p.officer = 5;
        p.officerText = "Put the officer on the east bank out of action.";
        p.reach = true;
        p.reachText = "Reach the road on the east bank.";
        p.briefing = Briefing("Cross the bridge to the road on the east bank; put the officer there out of action.");
        p.month = 3, p.year = 1945, p.hour = 10, p.clear = 60, p.snow = 40;
        break;
    case 13:
        p.site = "ruins";
        // The SS man and the guard along the street, the grenadier and the
        // officer face east along it, their backs to the yard the squad
        // comes from: down the open street they would see its way out from
        // the first turn. The guard at the crossing, with only a pistol,
        // walks west along the street's north side on his first turn and
        // watches the way from the yard, facing west. The medic waits east
        // of the ruins, out of the way of the yard.
        p.forces = {{0, kGermanInfantry, 1, Kit::Pistol, 100, {}, 5, true}, {1, kSSInfantry, 6, Kit::Smg, 100, {}, 3},
                    {2, kGermanInfantry, 6, Kit::Rifle, 100, {}, 3}, {6, kGermanMedic, 4, Kit::Medic},
                    {4, kGrenadier, 6, Kit::Grenadier, 100, {}, 3}, {5, kCivilianFemale, 2, Kit::None},
                    {-1, kSSOfficer, 6, Kit::Pistol, 100, {}, 3}};
        p.officer = 6;
        p.officerText = "Put the SS officer at the street's east end out of action.";
        p.reach = true;
        p.reachText = "Reach the east end of the street.";
        p.briefing = Briefing("Follow the ruined street east to its end; put the SS officer there out of action.");
        p.month = 2, p.year = 1945, p.hour = 9, p.clear = 40, p.snow = 60;
        break;
    case 14:
        p.site = "mansion";
        // The guards in the garden and east of the mansion, the SS officer
        // and the general face north to the mansion, their backs to the gate
        // the squad comes through: across the open garden they would see it
        // from the first turn. An SS rifleman before the mansion walks down
        // the garden on his first turn and watches the gate from the middle
        // of it, facing south.
        p.forces = {{0, kSSInfantry, 6, Kit::Smg, 100, {}, 1}, {1, kSSInfantry, 6, Kit::Smg, 100, {}, 1},
                    {6, kSSInfantry, 1, Kit::Rifle, 100, {}, -1, true}, {3, kGermanMedic, 4, Kit::Medic},
                    {4, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {5, kSSOfficer, 6, Kit::Smg, 100, {}, 1},
                    {-1, kGeneral, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 6;
        p.officerText = "Put the general in the mansion out of action.";
        p.briefing = Briefing("Through the south gate in the garden wall, put the general in the mansion out of action.");
        p.month = 4, p.year = 1945, p.hour = 1, p.firstHalf = 0;
        break;
    case 15:
        p.site = "radio";
        // The sentry behind the hut watches the track to the east; a guard
        // stands inside the hut by the officer, both facing north; a sentry
        // inside the wire east of the hut walks to its south side on his
        // first turn and watches the slope and the gap in the wire from
        // there, facing south, with a pistol he is not trained on: the
        // squad comes up the open slope towards him, a dozen cells off.
        p.forces = {{5, kGermanInfantry, 6, Kit::Rifle, 100, {}, 3}, {7, kGermanInfantry, 1, Kit::Pistol},
                    {6, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 3;
        p.officerText = "Put the signals officer out of action.";
        p.reach = true;
        p.reachText = "Reach the radio hut.";
        p.briefing = Briefing("Reach the radio hut inside the wire and put the signals officer out of action.", p.leaderToken);
        p.month = 5, p.year = 1944, p.hour = 5, p.firstHalf = 0;
        break;
    case 16:
        p.site = "dump";
        // The guards among the drums, the medic, the grenadier and the
        // officer face north into the dump, their backs to the cut wire, and
        // hold their places: through the wire the dump's lanes lie open to
        // the squad's yard, and they hear a squad that comes through it
        // rather than see it from afar. A guard in the middle of the dump
        // walks down to the cut wire on his first turn and watches the road
        // from the yard, facing south.
        p.forces = {{6, kGermanInfantry, 1, Kit::Rifle, 100, {}, -1, true}, {1, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1},
                    {2, kGermanInfantry, 6, Kit::Smg, 100, {}, 1}, {3, kGermanMedic, 4, Kit::Medic, 100, {}, 1},
                    {4, kGrenadier, 6, Kit::Grenadier, 100, {}, 1}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 5;
        p.officerText = "Put the officer in the fuel dump out of action.";
        p.reach = true;
        p.reachText = "Reach the middle of the fuel dump.";
        p.briefing = Briefing("Through the cut wire, reach the middle of the dump; put the officer there out of action.", p.leaderToken);
        p.month = 11, p.year = 1944, p.hour = 6, p.firstHalf = 0, p.clear = 70, p.rain = 30;
        break;
    default:
        p.site = "railyard";
        // The guard between the wagons east of the first, the grenadier, the
        // medic, the machine gunner and the officer face north to the engine
        // shed, their backs to the yard the squad comes from: across the open
        // tracks they would see its way out from the first turn. The guard
        // with a pistol on the tracks nearest the yard walks south across
        // them on his first turn and watches the yard's ways out, facing
        // south.
        p.forces = {{0, kGermanInfantry, 1, Kit::Pistol, 100, {}, 3, true}, {1, kGermanInfantry, 6, Kit::Rifle, 100, {}, 1},
                    {2, kGrenadier, 6, Kit::Grenadier, 100, {}, 1}, {3, kGermanMedic, 4, Kit::Medic, 100, {}, 1},
                    {4, kGermanInfantry, 3, Kit::Mg, 100, {}, 1}, {-1, kGermanOfficer, 6, Kit::Pistol, 100, {}, 1}};
        p.officer = 5;
        p.officerText = "Put the officer by the engine shed out of action.";
        p.reach = true;
        p.reachText = "Reach the engine shed.";
        p.briefing = Briefing("Cross the tracks to the engine shed and put the officer there out of action.", p.leaderToken);
        p.month = 1, p.year = 1945, p.hour = 8, p.clear = 50, p.snow = 50;
        break;
    }
    return p;
}

// ---- Custom missions and network maps -------------------------------------------------------------
std::vector<Plan> CustomPlans() {
    std::vector<Plan> out;
    auto custom = [&](const char* file, const char* site, const char* title) -> Plan& {
        Plan p;
        p.path = std::string("Custom_G/") + file;
        p.site = site;
        p.title = std::string("Custom: ") + title;
        p.squad = Squad::Armed;
        p.locker = false;
        p.seed = uint32_t(300 + out.size());
        out.push_back(p);
        return out.back();
    };
    const std::string officerDown = "Put the German officer out of action.";
    {
        Plan& p = custom("Ambush", "bocage", "Ambush");
        p.forces = {{0, kGermanInfantry, 1, Kit::Rifle}, {1, kGermanInfantry, 1, Kit::Rifle},
                    {2, kGrenadier, 5, Kit::Grenadier}, {3, kGermanInfantry, 7, Kit::Smg}};
        p.secureArea = true;
        p.briefing = Briefing("A German patrol works along the hedgerows north of you. Ambush it: destroy every German.");
    }
    {
        Plan& p = custom("Bridgehead", "river", "Bridgehead");
        p.forces = {{1, kGermanInfantry, 6, Kit::Rifle}, {2, kGermanInfantry, 1, Kit::Rifle},
                    {3, kGrenadier, 5, Kit::Grenadier}, {-1, kGermanOfficer, 6, Kit::Pistol}};
        p.reach = true;
        p.reachText = "Reach the road on the east bank.";
        p.briefing = Briefing("Rush the one bridge over the river and reach the road on the east bank.");
    }
    {
        Plan& p = custom("Crossroads", "village", "Crossroads");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {1, kGermanInfantry, 5, Kit::Smg},
                    {2, kGermanInfantry, 1, Kit::Rifle}, {3, kGrenadier, 7, Kit::Grenadier}};
        p.hold = true;
        p.holdAt = {20, 14};   // where the lane crosses the street
        p.otherText = "Hold the village crossroads.";
        p.briefing = Briefing("Clear the Germans from the village crossroads and hold it with your squad.");
    }
    {
        Plan& p = custom("Depot", "dump", "Depot");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {1, kGermanInfantry, 1, Kit::Rifle},
                    {4, kGrenadier, 5, Kit::Grenadier}, {-1, kGermanOfficer, 6, Kit::Pistol}};
        p.documents = true;
        p.otherText = "Carry off the documents in the dump.";
        p.briefing = Briefing("Secret documents lie in the middle of the fuel dump. Have a soldier carry them off.");
    }
    {
        Plan& p = custom("Farmhouse", "farm", "Farmhouse");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {1, kGermanInfantry, 1, Kit::Rifle},
                    {2, kGrenadier, 5, Kit::Grenadier}, {-1, kPrisoner, 6, Kit::None}};
        p.join = 3;
        p.otherText = "Reach the pilot in the farmhouse.";
        p.briefing = Briefing("An American pilot is held in the farmhouse. Reach him so that he joins the squad.");
    }
    {
        Plan& p = custom("Hilltop", "monastery", "Hilltop");
        p.forces = {{0, kGermanInfantry, 3, Kit::Mg}, {3, kGermanInfantry, 1, Kit::Rifle},
                    {1, kGermanInfantry, 6, Kit::Rifle}, {-1, kGermanOfficer, 6, Kit::Pistol}};
        p.officer = 3;
        p.officerText = "Put the officer in the hilltop ruins out of action.";
        p.briefing = Briefing("An officer directs the guns from the ruins on the hilltop. Put him out of action.");
    }
    {
        Plan& p = custom("Orchard", "vineyard", "Orchard");
        p.forces = {{0, kGermanInfantry, 1, Kit::Rifle}, {1, kGermanInfantry, 6, Kit::Rifle},
                    {2, kGrenadier, 5, Kit::Grenadier}, {5, kGermanInfantry, 7, Kit::Smg}};
        p.secureArea = true;
        p.briefing = Briefing("Germans are dug in among the rows of vines below the manor. Destroy every German.");
    }
    {
        Plan& p = custom("Outpost", "compound", "Outpost");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {2, kGermanInfantry, 1, Kit::Smg},
                    {3, kSSInfantry, 7, Kit::Smg}, {-1, kSSOfficer, 6, Kit::Pistol}};
        p.officer = 3;
        p.officerText = officerDown;
        p.leaveMap = true;
        p.briefing = Briefing("Put the SS officer at the outpost's headquarters out of action; then all leave by the north edge.");
    }
    {
        Plan& p = custom("Quarry", "pass", "Quarry");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {1, kGermanInfantry, 1, Kit::Rifle},
                    {3, kGrenadier, 5, Kit::Grenadier}, {-1, kGermanOfficer, 6, Kit::Pistol}};
        p.officer = 3;
        p.officerText = "Put the officer among the crates out of action.";
        p.reach = true;
        p.reachText = "Reach the west end of the track.";
        p.briefing = Briefing("Put the officer among the crates of the quarry out of action and reach the west end of the track.");
    }
    {
        Plan& p = custom("Ridge", "beach", "Ridge");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {1, kGermanInfantry, 1, Kit::Rifle},
                    {2, kGrenadier, 5, Kit::Grenadier}, {4, kGermanInfantry, 6, Kit::Rifle}};
        p.reach = true;
        p.reachText = "Reach the bunker behind the dunes.";
        p.briefing = Briefing("Cross the wire and the dunes and reach the bunker behind them.");
    }
    {
        Plan& p = custom("Village", "city", "Village");
        p.forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {1, kGermanInfantry, 5, Kit::Smg},
                    {2, kGermanInfantry, 1, Kit::Rifle}, {4, kGrenadier, 7, Kit::Grenadier}};
        p.secureArea = true;
        p.briefing = Briefing("The Germans occupy the streets around the square. Destroy every German.");
    }
    {
        // The computer's test range: one German of every role with the kit
        // his plan uses, and one more boxed in by crates who can neither
        // move nor wander.
        Plan& p = custom("AIRange", "range", "Range");
        // A map of the designer's own folder, not a custom mission: the
        // squad carries nothing, so the roles play out against it.
        p.path = "Maps/AIRange";
        p.squad = Squad::Roster;
        p.forces = {{0, kGermanOfficer, 0, Kit::Rifle},     {1, kGermanInfantry, 5, Kit::Grenadier},
                    {2, kGermanInfantry, 1, Kit::Rifle},    {3, kGermanInfantry, 2, Kit::Rifle},
                    {4, kGermanInfantry, 3, Kit::Mg},       {5, kGermanMedic, 4, Kit::Medic},
                    {6, kGermanInfantry, 6, Kit::Rifle},    {7, kGermanInfantry, 7, Kit::Rifle},
                    {8, kGermanInfantry, 5, Kit::Grenadier}};
        p.secureArea = true;
        p.briefing = Briefing("Every kind of German the computer plays, follower to hunter. Destroy them all.");
    }
    // The network maps: the start groups' points and nobody else, the
    // last side standing the winner. "Lone", with one group, is no network
    // map: the squad against a few Germans.
    auto network = [&](const char* file, const char* site, const char* title, int16_t groups, int16_t points,
                       const std::string& description) {
        Plan& p = custom(file, site, title);
        p.title = std::string("Sample: ") + title;
        p.groups = groups;
        p.points = points;
        p.secureArea = true;
        p.leaderToken = false;
        p.openingBox = false;
        p.briefing = description + " The game ends after " + std::to_string(kTurnLimit) + " turns.";
        return &p;
    };
    network("Sample", "village", "Skirmish", 2, 4,
            "For a network game: two groups of four start west and east; the last side standing wins.");
    network("Corners", "city", "Four Corners", 4, 4,
            "For a network game: four groups of four start on the west, east, north and south edges; the last side "
            "standing wins.");
    network("Melee", "range", "Melee", 4, 8,
            "For a network game: four groups of eight start on the west, east, north and south edges; the last side "
            "standing wins.");
    // Its squad is its one group, and the mission is lost with its leader.
    Plan* lone = network("Lone", "airfield", "Lone Guard", 1, 4, "");
    lone->squadOnStarts = true;
    lone->forces = {{0, kGermanInfantry, 6, Kit::Rifle}, {2, kGermanInfantry, 1, Kit::Rifle},
                    {-1, kGermanOfficer, 6, Kit::Pistol}};
    lone->leaderToken = lone->openingBox = true;
    lone->briefing = Briefing("No network game: your squad is one group of four, starting in the west. Destroy every "
                              "German at the airfield.");
    return out;
}

std::vector<Plan> Plans() {
    std::vector<Plan> out;
    for (int k = 0; k < 18; ++k) {
        Plan p = CampaignPlan(k);
        p.path = std::string("Msn_G/") + kCampaign[k].file;
        out.push_back(p);
    }
    // The single scenarios: the campaign's fifteen places as missions of
    // their own.
    for (int k = 0; k < 15; ++k) {
        Plan p = CampaignPlan(k);
        p.path = std::string("Single_G/") + kCampaign[k].file;
        p.title = std::string("Scenario: ") + kCampaign[k].name;
        out.push_back(p);
    }
    for (const Plan& p : CustomPlans()) out.push_back(p);
    return out;
}

}  // namespace

// Every soldier of a mission ends it with 25 bonus points, whatever he did;
// a medal is earned by what he did. Each enemy he puts out of action brings
// 10 to 30 more (the fewer of his squad still standing, the more), and the
// first row of the awards table starts above the bonus alone: a soldier who
// put nobody out of action, alive or fallen, earns no points medal. One who
// put one enemy out of action with most of the squad around him (35 to 49)
// earns a Bronze Star at 40 per cent and a Silver Star now and then; more,
// or alone, earns more, and the Medal of Honor only the most.
bool MakeAdministration(std::vector<NamedFile>* out) {
    const std::string text =
        "# Administ.dat  (tools/mkdata)\n"
        "# Points for putting an enemy out of action, by soldiers of the shooter's squad\n"
        "# on the map: the first row with eight, the last alone.\n"
        "Mission Points:\n10, 0, 0\n12, 0, 0\n14, 0, 0\n16, 0, 0\n18, 0, 0\n20, 0, 0\n25, 0, 0\n30, 0, 0\nEND\n"
        "# The mission's points (25 for being there, and those above): chances in per cent\n"
        "# of the Bronze Star, the Silver Star, the Distinguished Service Cross, the Medal\n"
        "# of Honor. Below the first row no points medal is given.\n"
        "Awards:\n35-49: 40, 5, 0, 0\n50-79: 60, 20, 5, 0\n80-119: 80, 40, 15, 2\n120-9999: 90, 60, 30, 8\nEND\n"
        "Misconduct:\n5, 10, 15, 20, 25, 5, 10\n20, 25, 30, 35, 40, 15, 25\n50, 60, 70, 80, 90, 30, 60\nEND\n"
        "Promotion:\n40 60 80 100 120 150 200 250\nEND\n";
    out->push_back({"Data/Administ.dat", Bytes(text.begin(), text.end())});
    return true;
}

bool CampaignStageGrounds(std::vector<StageGround>* out) {
    Workshop workshop;
    if (!workshop.Ready()) return false;
    for (int k = 0; k < 15; ++k) {
        const Plan p = CampaignPlan(k);
        const Site& site = SiteNamed(p.site);
        Design d(site.width, site.length, p.seed);
        LaySite(d, site);
        if (!d.Ok()) return false;
        StageGround g;
        g.bounds = g_MapBounds;
        g.cells.assign(&g_MapCells[0][0][0], &g_MapCells[0][0][0] + size_t(3) * kMapHeight * kMapWidth);
        out->push_back(std::move(g));
    }
    return true;
}

namespace {

// A builder session as the program starts one, whatever ran before in this
// process: empty records, and what the engine keeps from map to map and a
// map stores (the view, the current cell, the edit tool and lockable count,
// the mine chances and the spare bytes).
void StartSession() {
    ResetSoldierRecordsForTests();
    ResetMissionRecordsForTests();
    ResetItemRecordsForTests();
    ResetPoolsForTests();
    ResetViewForTests();
    ResetMapCellsForTests();
    ResetEditForTests();
    ResetSwitchesForTests();
    ResetMineSettingsForTests();
    ResetMapBodyForTests();
    ResetCanisterVariantCounter();
}

}  // namespace

bool MakeMissions(std::vector<NamedFile>* out) {
    StartSession();
    Workshop workshop;
    if (!workshop.Ready()) return false;
    for (const Plan& p : Plans())
        if (!Make(p, out)) return false;
    return true;
}

bool MakeMission(const std::string& path, std::vector<NamedFile>* out) {
    StartSession();
    Workshop workshop;
    if (!workshop.Ready()) return false;
    for (const Plan& p : Plans())
        if (p.path == path) return Make(p, out);
    return false;
}

StageFacts CampaignStageFacts(int k) {
    const Plan p = CampaignPlan(k);
    return {p.title, kCampaign[k].name, p.month, p.year};
}

const std::vector<MapPicture>& CampaignMapPictures() {
    static const std::vector<MapPicture> kPictures = [] {
        std::vector<MapPicture> out;
        StartSession();
        Workshop workshop;
        if (!workshop.Ready()) return out;
        for (int k = 0; k < 15; ++k) {
            Plan p = CampaignPlan(k);
            p.path = std::string("Single_G/") + kCampaign[k].file;
            std::vector<NamedFile> files;
            if (!Make(p, &files)) return std::vector<MapPicture>{};
            out.push_back(DrawMapFromAbove(280, 180));
        }
        return out;
    }();
    return kPictures;
}

}  // namespace mkdata
