#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "uikit/BaseModalViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QPushButton>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class AddSearchViewControllerResultDelegate;

// The modal screen in which the reader picks the weather city: a search
// bar over a table of the city-database rows whose name, pinyin or area
// code begins with the typed text. A tap hands the row to the result
// delegate, the cancel button hands it nothing; the delegate dismisses the
// screen (without one, the screen dismisses itself).
class AddSearchViewController : public BaseModalViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;
    static constexpr int kTitleHeight = 22;
    static constexpr int kRowHeight = 44;

    explicit AddSearchViewController(QObject *parent = nullptr);
    ~AddSearchViewController() override;

    AddSearchViewControllerResultDelegate *delegate() const { return mDelegate; }
    void setDelegate(AddSearchViewControllerResultDelegate *delegate) { mDelegate = delegate; }

    QLineEdit *pSearchBar() const { return mSearchBar; }
    QPushButton *cancelButton() const { return mCancelButton; }
    platform::TableView *listTable() const { return mListTable; }
    QLabel *searchBarTitleLabel() const { return mTitleLabel; }
    const QList<QVariantMap> &filteredListContent() const { return mFiltered; }

    // Hands the row (or nothing) to the delegate.
    void disVisable(const std::optional<QVariantMap> &row);
    void filterContentForSearchText(const QString &text, const QString &scope = QString());

    // Search bar.
    void searchBarTextDidChange(const QString &text);
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();

    // Table.
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    QSize popPreferredContentSize() const override { return QSize(320, 530); }

private:
    void layoutContent();
    void configureSearchBar();
    QStaticText nameLayout(const QString &name, const QFont &font);

    AddSearchViewControllerResultDelegate *mDelegate = nullptr; // not owned
    QPointer<QWidget> mBar;
    QPointer<QLineEdit> mSearchBar;
    QPointer<QPushButton> mCancelButton;
    QPointer<QLabel> mTitleLabel;
    QPointer<platform::TableView> mListTable;
    QList<QVariantMap> mFiltered;
    // City names laid out for the rows, kept while the screen is up: as the
    // list narrows its names move up a row or more, and a backspace brings
    // earlier ones back, so most rows a keystroke changes show a name laid
    // out before. Bounded; emptied when full.
    QHash<QString, QStaticText> mNameLayouts;
};
