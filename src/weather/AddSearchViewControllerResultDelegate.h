#pragma once

#include <QVariantMap>

#include <optional>

class AddSearchViewController;

// Receives the city search screen's pick: the city-database row, or nullopt
// for a cancel. The delegate dismisses the screen.
class AddSearchViewControllerResultDelegate
{
public:
    virtual ~AddSearchViewControllerResultDelegate() = default;
    virtual void SearchViewController(AddSearchViewController *screen, const std::optional<QVariantMap> &selected) = 0;
};
