// The results of the full-screen display back end and their texts: every
// failed call of the wrapper, its palette and its clipper ends in
// ShowDDError with a caption that names the operation and step.
#pragma once
#include <cstdint>
#include <new>

#include "core/log.h"
#include "platform/surface.h"

// Each value is defined once, by the display device (platform/surface.h):
// a code the device returns is its constant under the wrapper's name, and
// the codes only the texts know are made in the device's code range.
constexpr int32_t MakeDDResult(uint32_t n) { return plat::SurfaceCode(n); }

constexpr int32_t DD_OK = plat::kSurfOk;
constexpr int32_t DDERR_ALREADYINITIALIZED = MakeDDResult(5);
constexpr int32_t DDERR_BLTFASTCANTCLIP = MakeDDResult(574);
constexpr int32_t DDERR_CANNOTATTACHSURFACE = MakeDDResult(10);
constexpr int32_t DDERR_CANNOTDETACHSURFACE = MakeDDResult(20);
constexpr int32_t DDERR_CANTCREATEDC = MakeDDResult(585);
constexpr int32_t DDERR_CANTDUPLICATE = MakeDDResult(583);
constexpr int32_t DDERR_CLIPPERISUSINGHWND = plat::kSurfClipperUsingWindow;
constexpr int32_t DDERR_COLORKEYNOTSET = plat::kSurfColorKeyNotSet;
constexpr int32_t DDERR_CURRENTLYNOTAVAIL = MakeDDResult(40);
constexpr int32_t DDERR_DIRECTDRAWALREADYCREATED = MakeDDResult(562);
constexpr int32_t DDERR_EXCEPTION = MakeDDResult(55);
constexpr int32_t DDERR_EXCLUSIVEMODEALREADYSET = MakeDDResult(581);
constexpr int32_t DDERR_GENERIC = plat::kSurfGeneric;
constexpr int32_t DDERR_HEIGHTALIGN = MakeDDResult(90);
constexpr int32_t DDERR_HWNDALREADYSET = MakeDDResult(571);
constexpr int32_t DDERR_HWNDSUBCLASSED = MakeDDResult(570);
constexpr int32_t DDERR_IMPLICITLYCREATED = MakeDDResult(588);
constexpr int32_t DDERR_INCOMPATIBLEPRIMARY = MakeDDResult(95);
constexpr int32_t DDERR_INVALIDCAPS = plat::kSurfInvalidCaps;
constexpr int32_t DDERR_INVALIDCLIPLIST = MakeDDResult(110);
constexpr int32_t DDERR_INVALIDDIRECTDRAWGUID = MakeDDResult(561);
constexpr int32_t DDERR_INVALIDMODE = plat::kSurfInvalidMode;
constexpr int32_t DDERR_INVALIDOBJECT = plat::kSurfInvalidObject;
constexpr int32_t DDERR_INVALIDPARAMS = plat::kSurfInvalidParams;
constexpr int32_t DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
constexpr int32_t DDERR_INVALIDPOSITION = MakeDDResult(579);
constexpr int32_t DDERR_INVALIDRECT = plat::kSurfInvalidRect;
constexpr int32_t DDERR_LOCKEDSURFACES = MakeDDResult(160);
constexpr int32_t DDERR_NO3D = MakeDDResult(170);
constexpr int32_t DDERR_NOALPHAHW = MakeDDResult(180);
constexpr int32_t DDERR_NOCLIPLIST = plat::kSurfNoClipList;
constexpr int32_t DDERR_NOCLIPPERATTACHED = MakeDDResult(568);
constexpr int32_t DDERR_NOCOLORCONVHW = MakeDDResult(210);
constexpr int32_t DDERR_NOCOLORKEY = MakeDDResult(215);
constexpr int32_t DDERR_NOCOLORKEYHW = MakeDDResult(220);
constexpr int32_t DDERR_NOCOOPERATIVELEVELSET = plat::kSurfNoCooperativeLevel;
constexpr int32_t DDERR_NODC = MakeDDResult(586);
constexpr int32_t DDERR_NODIRECTDRAWHW = MakeDDResult(563);
constexpr int32_t DDERR_NOEMULATION = MakeDDResult(565);
constexpr int32_t DDERR_NOEXCLUSIVEMODE = plat::kSurfNoExclusiveMode;
constexpr int32_t DDERR_NOFLIPHW = MakeDDResult(230);
constexpr int32_t DDERR_NOGDI = MakeDDResult(240);
constexpr int32_t DDERR_NOHWND = plat::kSurfNoWindow;
constexpr int32_t DDERR_NOMIRRORHW = MakeDDResult(250);
constexpr int32_t DDERR_NOOVERLAYDEST = MakeDDResult(578);
constexpr int32_t DDERR_NOOVERLAYHW = MakeDDResult(260);
constexpr int32_t DDERR_NOPALETTEATTACHED = plat::kSurfNoPaletteAttached;
constexpr int32_t DDERR_NOPALETTEHW = MakeDDResult(573);
constexpr int32_t DDERR_NORASTEROPHW = MakeDDResult(280);
constexpr int32_t DDERR_NOROTATIONHW = MakeDDResult(290);
constexpr int32_t DDERR_NOSTRETCHHW = MakeDDResult(310);
constexpr int32_t DDERR_NOT4BITCOLOR = MakeDDResult(316);
constexpr int32_t DDERR_NOT4BITCOLORINDEX = MakeDDResult(317);
constexpr int32_t DDERR_NOT8BITCOLOR = MakeDDResult(320);
constexpr int32_t DDERR_NOTAOVERLAYSURFACE = MakeDDResult(580);
constexpr int32_t DDERR_NOTEXTUREHW = MakeDDResult(330);
constexpr int32_t DDERR_NOTFLIPPABLE = plat::kSurfNotFlippable;
constexpr int32_t DDERR_NOTFOUND = plat::kSurfNotFound;
constexpr int32_t DDERR_NOTLOCKED = plat::kSurfNotLocked;
constexpr int32_t DDERR_NOTPALETTIZED = MakeDDResult(589);
constexpr int32_t DDERR_NOVSYNCHW = MakeDDResult(335);
constexpr int32_t DDERR_NOZBUFFERHW = MakeDDResult(340);
constexpr int32_t DDERR_NOZOVERLAYHW = MakeDDResult(350);
constexpr int32_t DDERR_OUTOFCAPS = MakeDDResult(360);
constexpr int32_t DDERR_OUTOFMEMORY = plat::kSurfOutOfMemory;
constexpr int32_t DDERR_OUTOFVIDEOMEMORY = MakeDDResult(380);
constexpr int32_t DDERR_OVERLAYCANTCLIP = MakeDDResult(382);
constexpr int32_t DDERR_OVERLAYCOLORKEYONLYONEACTIVE = MakeDDResult(384);
constexpr int32_t DDERR_OVERLAYNOTVISIBLE = MakeDDResult(577);
constexpr int32_t DDERR_PALETTEBUSY = MakeDDResult(387);
constexpr int32_t DDERR_PRIMARYSURFACEALREADYEXISTS = plat::kSurfPrimaryExists;
constexpr int32_t DDERR_REGIONTOOSMALL = plat::kSurfRegionTooSmall;
constexpr int32_t DDERR_SURFACEALREADYATTACHED = MakeDDResult(410);
constexpr int32_t DDERR_SURFACEALREADYDEPENDENT = MakeDDResult(420);
constexpr int32_t DDERR_SURFACEBUSY = plat::kSurfBusy;
constexpr int32_t DDERR_SURFACEISOBSCURED = MakeDDResult(440);
constexpr int32_t DDERR_SURFACELOST = plat::kSurfLost;
constexpr int32_t DDERR_SURFACENOTATTACHED = MakeDDResult(460);
constexpr int32_t DDERR_TOOBIGHEIGHT = plat::kSurfTooBigHeight;
constexpr int32_t DDERR_TOOBIGSIZE = MakeDDResult(480);
constexpr int32_t DDERR_TOOBIGWIDTH = plat::kSurfTooBigWidth;
constexpr int32_t DDERR_UNSUPPORTED = plat::kSurfUnsupported;
constexpr int32_t DDERR_UNSUPPORTEDFORMAT = MakeDDResult(510);
constexpr int32_t DDERR_UNSUPPORTEDMASK = MakeDDResult(520);
constexpr int32_t DDERR_VERTICALBLANKINPROGRESS = MakeDDResult(537);
constexpr int32_t DDERR_WASSTILLDRAWING = plat::kSurfStillDrawing;
constexpr int32_t DDERR_WRONGMODE = MakeDDResult(587);
constexpr int32_t DDERR_XALIGN = MakeDDResult(560);

// Shows the text of the result in an OK box with the caption (in the
// scenario builder the text goes to LogErr instead). Returns when answered.
void ShowDDError(const char* caption, int32_t result);
// Copies the result's text into the buffer (512 bytes or more).
void DDErrorToText(int32_t result, char* buffer);
const char* DDErrorText(int32_t result);

// A missing record, interface or pointer: "DD Error" through LogErr.
void DDReportMissing(const char* file, int32_t line);
#define DD_ERROR() DDReportMissing(__FILE__, __LINE__)

// The back end's records live in tracked fixed memory.
template <typename T>
T* DDAllocRecord() {
    void* memory = CORE_ALLOC_PTR(GMEM_FIXED, int32_t(sizeof(T)));
    return memory ? new (memory) T() : nullptr;
}

template <typename T>
void DDFreeRecord(T* record) {
    if (!record) return;
    record->~T();
    CORE_FREE_PTR(record);
}
