// The tactical screen as the screens that open over it leave it.
#pragma once

// A screen drawn over the whole display is gone: the map view is drawn
// again and, when the panel was up, its menus are loaded and it is shown.
void RedrawViewAndPanel(bool panel);
