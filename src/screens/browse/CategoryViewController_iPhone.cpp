/*
 * Gives the board page its parser: a new dravikTopicParser on each newParser() call, owned by the
 * caller.
 */
#include "screens/browse/CategoryViewController_iPhone.h"

#include "forum/parsers/dravikTopicParser.h"

CategoryViewController_iPhone::CategoryViewController_iPhone(QObject *parent) : CategoryViewController(parent)
{
}

std::unique_ptr<BBSTopicParser> CategoryViewController_iPhone::newParser()
{
    return std::make_unique<dravikTopicParser>();
}
