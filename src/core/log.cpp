// The diagnostic log: one CLog object, created at start-up and destroyed by
// the exit routine. The builder writes time-stamped lines into rotated log
// files; the game's build only shows error boxes.
#include "core/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"

namespace {

constexpr int kLineSize = 2048;
constexpr int kLogFiles = 10;
constexpr const char* kIndentUnit = "    ";

std::string LogFileName(int n) { return "Log" + std::to_string(n) + ".txt"; }

class CLog {
public:
    CLog();
    ~CLog();
    void WriteLine(const char* text, const char* file, int32_t line);
    void WriteLineStep(const char* text, const char* file, int32_t line, int32_t step) {
        if (step > 0) indent_ += step;
        WriteLine(text, file, line);
        if (step < 0) indent_ = indent_ + step < 0 ? 0 : indent_ + step;
    }
    bool dated = false;

private:
    std::FILE* file_ = nullptr;     // null: opening failed, or the game's build
    bool failedReported_ = false;   // a write failure is reported once
    int32_t indent_ = 0;
    char line_[kLineSize] = {};
};

std::mutex g_logMutex;   // one line is built and written at a time
CLog* g_log = nullptr;
std::atomic<bool> g_fileWriting{false};
std::atomic<int32_t> g_runningTotal{0};
std::atomic<int32_t> g_failAfter{-1};

void ErrorBox(const char* text, const char* caption, unsigned flags) {
    if (plat::IsMainThread()) {
        plat::MessageBox(text, caption, flags);
    } else {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
    }
}

// Moves each earlier log one number up (the oldest goes) by renaming, so no
// log is ever copied or cut, whatever room the disk has. Stops at the first
// move that fails, with its report in *failure: the logs below it stay where
// they are, and nothing is lost.
bool RotateLogs(std::string* failure) {
    namespace fs = std::filesystem;
    for (int n = kLogFiles - 1; n >= 1; --n) {
        std::error_code ec;
        const std::string from = LogFileName(n), to = LogFileName(n + 1);
        // Only files are logs: whatever else has the name stays put.
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        fs::rename(from, to, ec);
        if (ec) {
            *failure = "The earlier log " + from + " could not be kept as " + to + ": " + ec.message() +
                       ". This run's lines are added to the end of Log1.txt.";
            return false;
        }
    }
    return true;
}

CLog::CLog() {
    if (g_fileWriting.load()) {
        // When the earlier logs cannot move up, Log1.txt is added to rather
        // than emptied.
        std::string failure;
        const bool rotated = RotateLogs(&failure);
        // A link named like the log is not followed, nor a FIFO waited on.
        file_ = plat::FileOpenWriteStream(LogFileName(1), !rotated);
        if (file_) {
            // Unbuffered: every line reaches the file at once and survives a crash.
            std::setvbuf(file_, nullptr, _IONBF, 0);
            if (!rotated) ErrorBox(failure.c_str(), "LOG FILE ERROR", plat::MB_OK | plat::MB_ICONERROR);
        } else {
            const std::string why = "Error opening the Log File " + LogFileName(1) + ": " + plat::FileErrorText();
            ErrorBox(why.c_str(), "LOG FILE ERROR", plat::MB_OK | plat::MB_ICONERROR);
            failedReported_ = true;   // reported once; nothing more is written
        }
        WriteLine("BEGINNING OF THE LOG FILE RECORDING", __FILE__, __LINE__);
    }
}

CLog::~CLog() {
    if (!file_) return;
    WriteLine("END OF THE LOG FILE RECORDING", __FILE__, __LINE__);
    if (std::fclose(file_) != 0)
        ErrorBox("Error Closeing the Log File", "LOG FILE ERROR", plat::MB_OK | plat::MB_ICONERROR);
    file_ = nullptr;
}

void CLog::WriteLine(const char* text, const char* file, int32_t line) {
    if (!file_) return;
    plat::LocalTime t = plat::GetLocalTime();
    int n = dated ? FormatLogLineDated(line_, kLineSize, t.month, t.day, t.year, t.hour, t.minute, t.second,
                                       t.millisecond, file, line, indent_, text)
                  : FormatLogLine(line_, kLineSize, t.hour, t.minute, t.second, t.millisecond, file, line, indent_, text);
    if (std::fwrite(line_, 1, size_t(n), file_) != size_t(n)) {
        if (!failedReported_) {
            failedReported_ = true;
            ErrorBox("Error Logging to the File", "LOG FILE ERROR", plat::MB_OK | plat::MB_ICONERROR);
        }
    }
}

const char* BaseName(const char* path) {
    if (!path) return "";
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

}  // namespace

namespace {
int FormatWithStamp(char* out, int outSize, const char* stamp, const char* file, int32_t line, int indent,
                    const char* text) {
    if (outSize < 2) return 0;
    int n = std::snprintf(out, size_t(outSize), "%s %12s Line:%4d ", stamp, BaseName(file), int(line));
    if (n < 0) n = 0;
    if (n > outSize - 2) n = outSize - 2;
    for (int i = 0; i < indent && n < outSize - 2; ++i) {
        for (const char* u = kIndentUnit; *u && n < outSize - 2; ++u) out[n++] = *u;
    }
    // The text is cut where the buffer ends; the line feed always fits.
    for (const char* p = text ? text : ""; *p && n < outSize - 2; ++p) out[n++] = *p;
    out[n++] = '\n';
    out[n] = '\0';
    return n;
}
}  // namespace

int FormatLogLine(char* out, int outSize, int hour, int minute, int second, int ms, const char* file, int32_t line,
                  int indent, const char* text) {
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "%2d:%2d:%2d.%3d ", hour, minute, second, ms);
    return FormatWithStamp(out, outSize, stamp, file, line, indent, text);
}

