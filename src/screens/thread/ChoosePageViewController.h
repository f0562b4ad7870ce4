#pragma once

#include "forum/model/BBSModel.h"
#include "screens/thread/SelectLinkDelegate.h"
#include "uikit/BaseModalViewController.h"

#include <QSize>

class PageRowsView;
class QLabel;
class QLineEdit;
class QPushButton;

// The popover-sized page chooser: a field to type a page number with a
// button, over a table of the thread's pages ("直接阅读%d页" for links that
// can build any page, else "直接阅读%@页" with each page link's label). The
// choice goes to the link delegate as a page index: a row's, or the typed
// number less one (-1 when it is no page of the thread). Only the rows on
// screen are made (PageRowsView), whatever the page count.
//
// Main thread only.
class ChoosePageViewController : public BaseModalViewController, public SelectLinkDelegate
{
    Q_OBJECT
public:
    explicit ChoosePageViewController(QObject *parent = nullptr);
    ~ChoosePageViewController() override;

    BBSLinkPtr links() const { return mLinks; }
    // Keeps the links and reloads the table.
    void setLinks(const BBSLinkPtr &links);
    // Not owned; clear it before it goes away.
    SelectLinkDelegate *linkDelegate() const { return mLinkDelegate; }
    void setLinkDelegate(SelectLinkDelegate *delegate) { mLinkDelegate = delegate; }

    // The button and the field's return key.
    void goToPage();
    // A row was chosen (0-based).
    void selectRow(int row);
    // Rows of the table and the text of one.
    int rowCount() const;
    QString rowText(int row) const;

    static QSize contentSizeForViewInPopover() { return QSize(200, 300); }
    static bool shouldAutorotateToInterfaceOrientation() { return true; }

    PageRowsView *pageTable() const { return mPageTable; }
    QLineEdit *pageField() const { return mPageField; }
    QLabel *pageLabel() const { return mPageLabel; }
    QPushButton *btnPage() const { return mBtnPage; }

    void loadView() override;
    void viewDidLoad() override;

private:
    BBSLinkPtr mLinks;
    SelectLinkDelegate *mLinkDelegate = nullptr;
    PageRowsView *mPageTable = nullptr;
    QLineEdit *mPageField = nullptr;
    QLabel *mPageLabel = nullptr;
    QPushButton *mBtnPage = nullptr;
};
