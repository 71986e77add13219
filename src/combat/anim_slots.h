// The 70 animation slots over the one animation engine (slot n is soldier
// n for 0..39, effects from 40 on; a slot's number is also its object's ID)
// and the queue that plays several slots together in draw order.
#pragma once
#include <cstdint>
#include "rules/tactical_screen.h"     // the tactical view
#include "map/upward.h"           // g_ViewRefreshRequest
#include "records/options_block.h"   // g_AnimPacing
#include "rules/event_sounds.h"    // footsteps and item sounds
#include "rules/mission_start.h"   // MissionTurnCount

struct Sprite;

constexpr int32_t kAnimSlots = 70;
constexpr int32_t kFirstEffectSlot = 40;
constexpr int32_t kAnimQueueEntries = 100;

struct AnimSlot {
    int32_t animId = -1;
    int16_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;   // cells covered
    int16_t drawn = 0;
    double vOffset = 0, vSpeed = 0;   // pixels: a thrown or falling sprite
    int32_t drawKey = 0;
    int32_t rectX = 0, rectY = 0;     // frame last drawn, full-size map pixels
    int16_t rectW = 0, rectH = 0;
    int16_t inStep = 0;
    int32_t visible = 0;
    // The engine shows the idle pose while the soldier's record keeps the
    // keys of the last animation ordered (the end of a move): the next
    // animation with those keys sets its entry again instead of restarting.
    int16_t restPose = 0;
};

extern AnimSlot AnimSlotTable[kAnimSlots];
// Slot numbers ended by -1.
extern int32_t AnimQueue[kAnimQueueEntries];

// The box for a missing animation frame or entry.
void ReportMissingAnimFrame();
// A box of text n captioned with text m (the fallbacks when the table has
// neither).
void ShowAnimTextBox(int16_t text, int16_t caption, const char* fallbackText, const char* fallbackCaption);
// Null for a number outside 0..69.
AnimSlot* AnimSlotAt(int32_t slot);

void CreateCharAnims();
// Sets a soldier's animation entry; the same keys and facing again restart
// it (walking keys loop twice as often, crawling four times).
void SetCharAnim(int16_t slot, int16_t action, int16_t weapon, int16_t direction, int16_t mode, int16_t loops);
void KillCharAnim(int16_t slot);
// The direction key of a facing: ((facing - 4) AND 7) + 1.
int16_t AnimDirectionKey(int16_t facing);

// Queues a one-shot animation on a slot at a screen position over a cell
// range; nothing for a slot outside 0..69.
void AnimQueueAdd(int16_t slot, int16_t group, int16_t action, int16_t weapon, int16_t direction, int16_t mode,
                  int16_t loops, int32_t x, int32_t y, int16_t x1, int16_t y1, int16_t z1, int16_t x2, int16_t y2,
                  int16_t z2);
// Queues a soldier's animation as set over his previous and current cell;
// the queue index or -1.
int32_t AnimQueueAddSoldier(int16_t slot, int16_t atPrevious);
// Entries before the -1 (at most 70 are looked at).
int32_t AnimQueueLength();
// Orders the queue by the slots' draw keys, equal keys keeping their order.
void SortAnimQueue();
int32_t CellDrawKey(int16_t x, int16_t y, int16_t level);
int32_t CompareSlotDrawKey(int32_t a, int32_t b);

// The current frame of soldier n's slot, null when there is none (the map's
// per-cell character drawing shows it).
const Sprite* GetSoldierSlotFrame(int16_t n);
// Stores the rectangle of the slot's current frame (full-size pixels).
void UpdateAnimSlotRect(int16_t slot);

// Refresh the view under the slot's last frame when it lies in the view;
// the soldier form first clears his cell's occupied bit, the other raises
// the view-refresh request.
void RedrawAnimSlotArea(int16_t slot, int16_t blit);
void RedrawCharAnimArea(int16_t slot, int16_t blit);
// The cell range of an effect kind 52..71 around a cell and the cell's
// full-size screen position: 1, or 0 for another kind (outputs untouched).
int16_t GetEffectCellBox(int16_t kind, int16_t x, int16_t y, int16_t z, int16_t* x1, int16_t* y1, int16_t* z1,
                         int16_t* x2, int16_t* y2, int16_t* z2, int32_t* sx, int32_t* sy);
// The view's scroll per frame while following a soldier.
void GetFollowScrollStep(int16_t slot, int32_t* dx, int32_t* dy);
// 1 when a present soldier of the viewing side sees the cell.
int16_t IsCellSeenByViewingSide(int16_t x, int16_t y, int16_t z);

// A slot's current frame and where it lands: full-size map pixels (with a
// vertical offset added) and view pixels, its size at the zoom.
struct SlotFramePlace {
    Sprite* sprite = nullptr;
    int32_t x = 0, y = 0;
    int16_t vx = 0, vy = 0;
    int16_t w = 0, h = 0;
};
// False when the slot has no current frame.
bool ReadSlotFramePlace(int32_t slot, double offset, SlotFramePlace* out);
bool SlotFrameInView(const SlotFramePlace& f);
// The scale index the frames are drawn and taken off at: the view's zoom
// divisor less one (0 full size, 1 half), as the map draws its soldiers.
int32_t FrameScaleIndex();

