#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/posting/BBSComWordManager.h"
#include "uikit/BaseModalViewController.h"
#include "uikit/NavigationPopedViewControllerDelegate.h"

#include <QPointer>
#include <memory>

// The stock phrases ("常用语列表"): the reader's own phrases first, then the
// fixed ones. Own phrases can be added (at the top), changed through the
// one-text editor (EditComWordsViewController, pushed) and deleted; each
// change writes the reader's phrase file. The fixed phrases are shown only.
class CustomComWordsViewController : public BaseModalViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public NavigationPopedViewControllerDelegate
{
    Q_OBJECT

public:
    static const QString kTitle;      // "常用语列表"
    static const QString kSaveFailed; // the alert when the phrase file cannot be written

    explicit CustomComWordsViewController(QObject *parent = nullptr);
    ~CustomComWordsViewController() override;

    const QList<BBSComWordPtr> &mDataSource() const { return mData; }
    BBSComWordManager *mCustomWM() const { return mCustom.get(); }
    BBSComWordManager *mCWM() const { return mFixed.get(); }
    platform::TableView *mTableView() const { return mTable; }

    // Loads both lists (once) and rebuilds the rows: own phrases, then the
    // fixed ones.
    void reloadDataSource();
    // Whether the row holds an own phrase.
    bool isCanEidtOfCellIndex(int index) const;
    // Writes the own phrases to their file.
    bool updateDataSource();

    void addWord();
    void selectedObject(const BBSComWordPtr &word);
    // Pushes the editor on the phrase (a new one when adding), with this
    // screen as its navigation delegate.
    void gotoEditeViewController(const BBSComWordPtr &word, bool add);
    // The editor is closing: when it saved (status YES) a new phrase goes to
    // the top (a changed one was changed in place) and the file is written;
    // otherwise nothing changes.
    void willPopNavViewController(platform::ViewController *controller, bool popStatus) override;
    void commitEditingStyle(const platform::IndexPath &indexPath);
    void back();
    void updateBackground();

    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void loadDataSource();

    std::unique_ptr<BBSComWordManager> mCustom;
    std::unique_ptr<BBSComWordManager> mFixed;
    bool mLoaded = false;
    QList<BBSComWordPtr> mData;
    QPointer<platform::TableView> mTable;
};
