// What shared code asks of the game around the screens that open over the
// tactical view (the item exchange, the information dialog, the message
// dialog) and for the exchange changes a peer reports. Start-up fills them
// (RunGame); tests fill them the same way.
#pragma once

// The exchange screen: the control panel's state as it opens, the view and
// the panel back when it closes, and the whole view redrawn after the order.
void FillExchangeViewHooks();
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
