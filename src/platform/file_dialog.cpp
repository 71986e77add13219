// The open and save file dialogs: the folders and files of one folder,
// filtered by the chosen pattern, a typed name, up and into folders.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

// Iterative wildcard match with one back-track point.
bool MatchOne(const std::string& pat, const std::string& name) {
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || Lower(pat[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string Normal(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    std::string s = abs.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string Parent(const std::string& folder) {
    fs::path p(folder);
    return p.has_parent_path() ? Normal(p.parent_path()) : folder;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string StartFolder(const FileDialogDesc& desc) {
    if (!desc.folder.empty() && IsFolder(desc.folder)) return Normal(desc.folder);
    fs::path name(desc.fileName);
    if (name.has_parent_path() && IsFolder(name.parent_path().string())) return Normal(name.parent_path());
    return Normal(CurrentDirectory());
}

const char* ChoiceText(FileChoice c) {
    switch (c) {
        case FileChoice::NoName: return "Type a file name.";
        case FileChoice::NoFolder: return "That folder does not exist.";
        case FileChoice::NoFile: return "That file does not exist.";
        case FileChoice::NamedFolder: return "A folder has the name it is saved as.";
        default: return "";
    }
}

// ---- The interactive dialog -------------------------------------------------

struct Dialog {
    FileDialogDesc desc;
    std::string folder;
    std::vector<FolderEntry> entries;   // shown: all folders, files of the filter
    bool listed = false;
    int selected = -1;
    int filter = 0;
    char name[1024] = {};
    std::string message;
    std::string pendingPath;            // waiting for the overwrite answer
    std::vector<std::string> pendingExisting;   // what that save would replace
    bool confirm = false;
    bool focusName = true;
    bool replaceName = false;           // the name was changed from outside the text field
    bool nameActive = false;            // the text field had the keyboard last frame
    bool firstFrame = true;
    bool scrollToSelection = false;
    std::string result;

    void Enter(const std::string& to) {
        std::vector<FolderEntry> all;
        if (!ListFolder(to, &all)) {
            message = "That folder cannot be read.";
            return;
        }
        folder = to;
        message.clear();
        Filter(all);
    }

    void Refilter() {
        std::vector<FolderEntry> all;
        ListFolder(folder, &all);
        Filter(all);
    }

    void Filter(const std::vector<FolderEntry>& all) {
        entries.clear();
        std::string patterns = desc.filters.empty() ? "" : desc.filters[size_t(filter)].patterns;
        for (const FolderEntry& e : all)
            if (e.folder || MatchFilePattern(patterns, e.name)) entries.push_back(e);
        selected = -1;
        listed = true;
    }

    void SetName(const std::string& s) {
        std::snprintf(name, sizeof(name), "%s", s.c_str());
        SelectName();
    }

    // The field takes the keyboard with its whole name selected, so that
    // what is typed next replaces it.
    void SelectName() {
        focusName = true;
        replaceName = true;
    }

    // The typed name (or the selection) taken as the user's choice. Returns
    // true when the dialog is done with a path.
    bool Accept() {
        std::string full;
        std::vector<std::string> existing;
        FileChoice c = CheckFileChoice(desc, folder, name, &full, &existing);
        switch (c) {
            case FileChoice::Accept:
                result = full;
                return true;
            case FileChoice::EnterFolder:
                Enter(full);
                SetName("");
                return false;
            case FileChoice::ConfirmOverwrite:
                pendingPath = full;
                pendingExisting = existing;
                confirm = true;
                return false;
            default:
                // A refused name is offered for typing over, as the name
                // chosen last is when the dialog opens.
                message = ChoiceText(c);
                SelectName();
                return false;
        }
    }

    void MoveSelection(int step) {
        if (entries.empty()) return;
        selected = std::clamp(selected < 0 ? (step > 0 ? 0 : int(entries.size()) - 1) : selected + step, 0,
                              int(entries.size()) - 1);
        SetName(entries[size_t(selected)].name);
        scrollToSelection = true;
    }

    // What the user asked for in one frame.
    struct Intent {
        bool up = false, choose = false, cancel = false;
        std::string enterFolder;
    };
    // The file-type list while it is dropped down: it has the keyboard, and
    // the entry its arrow keys are on.
    bool typeOpen = false;
    int typeHot = -1;
    int Frame();
    void BeginWindow();
    void FolderLine(Intent* intent);
    void EntryList(Intent* intent);
    void NameField();
    void TypeChoice();
    void Buttons(Intent* intent);
    void Keys(bool nameWasEmpty, Intent* intent);
    int Act(const Intent& intent);
    int ConfirmFrame();
};

constexpr int kCancelled = 0;
constexpr int kChosen = 1;

int Dialog::ConfirmFrame() {
    int answer = kDialogOpen;
    ImGui::OpenPopup("Confirm");
    ImVec2 centre(ImGui::GetIO().DisplaySize.x / 2, ImGui::GetIO().DisplaySize.y / 2);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Confirm", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
        // Every file the save would write over, by its whole path: files of
        // one name lie in many folders, the save may write more than the
        // file named, and the answer decides which ones are lost.
        const float wrap = std::max(200.0f, std::min(560.0f, ImGui::GetIO().DisplaySize.x - 48));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
        size_t from = 0;
        const std::string question = ReplaceQuestion(pendingPath, pendingExisting);
        for (size_t end; from <= question.size(); from = end + 1) {
            end = question.find('\n', from);
            if (end == std::string::npos) end = question.size();
            const std::string line = question.substr(from, end - from);
            ImGui::TextUnformatted(line.c_str());
            if (std::find(pendingExisting.begin(), pendingExisting.end(), line) != pendingExisting.end())
                DialogMarkItem("question:" + line);
        }
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        bool yes = ImGui::Button("Yes", ImVec2(80, 0));
        DialogMarkItem("Yes");
        ImGui::SameLine();
        bool no = ImGui::Button("No", ImVec2(80, 0));
        DialogMarkItem("No");
        // No key repeat here: a held Enter must not answer the question.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) || ImGui::IsKeyPressed('Y', false)) yes = true;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) || ImGui::IsKeyPressed('N', false)) no = true;
        if (yes) {
            result = pendingPath;
            answer = kChosen;
        }
        if (yes || no) {
            confirm = false;
            SelectName();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    return answer;
}

// Places the dialog's window (centred, fixed size) and keeps the keyboard in
// it while no popup is open.
void Dialog::BeginWindow() {
    const ImGuiIO& io = ImGui::GetIO();
    ImVec2 size(std::min(560.0f, io.DisplaySize.x - 16), std::min(400.0f, io.DisplaySize.y - 16));
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    if (firstFrame) ImGui::SetNextWindowFocus();
    firstFrame = false;
    std::string title = (desc.title.empty() ? (desc.save ? "Save" : "Open") : desc.title) + "###FileDialog";
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    // A click on the picture around the dialog must not take the keyboard away.
    if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
        ImGui::SetWindowFocus();
        focusName = true;
    }
}

// Where we are, and up.
void Dialog::FolderLine(Intent* intent) {
    if (ImGui::Button("Up")) intent->up = true;
    DialogMarkItem("Up");
    ImGui::SameLine();
    ImGui::TextUnformatted(folder.c_str());
}

// The folders and files; a click selects and names, a double click enters
// a folder or takes a file.
void Dialog::EntryList(Intent* intent) {
    float footer = ImGui::GetFrameHeightWithSpacing() * 3 + ImGui::GetTextLineHeightWithSpacing();
    ImGui::BeginChild("entries", ImVec2(0, -footer), true);
    for (size_t i = 0; i < entries.size(); ++i) {
        const FolderEntry& e = entries[i];
        std::string label = (e.folder ? "[" + e.name + "]" : e.name) + "##" + std::to_string(i);
        if (e.folder) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.85f, 0.4f, 1.0f));
        bool clicked = ImGui::Selectable(label.c_str(), int(i) == selected, ImGuiSelectableFlags_AllowDoubleClick);
        if (e.folder) ImGui::PopStyleColor();
        DialogMarkItem("entry:" + e.name);
        if (int(i) == selected && scrollToSelection) {
            ImGui::SetScrollHereY();
            scrollToSelection = false;
        }
        if (clicked) {
            selected = int(i);
            SetName(e.name);
            if (ImGui::IsMouseDoubleClicked(0)) {
                if (e.folder) intent->enterFolder = folder == "/" ? "/" + e.name : folder + "/" + e.name;
                else intent->choose = true;
            }
        }
    }
    ImGui::EndChild();
}

// The typed name. An active text field keeps its own copy of the text; a
// name set from outside goes in through the callback.
void Dialog::NameField() {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File name:    ");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    const bool focusRequested = focusName && !confirm && !nameActive;
    if (focusRequested) ImGui::SetKeyboardFocusHere();
    focusName = false;
    ImGui::InputText("##name", name, sizeof(name), ImGuiInputTextFlags_CallbackAlways,
                     [](ImGuiInputTextCallbackData* data) {
                         Dialog* self = static_cast<Dialog*>(data->UserData);
                         if (self->replaceName) {
                             data->DeleteChars(0, data->BufTextLen);
                             data->InsertChars(0, self->name);
                             data->SelectAll();
                             self->replaceName = false;
                         }
                         return 0;
                     },
                     this);
    nameActive = ImGui::IsItemActive();
    // The field takes the keyboard a frame after it is asked to, and its
    // callback runs only while it has it: a name set before then (the one
    // offered at opening) waits to be put in and selected.
    if (!nameActive && !focusRequested) replaceName = false;
    DialogMarkItem("Name");
}

// The filter: another one lists the folder again.
void Dialog::TypeChoice() {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Files of type:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    if (!desc.filters.empty()) {
        const char* shown = desc.filters[size_t(filter)].description.c_str();
        typeOpen = ImGui::BeginCombo("##type", shown);
        if (typeOpen) {
            const int n = int(desc.filters.size());
            if (ImGui::IsWindowAppearing() || typeHot < 0 || typeHot >= n) typeHot = filter;
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) typeHot = std::min(typeHot + 1, n - 1);
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) typeHot = std::max(typeHot - 1, 0);
            int chosen = -1;
            for (int i = 0; i < n; ++i) {
                if (ImGui::Selectable((desc.filters[size_t(i)].description + "##" + std::to_string(i)).c_str(),
                                      i == typeHot))
                    chosen = i;
                DialogMarkItem("type:" + desc.filters[size_t(i)].description);
            }
            // Enter takes the highlighted type; Esc takes the list away and
            // leaves the dialog open.
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) {
                chosen = typeHot;
                ImGui::CloseCurrentPopup();
            } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
                ImGui::CloseCurrentPopup();
            }
            if (chosen >= 0) {
                filter = chosen;
                Refilter();
                focusName = true;
            }
            ImGui::EndCombo();
        }
    } else {
        ImGui::TextUnformatted("All Files");
    }
    DialogMarkItem("Type");
}

