// "Data/Target.txt": the hit areas by stance and aim zone. Every roll from 1
// to 100 maps to an area in every zone table, and every area 0 to 6 occurs.
#include "mkdata/mkdata.h"

namespace mkdata {

std::string TargetAreasFile() {
    return "; Target.txt - hit areas per stance and aim zone (roll 1-100)\n"
           "STANCE Stand\n"
           "1-45:0\n46-100:1\nEND\n"
           "1-40:1\n41-60:2\n61-80:3\n81-100:6\nEND\n"
           "1-50:4\n51-100:5\nEND\n"
           "1-50:4\n51-100:5\nEND\n"
           "STANCE Kneeling\n"
           "1-35:0\n36-70:1\n71-90:2\n91-100:6\nEND\n"
           "1-35:3\n36-70:4\n71-100:5\nEND\n"
           "STANCE Prone\n"
           "1-30:0\n31-55:1\n56-70:2\n71-85:3\n86-92:4\n93-97:5\n98-100:6\nEND\n"
           "EndOfFile\n";
}

bool MakeHitAreas(std::vector<NamedFile>* out) {
    const std::string text = TargetAreasFile();
    out->push_back({"Data/Target.txt", Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace mkdata
