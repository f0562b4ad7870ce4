/*
 * Registers the environment with GoogleTest during static initialization, before tests run.
 */
#include "PostingTestEnvironment.h"

namespace {

[[maybe_unused]] ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new PostingTestEnvironment);

} // namespace
