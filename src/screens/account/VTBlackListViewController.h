#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/posting/BBSComWord.h"
#include "uikit/BaseModalViewController.h"
#include "uikit/NavigationPopedViewControllerDelegate.h"

#include <QPointer>
#include <QStringList>

// The poster blacklist editor: the names in a list; the add button and a
// tap on a name push the one-text editor (EditComWordsViewController, with
// this screen's own titles) to add a name or change that one;
// a row's delete removes it. Every change hands a copy of the whole list
// to the settings record by "__VT_BL_VC_CHANGED__", which takes it as the
// new blacklist and writes the blacklist file. The screen never reads the
// store: the settings screen fills dataSources() before showing it.
class VTBlackListViewController : public BaseModalViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public NavigationPopedViewControllerDelegate
{
    Q_OBJECT

public:
    static const QString kChangedNotification; // "__VT_BL_VC_CHANGED__"
    static const QString kAddTitle;            // "增加黑名单"
    static const QString kChangeTitle;         // "修改黑名单"

    explicit VTBlackListViewController(QObject *parent = nullptr);
    ~VTBlackListViewController() override;

    QStringList &dataSources() { return mDataSource; }
    int editorRow() const { return mEditorRow; }
    QString mTitle() const { return mTitleText; }
    void setMTitle(const QString &title) { mTitleText = title; }
    platform::TableView *mTableView() const { return mTable; }

    // The add button.
    void addWord();
    // Opens the editor to change a name.
    void selectedObject(const QString &name);
    // Pushes the editor on `word` (its text the name to change, or nothing
    // for a new name), with this screen as its navigation delegate.
    void gotoEditeViewController(const BBSComWordPtr &word, bool add);
    // The editor is closing: when it saved (status YES) the typed name is
    // appended or replaces the name at editorRow, and the list is handed on;
    // otherwise nothing changes.
    void willPopNavViewController(platform::ViewController *controller, bool popStatus) override;
    bool canEditRow(const platform::IndexPath &indexPath) const;
    void commitEditingStyle(const platform::IndexPath &indexPath);
    void back();
    void updateBackground();

    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void loadView() override;
    void viewDidLoad() override;
    void vt_viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void postChanged();

    QStringList mDataSource;
    int mEditorRow = -1;
    QString mTitleText;
    QPointer<platform::TableView> mTable;
};
