#pragma once

#include "platform/ui/IndexPath.h"

namespace platform {

class TableView;
class TableViewCell;

// Where a table's rows come from. Every method has a default body: one
// section, no rows.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView *tableView) { return 1; }
    virtual int numberOfRows(TableView *tableView, int section) { return 0; }
    // The cell for a row: one from tableView->dequeueReusableCell(identifier)
    // or a new one; the table takes it as its child. Null leaves the row empty.
    virtual TableViewCell *cellForRow(TableView *tableView, const IndexPath &indexPath) { return nullptr; }
};

} // namespace platform
