#pragma once

#include "screens/browse/TopicViewController.h"
#include "screens/search/SPScope.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <memory>

class BBSSearchParser;
class BoardSearchBar;

// A topic list with the site search above its table: the text typed in the
// search bar is searched in one of several scopes (SPScope), each with its
// own request, text and results. While the search is active a second table
// covers the list with the current scope's results; it pages forward
// through a "more" row, shows a failure row when a page failed, and opens
// threads like the list's rows. The scopes, with their last search, are kept
// in the file "scopes" of the cache folder.
class SearchTopicViewController : public TopicViewController
{
    Q_OBJECT
public:
    static const QString kSearchPlaceholder; // "站内搜索"
    static const QString kSearchFailed;      // "搜索失败"
    static const QString kRetryText;         // "加载失败，点击重试"
    static constexpr int kAddSearchBarDelayMs = 100;
    static constexpr int kDelayPerformSearchMs = 300;
    static constexpr qreal kResultRowHeight = 70;

    explicit SearchTopicViewController(QObject *parent = nullptr);
    ~SearchTopicViewController() override;

    // --- Scopes ---
    const QList<SPScope *> &scopes() const { return mScopes; }
    // Takes the scopes (the screen owns them from then on); the old ones
    // drop their callbacks, stop and go.
    void setScopes(const QList<SPScope *> &scopes);
    // The scope of the selected scope button; null without scopes or past
    // the end.
    SPScope *currentScope() const;
    int currentScopeIndex() const { return mCurrentScopeIndex; }
    // The names of the scopes; none with exactly one scope.
    QStringList scopeButtonTitles() const;
    virtual void loadCacheScopes();
    void saveCacheScopes();
    static QString scopesKey() { return QStringLiteral("scopes"); }
    static QString scopesFile();

    // --- Searching ---
    // The bar's text without control characters.
    QString searchText() const;
    void performSearch(bool force);
    void startPerformSearch() { performSearch(false); }
    void startForcePerformSearch() { performSearch(true); }
    // Runs startPerformSearch 0.3 s later, replacing one still pending.
    void delayPerformSearch();
    void stopPerformSearch();
    // Whether a search for the text runs (already or from now on).
    bool startSearchMessage(const QString &text, bool force);
    bool getSearchNextPage();
    virtual std::unique_ptr<BBSSearchParser> searchParserClass();

    // --- Results ---
    QList<BBSItemPtr> searchResults() const;
    // Results, plus the "more" or the failure row.
    int resultDataSourceNumberOfRows() const;
    BBSItemPtr resultObjectAtIndex(int index) const;
    bool resultHaveNextPage() const;
    bool resultPageFailed() const;
    void searchResoultReloadData();
    platform::TableView *resultsTable() const;

    // --- The bar and the search display ---
    BoardSearchBar *searchBar() const;
    bool isSearchActive() const { return mSearchActive; }
    void hideKeyboard();
    void pushKeyboard();
    bool searchBarShouldBeginEditing();
    void searchBarSearchButtonClicked();
    void searchBarTextDidChange(const QString &text);
    void searchBarCancelButtonClicked();
    void searchDisplayControllerWillBeginSearch();
    void searchDisplayControllerDidBeginSearch();
    void searchDisplayControllerWillEndSearch();
    void searchDisplayControllerDidEndSearch();
    void searchDisplayControllerShouldReloadTableForSearchScope(int index);
    void setSearchActive(bool active);

    // --- Callbacks of the scopes ---
    HttpRequest *searchConfig(SPScope *scope, HttpRequest *request, const QUrl &url,
                              HttpHeaders *requestHead);
    virtual HttpRequest *searchRequest(const QUrl &) { return nullptr; }
    virtual void customConfigSearchRequest(HttpRequest *request, HttpHeaders &requestHead);
    void searchState(SPScope *scope, HttpRequest *request, int state,
                     const std::optional<QList<BBSItemPtr>> &result, float progress, const QString &error);

    // --- Theme ---
    void configureSearchBar();
    virtual void configureSearchBarScopeButtons() {}
    void reConfigSearchBarSubUI();
    void updateSearchBackground();

    // --- Tables (the list's, or the results) ---
    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void addObservers() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addSerchBar();
    void placeSearchBar();
    void layoutResultsTable();
    void setBarsHidden(bool hidden);
    platform::TableViewCell *resultCell(platform::TableView *tableView, int row);

    QList<SPScope *> mScopes;
    int mCurrentScopeIndex = 0;
    QPointer<BoardSearchBar> mSearchBar;
    QPointer<QWidget> mHeaderHolder;
    QPointer<platform::TableView> mResultsTable;
    bool mSearchActive = false;
    bool mBarsHidden = false;
};
