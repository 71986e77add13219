// The 32-bit wrapping millisecond clock, local time and a fake clock for tests.
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/platform.h"
#include "platform/window_internal.h"

namespace plat {
namespace {
const auto g_start = std::chrono::steady_clock::now();
std::atomic<bool> g_fake{false};
std::atomic<uint32_t> g_fakeTime{0};
std::atomic<uint32_t> g_realOffset{0};   // added to the real clock (tests)

uint32_t RealTime() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
    // Start a little above 0 so that "last tick at 0" means "long ago".
    return static_cast<uint32_t>(static_cast<uint64_t>(ms) + 1000u);
}
}  // namespace

uint32_t GetTime() {
    if (g_fake.load(std::memory_order_acquire)) return g_fakeTime.load(std::memory_order_acquire);
    return RealTime() + g_realOffset.load(std::memory_order_acquire);
}

void UseFakeClock(bool on, uint32_t start) {
    g_realOffset.store(0, std::memory_order_release);
    g_fakeTime.store(start, std::memory_order_release);
    g_fake.store(on, std::memory_order_release);
}

void ContinueOnRealClock() {
    if (!g_fake.load(std::memory_order_acquire)) return;
    g_realOffset.store(g_fakeTime.load(std::memory_order_acquire) - RealTime(), std::memory_order_release);
    g_fake.store(false, std::memory_order_release);
}
void SetFakeTime(uint32_t ms) { g_fakeTime.store(ms, std::memory_order_release); }
void AdvanceFakeTime(uint32_t ms) { g_fakeTime.fetch_add(ms, std::memory_order_acq_rel); }
bool FakeClockInUse() { return g_fake.load(std::memory_order_acquire); }

LocalTime GetLocalTime() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm tmv;
    time_t t = tv.tv_sec;
    localtime_r(&t, &tmv);
    return LocalTime{tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                     static_cast<int>(tv.tv_usec / 1000)};
}

void SleepMs(uint32_t ms) {
    FlushBeforeWait();   // what was presented is seen during the sleep
    if (g_fake.load(std::memory_order_acquire)) return;   // fake time never waits
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace plat