// Open or Save, Cancel, and why the last choice was refused.
void Dialog::Buttons(Intent* intent) {
    if (ImGui::Button(desc.save ? "Save" : "Open", ImVec2(90, 0))) intent->choose = true;
    DialogMarkItem("OK");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0))) intent->cancel = true;
    DialogMarkItem("Cancel");
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1.0f), "%s", message.c_str());
}

// Keys that work wherever the focus is.
void Dialog::Keys(bool nameWasEmpty, Intent* intent) {
    if (confirm || typeOpen) return;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) intent->cancel = true;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) intent->choose = true;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) MoveSelection(-1);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) MoveSelection(1);
    // Backspace in an empty name goes up a folder.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false) && nameWasEmpty) intent->up = true;
}

// What the frame's clicks and keys ask for, the overwrite question first.
int Dialog::Act(const Intent& intent) {
    if (confirm) return ConfirmFrame();
    if (intent.cancel) return kCancelled;
    if (intent.up) {
        Enter(Parent(folder));
        SetName("");
    } else if (!intent.enterFolder.empty()) {
        Enter(intent.enterFolder);
        SetName("");
    } else if (intent.choose && Accept()) {
        return kChosen;
    }
    return kDialogOpen;
}

int Dialog::Frame() {
    if (!listed) Enter(folder);
    BeginWindow();
    Intent intent;
    FolderLine(&intent);
    EntryList(&intent);
    bool nameWasEmpty = name[0] == 0;
    NameField();
    TypeChoice();
    Buttons(&intent);
    Keys(nameWasEmpty, &intent);
    int answer = Act(intent);
    ImGui::End();
    return answer;
}

