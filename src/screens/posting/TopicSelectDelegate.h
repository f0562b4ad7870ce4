#pragma once

#include "forum/model/BBSModel.h"

// Told of the board picked in the board picker.
class TopicSelectDelegate
{
public:
    virtual ~TopicSelectDelegate() = default;
    virtual void didTopicSelected(const BBSTopicPtr &topic) {}
};
