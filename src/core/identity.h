// Which program runs: the game or the scenario builder. Start-up sets it
// once, from the program's own description (SetProgramInfo); everything that
// differs between the two asks it here: the reports of a bad display
// setting, the menus' profile, the cursor and the sprite fonts, the chance
// draws, the cell markers, the item rules and a soldier slot's reset.
#pragma once

void CoreSetBuilder(bool builder);
bool CoreIsBuilder();
