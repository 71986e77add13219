/*
 * Connects the core to the display layer by writing function pointers into the core's hook table,
 * through which the core can then call them. The two installers write different entries, so
 * neither depends on the other having run.
 */
#include "display/install.h"

#include "core/hooks.h"
#include "display/cycle.h"
#include "display/dd/coredd.h"
#include "display/fatal.h"
#include "display/hotzone_dialogs.h"
#include "display/movie.h"
#include "display/msgbox.h"
#include "display/ports.h"

void InstallDisplayInto(CoreHookTable& core) {
    core.CyclePaletteTick = CyclePaletteTick;
    core.PaintWindow = PaintScreenToDisplay;
    core.DrawHotspot = DrawHotspot;
    core.HotZoneScreenRefresh = HotZoneScreenRefresh;
    core.DisplayModeSwitched = [](int16_t width, int16_t height) {
        // A mode switch starts from a cleared screen port.
        PortClear(&ScreenPort, 0);
        SetScreenPortSize(width, height);
    };
    core.FullScreenSetMode = CoreDD_SetDisplayMode;
    core.MessageBoxTyped = MessageBoxTyped;
    core.SetErrorFileName = SetErrorFileName;
}

void InstallMoviePlayerInto(CoreHookTable& core) {
    // The lambda drops MovieTick's int32_t result.
    core.MovieTick = [] { MovieTick(); };
    core.MovieIdleMs = MovieIdleMs;
    core.MovieRealizePalette = MovieRealizePalette;
}
