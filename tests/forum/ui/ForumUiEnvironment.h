#pragma once

// The one environment of the forum view tests: the fake service runs for the
// whole program and is the proxy of Qt Network and of the web engine, which
// reads its flags once, when its first profile starts. Every test shares it
// (and the one web engine profile of the hidden visit); a test scripts its
// own routes and clears them afterwards.

#include "FakeService.h"

#include <gtest/gtest.h>

class ForumUiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static FakeService &fake();
};
