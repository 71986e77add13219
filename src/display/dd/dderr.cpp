/*
 * Turns the result codes of the display device into readable text and brings them before the user.
 * A failed call hands its code to ShowDDError, which has the text looked up in one constant table
 * and copied to a local buffer, then sends it either to the log or to a message box. Records and
 * pointers that turn out to be missing have no result code, so they take a separate path through
 * DDReportMissing straight to the log. The table is constant and the buffers are local, so no
 * state is kept here between calls.
 */
#include "display/dd/dderr.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "platform/platform.h"

namespace {

// One row of the table: a result code and the words shown for it. The text is a string literal, so
// it lives as long as the program and is never freed.
struct ErrorText {
    int32_t code;
    const char* text;
};

// The rows follow the names of the constants, not their values: the code made from 574 stands
// before the one made from 10. A search therefore has to walk the rows and cannot halve the table.
// A constant added to dderr.h without a row here is shown as an unknown error. Each code should
// have a single row, since the first match wins. Texts need not be unique: the two out-of-memory
// codes share one, so a text cannot be turned back into its code. Keep a text below 512
// characters, or DDErrorToText cuts it.
const ErrorText kErrorTexts[] = {
    {DD_OK, "Direct Draw OK!"},
    {DDERR_ALREADYINITIALIZED, "DirDraw Object Already Initialized!"},
    {DDERR_BLTFASTCANTCLIP, "BlitFast Not Valid For Clipper Objects!"},
    {DDERR_CANNOTATTACHSURFACE, "Unable to attach surface!"},
    {DDERR_CANNOTDETACHSURFACE, "Unable to detatch surface!"},
    {DDERR_CANTCREATEDC, "Windows out of DCs!"},
    {DDERR_CANTDUPLICATE, "Unable to duplicate implicitly created surfaces!"},
    {DDERR_CLIPPERISUSINGHWND, "Clipper is busy using HWND"},
    {DDERR_COLORKEYNOTSET, "No source color key specified for this operation!"},
    {DDERR_CURRENTLYNOTAVAIL, "That service is not available yet!"},
    {DDERR_DIRECTDRAWALREADYCREATED, "DirDraw object already was created!"},
    {DDERR_EXCEPTION, "An exception has occured!"},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Cooperative level already set to exclusive!"},
    {DDERR_GENERIC, "Generic Failure!!!!!"},
    {DDERR_HEIGHTALIGN, "Height of rectangle is note properly aligned!"},
    {DDERR_HWNDALREADYSET, "Cooperative level for HWND already set!"},
    {DDERR_HWNDSUBCLASSED, "HWND used by DirDraw Cooperative\nLevel has been subclassed!"},
    {DDERR_IMPLICITLYCREATED, "Surface cannot be restored - it's implicit!"},
    {DDERR_INCOMPATIBLEPRIMARY, "Unable to match primary create\nrequest with current primary!"},
    {DDERR_INVALIDCAPS, "Invalid Cap Bits!"},
    {DDERR_INVALIDCLIPLIST, "DirDraw doesn't support the provided ClipList!"},
    {DDERR_INVALIDDIRECTDRAWGUID, "Invalid DirDraw driver identifier (GUID)!"},
    {DDERR_INVALIDMODE, "DirDraw does NOT support the requested mode!"},
    {DDERR_INVALIDOBJECT, "Invalid DirDraw object!"},
    {DDERR_INVALIDPARAMS, "Invalid parameters!"},
    {DDERR_INVALIDPIXELFORMAT, "Invalid pixel format!"},
    {DDERR_INVALIDPOSITION, "Overlay position no longer legal for destination!"},
    {DDERR_INVALIDRECT, "Invalid rectangle!"},
    {DDERR_LOCKEDSURFACES, "Failure due to locked surfaces!"},
    {DDERR_NO3D, "No 3D is present!"},
    {DDERR_NOALPHAHW, "No alpha acceleration hardware present!"},
    {DDERR_NOCLIPLIST, "No cliplist available!"},
    {DDERR_NOCLIPPERATTACHED, "No clipper object is attached to surface!"},
    {DDERR_NOCOLORCONVHW, "No color conversion hardware is present!"},
    {DDERR_NOCOLORKEY, "Surface currently does not have a color key!"},
    {DDERR_NOCOLORKEYHW, "No hardware support of destination color keys!"},
    {DDERR_NOCOOPERATIVELEVELSET, "DirDraw Object Cooperative Level NOT Set!"},
    {DDERR_NODC, "No Device Context ever created for this surface!"},
    {DDERR_NODIRECTDRAWHW, "FATAL ERROR!\nNo Direct Draw Hardware Present!"},
    {DDERR_NOEMULATION, "Software emulation not available!"},
    {DDERR_NOEXCLUSIVEMODE, "Operation requires exclusive mode\nNot currently set to it!"},
    {DDERR_NOFLIPHW, "Flipping is not supported!\nBUY A GOOD GRAPHICS BOARD!"},
    {DDERR_NOGDI, "No GDI present!"},
    {DDERR_NOHWND, "Clipper notification requires an HWND\nor no HWND has previously been set as\nthe CooperativeLevel HWND"},
    {DDERR_NOMIRRORHW, "Operation could not be carried out\nbecause there is no hardware present\nor available."},
    {DDERR_NOOVERLAYDEST, "Returned when GetOverlayPosition is\ncalled on an overlay that UpdateOverlay\nhas never been called on to\nestablish a destination."},
    {DDERR_NOOVERLAYHW, "Operation could not be carried out because there is no overlay hardware present or available."},
    {DDERR_NOPALETTEATTACHED, "No palette object attached to this surface."},
    {DDERR_NOPALETTEHW, "No hardware support for 16 or 256 color palettes."},
    {DDERR_NORASTEROPHW, "Operation could not be carried out because there is no appropriate raster op hardware present or available."},
    {DDERR_NOROTATIONHW, "Operation could not be carried out because there is no rotation hardware present or available."},
    {DDERR_NOSTRETCHHW, "Operation could not be carried out because there is no hardware support for stretching."},
    {DDERR_NOT4BITCOLOR, "DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit color palette."},
    {DDERR_NOT4BITCOLORINDEX, "DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 bit color index palette."},
    {DDERR_NOT8BITCOLOR, "DirectDrawSurface is not in 8 bit color mode and the requested operation requires 8 bit color."},
    {DDERR_NOTAOVERLAYSURFACE, "Returned when an overlay member is called for a non-overlay surface."},
    {DDERR_NOTEXTUREHW, "Operation could not be carried out because there is no texture mapping hardware present or available."},
    {DDERR_NOTFLIPPABLE, "An attempt has been made to flip a surface that is not flippable."},
    {DDERR_NOTFOUND, "Requested item was not found."},
    {DDERR_NOTLOCKED, "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted."},
    {DDERR_NOTPALETTIZED, "The surface being used is not a palette-based surface."},
    {DDERR_NOVSYNCHW, "Operation could not be carried out because there is no hardware support for vertical blank synchronized operations."},
    {DDERR_NOZBUFFERHW, "Operation could not be carried out because there is no hardware support for zbuffer blitting."},
    {DDERR_NOZOVERLAYHW, "Overlay surfaces could not be z layered based on their BltOrder because the hardware does not support z layering of overlays."},
    {DDERR_OUTOFCAPS, "The hardware needed for the requested operation has already been allocated."},
    {DDERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {DDERR_OVERLAYCANTCLIP, "The hardware does not support clipped overlays."},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Can only have ony color key active at one time for overlays."},
    {DDERR_OVERLAYNOTVISIBLE, "Returned when GetOverlayPosition is called on a hidden overlay."},
    {DDERR_PALETTEBUSY, "Access to this palette is being refused because the palette is already locked by another thread."},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "This process already has created a primary surface."},
    {DDERR_REGIONTOOSMALL, "Region passed to Clipper::GetClipList is too small."},
    {DDERR_SURFACEALREADYATTACHED, "This surface is already attached to the surface it is being attached to."},
    {DDERR_SURFACEALREADYDEPENDENT, "This surface is already a dependency of the surface it is being made a dependency of."},
    {DDERR_SURFACEBUSY, "Access to this surface is being refused because the surface is already locked by another thread."},
    {DDERR_SURFACEISOBSCURED, "Access to surface refused because the surface is obscured."},
    {DDERR_SURFACELOST, "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it."},
    {DDERR_SURFACENOTATTACHED, "The requested surface is not attached."},
    {DDERR_TOOBIGHEIGHT, "Height requested by DirectDraw is too large."},
    {DDERR_TOOBIGSIZE, "Size requested by DirectDraw is too large --\tthe individual height and width are OK."},
    {DDERR_TOOBIGWIDTH, "Width requested by DirectDraw is too large."},
    {DDERR_UNSUPPORTED, "Action not supported."},
    {DDERR_UNSUPPORTEDFORMAT, "FOURCC format requested is unsupported by DirectDraw."},
    {DDERR_UNSUPPORTEDMASK, "Bitmask in the pixel format requested is unsupported by DirectDraw."},
    {DDERR_VERTICALBLANKINPROGRESS, "Vertical blank is in progress."},
    {DDERR_WASSTILLDRAWING, "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is incomplete."},
    {DDERR_WRONGMODE, "This surface can not be restored because it was created in a different mode."},
    {DDERR_XALIGN, "Rectangle provided was not horizontally aligned on required boundary."},
};

}  // namespace

