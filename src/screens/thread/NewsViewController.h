#pragma once

#include "screens/thread/ThreadViewController.h"

// The thread screen for one news article: the same page, loading and
// actions, but a header with the article's source and time, only the
// article's body, a footer with the button to the article's own page, no
// paging by swipes and a shorter options panel (the page, mail, share, font
// sizes and night mode).
class NewsViewController : public ThreadViewController
{
    Q_OBJECT
public:
    explicit NewsViewController(QObject *parent = nullptr);
    ~NewsViewController() override;

    QString headerHtml(const QString &title, quint64 access, quint64 reply, quint64 currentPage, quint64 totalPage,
                       bool onlyAuthor, bool showOption) override;
    void updatePostSection(const QString &author, const BBSPostPtr &owner,
                           const std::optional<QList<BBSPostPtr>> &reviews, bool onlyAuthor) override;
    void updateFooterSection(int currentPage, int totalPage) override;
    void leftSwipeOnWeb(ReaderWebView *webView) override {}
    void rightSwipeOnWeb(ReaderWebView *webView) override {}
    int handleToolEx(ThreadToolBar *panel, int option) override;

    // The pieces of the page (pure).
    static QString articleHeaderHtml(const QString &title, const QString &source, const QString &time);
    // The article's body in its slot (cleaned by the page as it goes in).
    static ThreadPageHtml::Section articleBodyHtml(const BBSPostPtr &article);
    static QString articleFooterHtml(bool tablet);
};
