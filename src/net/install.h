// The network's answer to the message dialog's table: the packets of a
// network game applied and acknowledged on each pass of the dialog. The game
// installs it so.
#pragma once

struct GameDialogHookTable;

void InstallNetInto(GameDialogHookTable& dialog);
