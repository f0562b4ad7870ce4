#pragma once

#include "screens/WebEngineFakeEnvironment.h"

// The posting test program's web engine and fake service (the sample site
// with its posting routes); Qt Network uses the same fake.
class PostingTestEnvironment : public WebEngineFakeEnvironment
{
public:
    PostingTestEnvironment() : WebEngineFakeEnvironment(true) {}
};
