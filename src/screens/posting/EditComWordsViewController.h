#pragma once

#include "screens/posting/BBSComWord.h"
#include "uikit/BaseModalViewController.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace platform {
class NavigationController;
}

// The one-text editor the phrase list and the poster blacklist push to add
// or change one entry. The opener hands it the record (setMItem), whether it
// adds (setIsAdd), optionally a title of its own (setMTitle), and makes
// itself the navigation delegate. The done button writes the typed text into
// the record's label and text and pops with the status YES, an empty text
// too; going back pops without a status and leaves the record as it was. An
// editor of names (the blacklist) refuses a blank text with a message and
// stays open, so nothing typed or stored is lost. Line ends typed are kept.
class EditComWordsViewController : public BaseModalViewController
{
    Q_OBJECT

public:
    static const QString kAddTitle;   // "增加常用语"
    static const QString kEditTitle;  // "编辑常用语"
    static const QString kEmptyAlert; // "内容不能为空"

    explicit EditComWordsViewController(QObject *parent = nullptr);
    ~EditComWordsViewController() override;

    // Pushes an editor for `word` on `navigation` with `opener` as its
    // navigation delegate; nothing without a record or a stack.
    // Answers the editor (nullptr when none was pushed).
    static EditComWordsViewController *push(platform::NavigationController *navigation,
                                            NavigationPopedViewControllerDelegate *opener, const BBSComWordPtr &word,
                                            bool add, const QString &title = QString(), bool refusesBlank = false);

    QPlainTextEdit *mTextView() const { return mText; }
    BBSComWordPtr mItem() const { return mItemRecord; }
    void setMItem(const BBSComWordPtr &item) { mItemRecord = item; }
    bool isAdd() const { return mIsAdd; }
    void setIsAdd(bool add) { mIsAdd = add; }
    // Replaces both default titles when not null.
    QString mTitle() const { return mTitleText; }
    void setMTitle(const QString &title) { mTitleText = title; }
    // Whether a blank text is refused ("内容不能为空") rather than stored.
    bool refusesBlank() const { return mRefusesBlank; }
    void setRefusesBlank(bool refuses) { mRefusesBlank = refuses; }

    // The title the editor shows: mTitle, else the add or the edit title.
    QString editorTitle() const;
    QString editTextString() const;
    // The done button.
    void save();
    void updateBackground();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QPointer<QPlainTextEdit> mText;
    bool mRefusesBlank = false;
    BBSComWordPtr mItemRecord;
    bool mIsAdd = false;
    QString mTitleText;
};