// ---- The scripted dialog ------------------------------------------------------

// Answers until one is taken: a folder moves there, an answer the dialog
// would refuse is noted and the next one asked for, an existing file on save
// takes the next answer as the overwrite question.
bool Scripted(const FileDialogDesc& desc, DialogAnswer first, std::string* chosen) {
    std::string folder = StartFolder(desc);
    DialogAnswer a = first;
    for (;;) {
        if (!a.ok) return false;
        std::string full;
        std::vector<std::string> existing;
        FileChoice c = CheckFileChoice(desc, folder, a.text, &full, &existing);
        if (c == FileChoice::Accept) {
            *chosen = full;
            return true;
        }
        if (c == FileChoice::EnterFolder) {
            folder = full;
        } else if (c == FileChoice::ConfirmOverwrite) {
            std::fprintf(stderr, "[%s] %s\n", desc.title.c_str(), ReplaceQuestion(full, existing).c_str());
            DialogAnswer yes;
            if (!TakeDialogAnswer(&yes)) {
                NoteUnscriptedDialog(desc.title);
                return false;
            }
            if (yes.ok) {
                *chosen = full;
                return true;
            }
        } else {
            std::fprintf(stderr, "[%s] %s: %s\n", desc.title.c_str(), a.text.c_str(), ChoiceText(c));
        }
        if (!TakeDialogAnswer(&a)) {
            NoteUnscriptedDialog(desc.title);   // the script ended before the dialog did
            return false;
        }
    }
}

}  // namespace

