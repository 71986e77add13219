// The dialog layer: modal dialogs built with Dear ImGui, drawn by our own
// renderer over the presented 8-bit picture, the file dialogs, and screen
// shots of what the window shows.
//
// A modal dialog is a nested loop: each pass runs one pass of the program's
// pump (its ticks, timers and at most one message), then one frame of the
// dialog. While a dialog is open its input (keys, typed characters, the
// mouse, the window's close button) goes to the dialog instead of the window
// procedure, and accelerators are off; every other message is dispatched as
// usual, so timers, palette cycling and network waits keep running.
//
// Where a dialog's answer comes from, first match wins:
//   1. the dialog script that tests set (main thread only);
//   2. the dialog itself, drawn on the window, when a window system is there
//      (or when a test drives it through posted input messages);
//   3. otherwise the dialog's default answer (cancel), noted on standard error.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// ---- Modal dialogs --------------------------------------------------------
constexpr int kDialogOpen = -1;
// Runs frame() once per pass until it returns something other than
// kDialogOpen, and returns that. A request to close the window ends the
// dialog with closeResult. The frame builds its window with ImGui (it
// includes <imgui.h> itself). Refused (closeResult at once) off the main
// thread or while another dialog is open.
int RunModalDialog(const std::function<int()>& frame, void (*pump)(), int closeResult);
bool DialogOpen();

struct DialogAnswer {
    bool ok = false;        // false: the user cancelled
    std::string text;       // what the user chose or typed
};
// Answers in order; each dialog takes what it needs.
void SetDialogScript(const std::vector<DialogAnswer>& answers);
bool TakeDialogAnswer(DialogAnswer* out);   // false when the script is empty (or off the main thread)
// Whether dialogs run as real dialogs (way 2 above).
bool DialogsInteractive();
// Tests: run dialogs for real without a window system, fed by posted input.
void SetDialogsInteractiveForTests(bool on);
// Tests, a stand-in user: called after every frame with its number (0 first).
void SetDialogFrameHook(std::function<void(int frame)> hook);
// Dialogs name their controls right after building them; tests find the
// centre of a named control of the last frame, in window coordinates.
void DialogMarkItem(const std::string& name);
bool DialogItemCentre(const std::string& name, int* x, int* y);

// ---- File dialogs ---------------------------------------------------------
struct FileFilterItem {
    std::string description;   // "All Files (*.*)"
    std::string patterns;      // "*.*", or several joined by ";"; empty means all files
};
struct FileDialogDesc {
    bool save = false;                      // save: the folder must exist, a file may not; asks before overwriting
    std::string title;
    std::vector<FileFilterItem> filters;    // none: all files
    std::string folder;                     // where it starts; empty: the folder of fileName, else the current one
    std::string fileName;                   // the name it shows first
};
// True and the full path of the chosen file; false when cancelled.
bool FileDialog(const FileDialogDesc& desc, void (*pump)(), std::string* chosen);

// Case-insensitive wildcard match ("*" any run, "?" one character) against
// any of the ";"-separated patterns; "*.*" and an empty pattern match every name.
bool MatchFilePattern(const std::string& patterns, const std::string& name);
struct FolderEntry {
    std::string name;
    bool folder = false;
};
// The visible entries of a folder (no "." names): folders first, then files,
// each sorted case-insensitively. False when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>* out);

// What a typed name means in a folder: a file to take, a folder to enter, or
// why neither.
enum class FileChoice { Accept, EnterFolder, ConfirmOverwrite, NoName, NoFolder, NoFile };
FileChoice CheckFileChoice(bool save, const std::string& folder, const std::string& typed, std::string* fullPath);

// ---- Screen shots ---------------------------------------------------------
// What the window shows (picture and dialog) as RGB rows; without a renderer
// the presented picture through the palette.
bool CaptureWindow(std::vector<uint8_t>* rgb, int* width, int* height);
// An 8-bit RGB PNG, written whole or not at all. On failure why (when given)
// names the file and the reason.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
              std::string* why = nullptr);

void ResetDialogsForTests();

}  // namespace plat