// ---- Playing the queue -------------------------------------------------------------
// One step of every queued slot: 2 not yet time, 1 something still plays,
// 0 all idle. A slot whose frame is missing is reported once and leaves the
// queue as finished.
int16_t StepAnimQueue();
// Plays the queue: one real step (waiting for its time), or until every
// entry is idle (capped, then forced idle). An empty queue leaves the clip.
void RunAnimQueue(int16_t single);
void SetViewShake(int16_t on);
void RememberViewLevel();
int16_t RememberedViewLevel();
// Scrolls the view by a = RandomRangeShown(2 dx), b = RandomRangeShown(2 dy), a value
// above dx (dy) becoming dx - a (dy - b).
void ShakeView(int16_t dx, int16_t dy);
void RedrawWallsAlong(int16_t x1, int16_t y1, int16_t z1, int16_t x2, int16_t y2, int16_t z2, int16_t unused);

// The view follows a moving soldier (the options' toggle 6).
bool FollowMoves();

// ---- The synchronous players -------------------------------------------------------
// Plays the soldier's current animation to its end (hidden: run through
// without drawing); 1 when a mouse button was pressed during it.
int16_t AnimateCharacter(int16_t slot, int16_t follow);
// Shows the soldier's current frame once without advancing (seen by the
// viewing side), or runs him to his final pose unseen.
void ShowCharAnimEnd(int16_t slot);
// Explosions on the 3 x 3 cells around a cell, joining whatever is queued.
void AnimateBlastCells(int16_t x, int16_t y, int16_t z);
// Redraws the cells next to sloped ends; 1 when either end is sloped.
int16_t RedrawCornerCells(int16_t x1, int16_t y1, int16_t z1, int16_t x2, int16_t y2, int16_t z2);
int16_t IsCellNearViewCentre(int16_t x, int16_t y, int16_t z);
void ResetAnimPlayersForTests();
// A hit from a direction: he flinches, or goes down (busy, badly hurt or
// prone) and ends prone; then one queue step.
void AnimateHitReaction(int16_t slot, int16_t direction, int16_t loops);
void AnimateFall(int16_t slot);
// The idle animation of a standing soldier for his weapon class.
void AnimateIdle(int16_t slot);
// Puts the soldier's idle pose for his posture and weapon on its last-but-one
// frame (a standing soldier hurt 80 or more drops prone first).
void ModifyCharAnim(int16_t slot);
// The end of a one-shot action (a door, a cut, a treatment, a throw, a
// blow): the map draws a soldier with his animation's current frame, so he
// would keep the action's last frame until his next animation. His idle pose
// is put back, and when the viewing side sees him the screen under the last
// frame, which can reach beyond that pose, is drawn again from the map.
void ReturnToRestPose(int16_t slot);
// The end of a move: the picture of ReturnToRestPose, but the soldier's
// record keeps his animation keys, which saved games and network peers
// hold; a man whose wounds would drop him when posed keeps his frame, as
// posing him is no place to decide that.
void ShowRestPose(int16_t slot);
// Queues him already lying in the fallen pose, nothing played.
void ShowFallenPose(int16_t slot);

// ---- Vehicles ------------------------------------------------------------------------
// The vehicle animation's weapon key by the vehicle's class (0..3: 8, 6, 7,
// 9) and the turret flash's effect kind (68, 66, 67, 69); -1 for a vehicle
// slot not in use.
int16_t VehicleAnimKey(int16_t vehicle);
int16_t TurretAnimKey(int16_t vehicle);
// Plays one 45-degree step of a vehicle's turn to `direction` on the slot of
// its first crew member (reverse 0: the anticlockwise keys). A vehicle
// without a crew member or a cell plays nothing.
void AnimateVehicle(int16_t vehicle, int16_t direction, int16_t reverse);
// Draws the slot's current frame once over its cell range without the
// engine advancing, presents it and takes it off the drawing surface again;
// 1 when drawn, 0 for a missing frame or one outside the view.
int16_t StepSlotFrame(int16_t slot);

// ---- The fixed key sequences of the weapon actions ----------------------------------
enum AnimSequence : int16_t { kSeqUnholster = 0, kSeqAim = 1, kSeqFire = 2, kSeqIdle = 3 };
struct AnimKeys {
    int16_t action = 0, weapon = 0, mode = 0;
};
constexpr int32_t kMaxSequenceKeys = 3;
// The entries a sequence plays for the soldier now (his weapon class,
// posture and, for class 2, the parity of x + y + slot + the turn count),
// and the ticks waited before the first: the number of entries (0: none).
int16_t GetAnimSequenceKeys(int16_t sequence, int16_t slot, AnimKeys out[kMaxSequenceKeys], int16_t* waitTicks);
// Play those entries one after the other (each with his facing, loops 1).
void AnimateUnholster(int16_t slot);
void AnimateAim(int16_t slot);
void AnimateFire(int16_t slot);
// Only a standing soldier fidgets.
void AnimateIdle(int16_t slot);


void ResetAnimSlotsForTests();
void ResetAnimQueueForTests();