int FormatLogLineDated(char* out, int outSize, int month, int day, int year, int hour, int minute, int second, int ms,
                       const char* file, int32_t line, int indent, const char* text) {
    char stamp[96];
    std::snprintf(stamp, sizeof(stamp), "%2d/%2d/%2d  %2d:%2d:%2d.%3d ", month, day, year, hour, minute, second, ms);
    return FormatWithStamp(out, outSize, stamp, file, line, indent, text);
}

void LogMsgIndent(const char* text, const char* file, int32_t line, int32_t step) {
    if (!g_fileWriting.load()) return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_log) g_log->WriteLineStep(text, file, line, step);
}

void LogUseDateStamp(bool on) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_log) g_log->dated = on;
}

void LogSetFileWriting(bool on) { g_fileWriting.store(on); }
bool LogFileWriting() { return g_fileWriting.load(); }

bool LogExists() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log != nullptr;
}

void CreateLog() {
    g_runningTotal.store(0);
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_log) {
            g_log->WriteLine("ATTEMPTED MULTIPLE CREATES", __FILE__, __LINE__);
            return;
        }
        g_log = new (std::nothrow) CLog();
        created = g_log != nullptr;
    }
    if (!created) ErrorBox("Failed to create log file!", "Log", plat::MB_OK);
}

void DestroyLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    delete g_log;
    g_log = nullptr;
}

void LogMsg(const char* text, const char* file, int32_t line) {
    if (!g_fileWriting.load()) return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_log) g_log->WriteLine(text, file, line);
}

void LogErr(const char* text, const char* file, int32_t line) {
    if (!plat::IsMainThread()) {
        // A box is only ever shown from the main thread.
        std::fprintf(stderr, "[LogErr] %s\n", text ? text : "");
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_log) g_log->WriteLine(text, file, line);
        return;
    }
    // The box is drawn in its own colours over the picture, which stays in
    // view behind it; no palette of the log's creation is put back (it
    // would be black, as nothing is shown yet when the log is made, and
    // darken the whole picture for as long as the box is up).
    plat::MessageBox(text ? text : "", "LogErr", plat::MB_OK);
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_log) g_log->WriteLine(text, file, line);
}

void LogWinMsg(const char* file, int32_t line) {
    int err = errno;
    if (!g_fileWriting.load()) {
        if (plat::IsMainThread()) plat::MessageBox(file ? file : "", "LogWinMsg", plat::MB_OK);
        return;
    }
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_log) return;
    const char* text = err != 0 ? std::strerror(err) : "No error text for this error.";
    g_log->WriteLine(text, file, line);
}

// Each block carries its size in front, so a free subtracts exactly what the
// allocation added.
namespace {
constexpr size_t kHeader = 16;

// A failed allocation is logged with nothing allocated and the running total
// as it stands; line is the caller's.
void LogAllocFailure(const char* who, int32_t line) {
    char msg[160];
    std::snprintf(msg, sizeof(msg), "%s: ** ERROR ** %d Bytes Allocated - %d Bytes Running Total", who, 0,
                  int(g_runningTotal.load()));
    LogMsg(msg, __FILE__, line);
}
}  // namespace

void* CORE_ALLOC_PTR(uint32_t flags, int32_t bytes) {
    void* block = nullptr;
    int32_t fail = g_failAfter.load();
    bool injected = false;
    if (fail == 0) injected = true;
    if (fail >= 0) g_failAfter.store(fail == 0 ? -1 : fail - 1);
    if (!injected && bytes >= 0) {
        size_t total = kHeader + size_t(bytes);
        block = (flags & GMEM_ZEROINIT) ? std::calloc(1, total) : std::malloc(total);
    }
    if (!block) {
        LogAllocFailure("CORE_ALLOC_PTR", __LINE__);
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof(bytes));
    g_runningTotal.fetch_add(bytes);
    return static_cast<char*>(block) + kHeader;
}

void* CORE_FREE_PTR(void* address) {
    if (!address) return nullptr;
    char* block = static_cast<char*>(address) - kHeader;
    int32_t bytes;
    std::memcpy(&bytes, block, sizeof(bytes));
    std::free(block);
    g_runningTotal.fetch_sub(bytes);
    return nullptr;
}

void* CORE_REALLOC_PTR(void* address, int32_t bytes, uint32_t flags, int32_t /*change*/) {
    if (!address) return CORE_ALLOC_PTR(flags, bytes);
    char* block = static_cast<char*>(address) - kHeader;
    int32_t old;
    std::memcpy(&old, block, sizeof(old));
    void* grown = bytes >= 0 ? std::realloc(block, kHeader + size_t(bytes)) : nullptr;
    if (!grown) {
        LogAllocFailure("CORE_REALLOC_PTR", __LINE__);
        return nullptr;
    }
    if ((flags & GMEM_ZEROINIT) && bytes > old)
        std::memset(static_cast<char*>(grown) + kHeader + old, 0, size_t(bytes - old));
    std::memcpy(grown, &bytes, sizeof(bytes));
    // The total follows what is really held, so it never drifts.
    g_runningTotal.fetch_add(bytes - old);
    return static_cast<char*>(grown) + kHeader;
}

int32_t CoreAllocRunningTotal() { return g_runningTotal.load(); }
void CoreAllocFailAfter(int32_t n) { g_failAfter.store(n); }

void LogResetForTests() {
    DestroyLog();
    g_fileWriting.store(false);
    g_failAfter.store(-1);
}
KEZ_REGISTER_TEST_RESET(g_logResetRegistered, Core, &LogResetForTests);
