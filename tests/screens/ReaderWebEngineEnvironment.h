#pragma once

#include "FakeService.h"

#include <gtest/gtest.h>

// The one web engine of the test_screens program starts behind this
// program-wide fake service (which also serves the sample site), without a
// sandbox (the tests run as root) and without a GPU. The flags are set
// before any test runs, since the engine reads them once, when it starts.
class ReaderWebEngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    // The fake the engine (and any test that wants it) talks to.
    static FakeService &fake();
};
