#pragma once

#include "screens/WebEngineFakeEnvironment.h"

// The test_screens program's web engine and fake service.
class ReaderWebEngineEnvironment : public WebEngineFakeEnvironment
{
public:
    ReaderWebEngineEnvironment() : WebEngineFakeEnvironment(false) {}
};
