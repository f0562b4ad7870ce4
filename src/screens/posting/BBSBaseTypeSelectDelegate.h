#pragma once

#include "forum/model/BBSModel.h"

#include <QVariantMap>
#include <variant>

class BBSBaseSelectController;

// One entry of a chooser: a board group, a board, or a dictionary whose
// first key is its name.
using BBSSelectEntry = std::variant<BBSAreaPtr, BBSTopicPtr, QVariantMap>;

// Told of the entry picked in a chooser.
class BBSBaseTypeSelectDelegate
{
public:
    virtual ~BBSBaseTypeSelectDelegate() = default;
    virtual void BBSBaseSelectControllerDidSelectedType(BBSBaseSelectController *controller,
                                                        const BBSSelectEntry &entry, int index)
    {
    }
};
