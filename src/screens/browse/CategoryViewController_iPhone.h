#pragma once

#include "screens/browse/CategoryViewController.h"

// This edition's board page: the write button posts into the board, and the
// site's board-page parser gives the rows and the sub-boards.
class CategoryViewController_iPhone : public CategoryViewController
{
    Q_OBJECT
public:
    explicit CategoryViewController_iPhone(QObject *parent = nullptr);

    bool hasPostThread() override { return true; }
    std::unique_ptr<BBSTopicParser> newParser() override;
};
