#pragma once

#include "screens/search/SearchViewController.h"

// A search screen of a category; its result rows are the base's.
class SearchCategoryViewController : public SearchViewController
{
    Q_OBJECT
public:
    explicit SearchCategoryViewController(QObject *parent = nullptr) : SearchViewController(parent) {}
};
