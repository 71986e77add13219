// CD audio over a "cdaudio" device, and the older stand-alone MIDI module.
// The device is the machine's CD-ROM drive when one opens; without a drive
// the open fails, and every command then reports 0, so the game never
// depends on it. Tests put a disc of their own behind the same operations.
#pragma once
#include <cstdint>

namespace plat {
struct CdToc;
}

// What a cdaudio device offers. Each operation returns non-zero on success.
enum CdStatusItem : int32_t { kCdMode = 0, kCdTrackCount = 1, kCdCurrentTrack = 2, kCdPosition = 3 };
enum CdTimeFormat : int32_t { kCdTmsf = 0, kCdMsf = 1 };
constexpr uint32_t kCdModePlaying = 1;
constexpr uint32_t kCdModePaused = 2;
struct CdDevice {
    uint16_t (*Open)() = nullptr;   // the device id, 0 = failed
    int32_t (*Close)(uint16_t id) = nullptr;
    int32_t (*Stop)(uint16_t id) = nullptr;
    int32_t (*Play)(uint16_t id, uint32_t from) = nullptr;   // from there to the end of the disc
    int32_t (*Seek)(uint16_t id, uint32_t to) = nullptr;
    int32_t (*Pause)(uint16_t id) = nullptr;
    int32_t (*OpenDoor)(uint16_t id) = nullptr;
    int32_t (*SetTimeFormat)(uint16_t id, int32_t format) = nullptr;
    int32_t (*Status)(uint16_t id, int32_t item, uint32_t* value) = nullptr;
};
// Tests: the device behind the commands (null: the machine's drive, or none
// when no drive opens); the id goes back to 0.
void CdSetDeviceForTests(const CdDevice* device);
void CdResetForTests();

// The machine's drive as a cdaudio device: its operations, and the drive
// closed (tests). Positions in the track/minute/second/frame form count from
// the track's start, those in the minute/second/frame form from the start of
// the disc's lead-in, two seconds before its first track, as a cdaudio
// device counts them.
const CdDevice& CdMachineDrive();
void CdMachineDriveResetForTests();
// A position of the time format as a frame from the start of the first
// track; false when it lies outside the disc's audio.
bool CdPositionToFrame(const plat::CdToc& toc, int32_t format, uint32_t position, uint32_t* frame);
// A place on the disc (track, frames from the disc's and the track's start)
// in the time format.
uint32_t CdFrameToPosition(int32_t format, uint32_t track, uint32_t absolute, uint32_t relative);

// MCI's "close all" as the MIDI device's kill sends it: the CD audio device
// and the stand-alone MIDI module's device are closed too. 1.
int32_t MciCloseAll();

// The commands (CdOpen and CdCommand are declared in sound/sound.h).
uint16_t CdDeviceId();
int32_t CdClose();
int32_t CdStop();
int32_t CdOpenDoor();
uint32_t CdPlayFrom(uint16_t track, uint16_t seconds, uint16_t wait);
int32_t CdTogglePause();
uint16_t CdNextTrack();
uint16_t CdPrevTrack();
uint16_t CdPlayTrack(uint16_t track);
// The position in minute/second/frame form (minutes in the low byte), 0 when
// it cannot be read.
uint32_t CdGetPosition();
uint32_t CdGetTrackPosition();
uint32_t CdGetTrackCount();
uint32_t CdGetCurrentTrack();
void ReportMciError(int32_t error);
int32_t CdInit();

// ---- The stand-alone MIDI module -----------------------------------------------
int32_t PlayMidiSound(const char* name, uint64_t window);
int32_t StopMidiSound();
int32_t PauseMidiSound();
int32_t ResumeMidiSound();
int32_t DisableMidiMapperWarning();
int16_t MidiDeviceId();
