/*
 * Keeps the answer in one plain flag that reads as the game until set.
 */
#include "core/identity.h"

#include "platform/platform.h"

namespace {
bool g_builder = false;
}  // namespace

void CoreSetBuilder(bool builder) { g_builder = builder; }
bool CoreIsBuilder() { return g_builder; }

KEZ_REGISTER_TEST_RESET(g_identityResetRegistered, Core, [] { g_builder = false; });
