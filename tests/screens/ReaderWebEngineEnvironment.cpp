/*
 * Registers the web engine environment with GoogleTest before main runs.
 */
#include "ReaderWebEngineEnvironment.h"

namespace {

[[maybe_unused]] ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ReaderWebEngineEnvironment);

} // namespace
