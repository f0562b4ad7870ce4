#pragma once

#include "FakeService.h"

#include <gtest/gtest.h>

// The one web engine of the posting test program starts behind this
// program-wide fake service (the sample site with its posting routes),
// without a sandbox and without a GPU; Qt Network uses the same fake.
class PostingTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static FakeService &fake();
};