bool MatchFilePattern(const std::string& patterns, const std::string& name) {
    if (Trim(patterns).empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t semi = patterns.find(';', start);
        std::string one = Trim(patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (one == "*.*" || (!one.empty() && MatchOne(one, name))) return true;
        if (semi == std::string::npos) return false;
        start = semi + 1;
    }
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>* out) {
    out->clear();
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (const fs::directory_entry& e : it) {
        std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code ec2;
        out->push_back(FolderEntry{name, e.is_directory(ec2)});
    }
    std::sort(out->begin(), out->end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder) return a.folder;
        return LessNoCase(a.name, b.name);
    });
    return true;
}

namespace {

// A path as it lies on disk: each name found in any case, as every other
// name is, and taking the spelling on disk.
std::string OnDisk(const std::string& path) {
    std::string onDisk;
    return ResolvePath(path, Resolve::Create, &onDisk) ? Normal(onDisk) : path;
}

}  // namespace

FileChoice CheckFileChoice(bool save, const std::string& folder, const std::string& typed, std::string* fullPath) {
    FileDialogDesc desc;
    desc.save = save;
    return CheckFileChoice(desc, folder, typed, fullPath, nullptr);
}

FileChoice CheckFileChoice(const FileDialogDesc& desc, const std::string& folder, const std::string& typed,
                           std::string* fullPath, std::vector<std::string>* existing) {
    if (existing) existing->clear();
    std::string name = Trim(typed);
    if (name.empty()) return FileChoice::NoName;
    fs::path p(name);
    std::string full = OnDisk(Normal(p.is_absolute() ? p : fs::path(folder) / p));
    *fullPath = full;
    if (IsFolder(full)) return FileChoice::EnterFolder;
    if (!IsFolder(Parent(full))) return FileChoice::NoFolder;
    if (!desc.save) return Exists(full) ? FileChoice::Accept : FileChoice::NoFile;
    // What the save writes: the files it names for the path, each found as
    // it lies on disk; the first is the file saved as.
    std::vector<std::string> files;
    if (desc.savedFiles) files = desc.savedFiles(full);
    if (files.empty()) files = {full};
    for (std::string& f : files) f = OnDisk(Normal(f));
    *fullPath = files[0];
    if (IsFolder(files[0])) return FileChoice::NamedFolder;
    bool any = false;
    for (const std::string& f : files)
        if (Exists(f)) {
            any = true;
            if (existing) existing->push_back(f);
        }
    return any ? FileChoice::ConfirmOverwrite : FileChoice::Accept;
}

std::string ReplaceQuestion(const std::string& savedAs, const std::vector<std::string>& existing) {
    if (existing.size() == 1 && existing[0] == savedAs) return savedAs + "\nalready exists. Replace it?";
    std::string q = "Saving " + savedAs + " writes over:";
    for (const std::string& f : existing) q += "\n" + f;
    return q + (existing.size() == 1 ? "\nReplace it?" : "\nReplace them?");
}

bool FileDialog(const FileDialogDesc& desc, void (*pump)(), std::string* chosen) {
    DialogAnswer first;
    if (TakeDialogAnswer(&first)) return Scripted(desc, first, chosen);
    if (!DialogCanAsk(desc.title)) return false;
    Dialog d;
    d.desc = desc;
    d.folder = StartFolder(desc);
    d.SetName(fs::path(desc.fileName).filename().string());
    int r = RunModalDialog([&d] { return d.Frame(); }, pump, kCancelled);
    if (r != kChosen) return false;
    *chosen = d.result;
    return true;
}

}  // namespace plat