// Walks the table from the top and returns the text of the first row with this code. The pointer
// leads to constant storage, so the caller may keep it but must not free or change it. DD_OK has a
// row as well and gives a text like any other code.
const char* DDErrorText(int32_t result) {
    for (const ErrorText& e : kErrorTexts)
        if (e.code == result) return e.text;
    // A code without a row still gets a text, so the result is never null and callers can format
    // it without a check.
    return "Unknown Error!";
}

// A null buffer is ignored. The size of the buffer is not passed in, so the caller must guarantee
// the 512 bytes that the copy is allowed to fill.
void DDErrorToText(int32_t result, char* buffer) {
    if (!buffer) return;
    // The limit counts the terminating zero: at most 511 characters are copied and the buffer is
    // always terminated. The text goes in as an argument of %s, so a percent sign in a table row
    // would be copied and not taken as a format.
    std::snprintf(buffer, 512, "%s", DDErrorText(result));
}

// The result is not tested here: callers compare it with DD_OK first, and a DD_OK passed in would
// be reported as "Direct Draw OK!". Nothing is returned, so the caller keeps the code and decides
// itself whether to go on.
void ShowDDError(const char* caption, int32_t result) {
    char title[256];
    // Must stay at 512 bytes or more, because DDErrorToText assumes that size.
    char text[512];
    // A null caption becomes an empty title, and one longer than 255 characters is cut to fit.
    std::snprintf(title, sizeof(title), "%s", caption ? caption : "");
    DDErrorToText(result, text);
    // The builder's log writes files: its reports go there, in a LogErr box.
    if (LogFileWriting()) {
        // Only the text is passed on, without the caption. The file and line are those of this
        // call, so every result logged here carries the same position, whichever operation failed.
        LogErr(text, __FILE__, __LINE__);
        return;
    }
    plat::MessageBox(text, title, plat::MB_OK);
}

// Reached through DD_ERROR, which fills in the file and line where the macro stands. When a helper
// such as Missing in ddclip.cpp uses the macro, the report shows the helper's position and not
// that of the function that called it.
void DDReportMissing(const char* file, int32_t line) { LogErr("DD Error", file, line); }
