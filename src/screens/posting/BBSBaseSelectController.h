#pragma once

#include "screens/posting/BBSBaseTypeSelectDelegate.h"
#include "uikit/BaseModalViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>

class HttpRequest;

namespace platform {
class TableView;
}

// A plain list that picks one entry: the picked row carries a check mark
// and the delegate is told. It stays on screen until the user goes back.
class BBSBaseSelectController : public BaseModalViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate
{
    Q_OBJECT
public:
    explicit BBSBaseSelectController(QObject *parent = nullptr);
    ~BBSBaseSelectController() override;

    BBSBaseTypeSelectDelegate *mSelectDelegate() const { return mDelegate; }
    void setMSelectDelegate(BBSBaseTypeSelectDelegate *delegate) { mDelegate = delegate; }
    qint32 nSelectedIndex() const { return mSelectedIndex; }
    void setNSelectedIndex(qint32 index) { mSelectedIndex = index; }
    QString mNavTitle() const { return mTitle; }
    void setMNavTitle(const QString &title) { mTitle = title; }
    QList<BBSSelectEntry> mDataSource() const { return mEntries; }
    void setMDataSource(const QList<BBSSelectEntry> &entries) { mEntries = entries; }
    qint32 type() const { return mType; }
    void setType(qint32 type) { mType = type; }
    platform::TableView *tableView() const { return mTableView; }

    // The row text of an entry.
    static QString entryName(const BBSSelectEntry &entry);

    // Hooks the forms leave alone.
    virtual bool selectedNeedGotoSubSlectController() { return false; }
    virtual void gotoSubSelectController() {}
    virtual void startRequest() {}

    int numberOfRows(platform::TableView *tableView, int section) override { return int(mEntries.size()); }
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *, const platform::IndexPath &) override { return 44; }
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void loadView() override;
    void viewDidLoad() override;

private:
    BBSBaseTypeSelectDelegate *mDelegate = nullptr;
    qint32 mSelectedIndex = -1;
    QString mTitle;
    QList<BBSSelectEntry> mEntries;
    qint32 mType = 0;
    platform::TableView *mTableView = nullptr;
    QPointer<HttpRequest> mRequest;
};
