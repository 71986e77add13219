// The help launcher and the open and save file dialogs with their filter.
//
// The stored filter is a list of description and pattern pairs, each item
// ended by the separator, which is whatever character ends the whole text:
// "All Files (*.*)|*.*|". An empty filter means all files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

constexpr int32_t kFileDialogPathSize = 1024;

// The path the last dialog returned (unchanged by a cancel) and whether a
// dialog is up (0) or done (1).
extern char g_FileDialogPath[kFileDialogPathSize];
extern int16_t g_FileDialogShown;

// Help: the page "Help/PZINDEX.htm" below the data root, opened by the
// desktop. Start-up tells it where the data root is.
void HelpSetDataRoot(const std::string& root);
const std::string& HelpDataRoot();
std::string HelpPagePath();
int32_t GetBrowserPath();                 // 0: no browser is looked up anywhere
void ShowHelp(int16_t mode);              // 1: the help page; other modes: ShowWinHelp
void ShowWinHelp();

// Mode 0 restores the default, mode 1 stores the text (the default when it is
// null), mode 3 copies the stored filter into text (textSize bytes, always
// terminated); other modes do nothing.
void SetFileFilter(const char* text, int16_t mode);
void SetFileFilter(char* text, int16_t mode, int32_t textSize);
// Puts the stored filter into the buffer in dialog form: every separator
// becomes a terminator, so the list ends with two. 1, or 0 (buffer untouched)
// when it does not fit.
int32_t ConvertFileFilter(int32_t ignored, char* buffer, int32_t bufferSize);

// 1 when a file was chosen; its path is then in g_FileDialogPath. The open
// dialog wants an existing file; the save dialog ("SAVE AS") an existing
// folder, and asks before it replaces a file.
int32_t OpenFileDialog(plat::Wnd owner);
int32_t SaveFileDialog(plat::Wnd owner);
// The save dialog offering the file `path` names: its folder and its name
// (an empty path: an empty name, in the folder of the file chosen last).
// The name the plain save dialog offers next is left as it was. savedFiles
// (when given) names the files a save to the path chosen writes, the one
// it is saved as first: the dialog returns that one, and asks before
// replacing any of them.
using SavedFilesOf = std::vector<std::string> (*)(const std::string& chosen);
int32_t SaveFileDialogFor(plat::Wnd owner, const std::string& path, SavedFilesOf savedFiles = nullptr);
// The same, starting in `folder`; the filter is stored and its dialog form
// written back over `filter`; the chosen path goes into `folder` (length
// bytes with the terminator) and g_FileDialogPath. 0 when cancelled or when
// the path does not fit.
int32_t OpenFileDialogInDir(plat::Wnd owner, char* filter, char* folder, int32_t length);
int32_t SaveFileDialogInDir(plat::Wnd owner, char* filter, char* folder, int32_t length);
// The layer centres every dialog itself: 1 at WM_INITDIALOG, else 0.
int32_t CenterDialogAtInit(plat::Wnd dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Tests: every buffer, the filter and the data root back to their start.
void FileDialogResetForTests();
