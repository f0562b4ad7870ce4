#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <QtGlobal>

class QWidget;

namespace platform {

class TableView;
class TableViewCell;

// What a table asks of and tells its delegate, beside the scroll view's
// calls. Every method has a default body: heights come from the table's
// rowHeight() and sectionHeaderHeight(), no header views, no reaction to taps.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    virtual qreal heightForRow(TableView *tableView, const IndexPath &indexPath);
    virtual qreal heightForHeader(TableView *tableView, int section);
    // A header view for the section, which the table takes as its child and
    // keeps until the next reloadData; null for none.
    virtual QWidget *viewForHeader(TableView *tableView, int section) { return nullptr; }

    virtual void willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath) {}
    virtual void didSelectRow(TableView *tableView, const IndexPath &indexPath) {}
    virtual void didDeselectRow(TableView *tableView, const IndexPath &indexPath) {}
    // The detail button of a cell's DetailDisclosureButton accessory.
    virtual void accessoryButtonTapped(TableView *tableView, const IndexPath &indexPath) {}
};

} // namespace platform
