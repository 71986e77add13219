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
//      (in a test: only when a stand-in user drives it, see
//      SetAfterEachDialogFrame, through posted input messages);
//   3. otherwise nobody: in the program the dialog's default answer (cancel),
//      noted on standard error; in a test an error (SetUnscriptedDialogHandler).
//
// Modeless windows stay open beside the program's picture (the map's cell
// inspector, the builder's palettes, menu bar and status line). The layer
// builds a frame of them whenever the window is presented, after they opened
// and after they took input, and draws them over the picture. The input that
// falls on them is theirs: the mouse over one of them (and a button that
// went down there, until it comes up), and the keys while one of their text
// fields has the keyboard (accelerators are off meanwhile). Everything else
// reaches the program's window procedure. Under a modal dialog they are
// drawn but do not answer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ImFont;

namespace plat {

// ---- Modal dialogs --------------------------------------------------------
constexpr int kDialogOpen = -1;
// Runs frame() once per pass until it returns something other than
// kDialogOpen, and returns that. A request to close the window ends the
// dialog with closeResult. The frame builds its window with ImGui (it
// includes <imgui.h> itself). Refused (closeResult at once) off the main
// thread, while another dialog is open or from a modeless window's frame.
int RunModalDialog(const std::function<int()>& frame, void (*pump)(), int closeResult);
bool DialogOpen();

// ---- Modeless windows -----------------------------------------------------
// Builds the window's ImGui window(s) for one frame (it calls ImGui::Begin
// and ImGui::End itself and may name controls with DialogMarkItem). It runs
// inside the layer's frame, so it opens no modal dialog (refused): what a
// click asks of the program goes to it as a posted message (WM_COMMAND).
using ModelessFrame = void (*)(void* userData);
// Opens the modeless window with this id, or gives an open one a new frame
// function. False off the main thread or without a frame function.
bool OpenModelessWindow(int id, ModelessFrame frame, void* userData);
void CloseModelessWindow(int id);   // may be called from its own frame
bool IsModelessOpen(int id);
// What a modeless window shows changed without input or a new picture: it
// is drawn again at the next flush.
void RefreshModelessWindows();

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
// A dialog with no script answer asks whether it can run for real: true
// when a user can answer it (way 2). Otherwise it notes that nobody can
// (NoteUnscriptedDialog) and the dialog takes its default answer.
bool DialogCanAsk(const std::string& title);
void NoteUnscriptedDialog(const std::string& title);
// Tests: with a handler, a dialog nobody answers is reported to it (a test
// failure) instead of standard error, and only a stand-in user runs a dialog
// for real; a modal loop with no stand-in user that has not ended after 2000
// frames is reported and closed. nullptr: the program's way.
void SetUnscriptedDialogHandler(void (*handler)(const std::string& title));
// Tests, a stand-in user: called after every frame with its number (0 first).
void SetAfterEachDialogFrame(std::function<void(int frame)> routine);
// Dialogs name their controls right after building them; tests find the
// centre of a named control of the last frame, in window coordinates.
void DialogMarkItem(const std::string& name);
// The close box of the window being built (right after ImGui::Begin).
void DialogMarkCloseBox(const std::string& name);
bool DialogItemCentre(const std::string& name, int* x, int* y);

// The dialogs' font at a smaller size, for text in a narrow place of fixed
// width (the default font stays ImGui's default).
ImFont* DialogSmallFont();

// ---- Pictures in windows --------------------------------------------------
// An 8-bit picture that a window's frame shows (ImGui::Image): the pixels go
// through the current palette into the texture kept under id, made anew at
// each call, so call it from the frame that shows it. Null when nothing is
// drawn (headless, or an empty picture): the frame then keeps only its place.
void* DialogPicture(int id, const uint8_t* pixels, int pitch, int width, int height);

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
    // Save: the files a save to the path chosen writes, the one it is
    // saved as first (the path the dialog returns); the question before
    // replacing is about these. Empty (or none given): the path alone.
    std::function<std::vector<std::string>(const std::string& chosen)> savedFiles;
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
// NamedFolder: the file a save names for the typed name is a folder.
enum class FileChoice { Accept, EnterFolder, ConfirmOverwrite, NoName, NoFolder, NoFile, NamedFolder };
FileChoice CheckFileChoice(bool save, const std::string& folder, const std::string& typed, std::string* fullPath);
// The same for the dialog desc describes: a save's path is the first file
// it writes, and *existing (when given) receives those of its files that
// are there already, as they lie on disk (ConfirmOverwrite when any is).
FileChoice CheckFileChoice(const FileDialogDesc& desc, const std::string& folder, const std::string& typed,
                           std::string* fullPath, std::vector<std::string>* existing);
// The question asked before a save replaces them, the file saved as first.
std::string ReplaceQuestion(const std::string& savedAs, const std::vector<std::string>& existing);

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
