// What shared code asks of the game around the screens that open over the
// tactical view (the information dialog, the message dialog) and for the exchange changes a peer reports. Start-up fills them
// (RunGame); tests fill them the same way.
#pragma once

// A screen drawn over the whole display is gone: the map view is drawn
// again and, when the panel was up, its menus are loaded and it is shown.
void RedrawViewAndPanel(bool panel);
// The information tokens open the information dialog; after it, and after a
// message dialog over the tactical view, the view is drawn again and the
// control panel comes back when it was up.
void FillTacticalDialogHooks();
// Remote event 7: an item a peer's exchange laid on a cell, laid here too.
void FillRemoteEventHooks();
// The soldiers' bodies in the blocking cells the grids refresh, the grids'
// cell refreshes and rebuilds, the sight matrix and the computer opponent's
// events and member lists: what the rules and the map engine play a turn with.
void FillTurnRulesHooks();
