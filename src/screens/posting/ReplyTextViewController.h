#pragma once

#include "forum/model/BBSModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/posting/BBSPostImage.h"
#include "screens/posting/PostSendSequence.h"
#include "screens/posting/SmiliesView.h"
#include "screens/posting/VTImagePickerController.h"
#include "screens/posting/VTKeyboardExView.h"
#include "screens/posting/VTWordsView.h"
#include "uikit/VTProgressKeyViewController.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

class NavigationView;
class QLabel;

class QToolButton;
class ReplyTextThreadProtocal;

namespace platform {
class TableView;
}

// The native reply form: the thread's title, the account and the text,
// a bar kept above the keyboard (picture, stock phrases, smilies, keyboard)
// and drafts kept in the user defaults under the form's class name. The
// send goes through the posting sequence with the thread screen as its
// delegate.
//
// It is also the base of the new-thread and report forms: they keep its
// table, drafts, keyboard bar, picture step and send and back steps, and
// change them through the hooks below (which rows 0 and 1 show, what a
// send checks first, whom a back tells).
//
// Line ends are kept as "\n" while editing and in the draft; the text sent
// (postMessage) has every line end as "\r\n".
class ReplyTextViewController : public VTProgressKeyViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public PostSendSequence::Host,
                                public VTKeyboardExViewActionDelegate,
                                public VTWordsViewInputDelegate,
                                public SmiliesViewInputDelegate,
                                public VTImagePickerControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int kSendDelayMs = 100;
    static constexpr int kRowHeight = 44;
    static constexpr int kKeyBoardTopViewHeight = 44;
    // A send while a picture is being prepared is refused with this tip.
    static const QString kPreparingTip;
    // The keyboard bar's button tags.
    enum ItemTag { CameraTag = 9, SmileTag = 10, KeyboardTag = 11, WordTag = 16 };

    explicit ReplyTextViewController(QObject *parent = nullptr);
    ~ReplyTextViewController() override;

    ReplyTextThreadProtocal *delegate() const { return mDelegate; }
    void setDelegate(ReplyTextThreadProtocal *delegate);
    BBSItemPtr bbsItem() const { return mBbsItem; }
    void setBbsItem(const BBSItemPtr &item) { mBbsItem = item; }
    PostSendSequence *sequence() const { return mSequence; }

    QString initContent() const { return mInitContent; }
    void setInitContent(const QString &text);
    // The thread's title, else the stored title.
    QString defaultReplyTitle() const;
    // The title row's text, else defaultReplyTitle().
    virtual QString postTitle() const;
    virtual void setPostTitle(const QString &title) { mPostTitle = title; }
    // The text as sent: every line end as "\r\n".
    QString postMessage() const;
    // The text being edited (line ends as "\n").
    QString currentText() const;
    const QList<BBSPostImage> &mBBSPostImages() const { return mImages; }
    bool showUser() const { return mShowUser; }

    // --- hooks ---
    virtual bool enableCameraInput() const { return false; }
    virtual bool enableWordInput() const { return false; }
    virtual bool enableSmailInput() const { return false; }
    virtual int defaultMaxImageNumber() const { return 5; }
    virtual bool imageAllowsEditing() const { return false; }
    virtual bool postImagePNGType() const { return false; }
    virtual bool cacheTitle() const { return false; }
    virtual bool cacheInitContent() const { return true; }
    virtual bool cachePostImages() const { return true; }
    virtual int trackerType() const { return 0; }
    virtual bool titleCellFirstResponder() const { return false; }
    // Whether the title button folds the title and account rows: a reply's
    // rows only show; a new thread's title row is typed in, a report's names
    // whom it reports.
    virtual bool userRowsFold() const { return true; }
    bool needMonitorKeyBoard() override { return true; }
    bool needShowKeyBoardTopView() override { return true; }

    // --- drafts (kept under the form's class name) ---
    QString cacheKey(const QString &field) const;
    void loadCacheData();
    bool needSaveCacheData() const;
    void saveCacheData();
    void deleteCacheData() override;
    // Asks what to do with the draft when there is one; true when the form
    // may close.
    bool exitCancelAtSaveCacheData();
    void popCurrentViewController();

    // --- text ---
    void addTextToReplayTextField(const QString &text);
    void addCustomTextReplayToTextField(const QString &text);
    void addImageInfoToReplayTextField(const QString &address) override;
    void removeTextFromReplayTextField(int length, bool option);
    void disableTextInput();
    void enableTextInput();
    void showKeyBoard();
    void hidKeyBoard();
    void hideAllKeyboard();
    // Shows or hides the title and account rows (the title button's tap);
    // the text stays as it is.
    void toggeUser();

    // --- keyboard bar, panels and pictures ---
    QWidget *keyBoardTopView() override;
    VTKeyboardExView *keyboardBar() const { return mKeyboardBar; }
    // The bar stays when the keyboard goes: a panel takes the keyboard's place.
    void removekeyBoardTopView() override {}
    void showCamera();
    void showWordView();
    void showSmailView();
    void removeWordsView();
    void removeSmailView();
    VTWordsView *wordsView() const { return mWordsView; }
    SmiliesView *smiliesView() const { return mSView; }
    void insertImageFromAlbumAction();
    void insertImageFromCameraAction();
    // Pictures picked and still being prepared.
    int preparingPictures() const { return mPreparing; }

    // --- actions ---
    void sendAction();
    void backAction();
    void autoPopViewController() override;

    // --- delegates ---
    void VTKeyboardExViewActionIndex(VTKeyboardExView *view, int index) override;
    void VTWordsViewInputObject(VTWordsView *view, const BBSComWordPtr &word) override;
    void SmiliesViewInputText(SmiliesView *view, const QString &text) override;
    void SmiliesViewRemoveLength(SmiliesView *view, int length, int option) override;
    void imagePickerControllerDidFinishPicking(VTImagePickerController *picker,
                                               const QString &filePath) override;
    void imagePickerControllerDidCancel(VTImagePickerController *picker) override;

    // --- PostSendSequence::Host ---
    void hideMBActive() override { VTProgressViewController::hideMBActive(); }
    void setRequestCurrentUserAgent(HttpRequest *request) override
    {
        DownloadViewController::setRequestCurrentUserAgent(request);
    }
    void addPostImage(std::unique_ptr<BBSPostImage> image) override;

    // --- table ---
    int numberOfRows(platform::TableView *tableView, int section) override { return mShowUser ? 3 : 1; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::TableView *tableView() const { return mTableView; }
    QPlainTextEdit *textView() const { return mTextView; }
    QToolButton *btnBack() const { return mBtnBack; }
    QToolButton *btnSend() const { return mBtnSend; }
    // The navigation title; in the reply forms a tap folds or unfolds the
    // title and account rows.
    QToolButton *titleButton() const { return mTitleButton; }

    // The progress overlay covers the upper three quarters, clear of the
    // keyboard; below the sheet's own bar when the form was presented with
    // a dismiss delegate.
    QRect MBFrame() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;

protected:
    ReplyTextViewController(PostingStatus::Form form, QObject *parent);

    // The navigation title.
    virtual QString customTitle() const { return QStringLiteral("回复"); }
    virtual QString sendButtonImageName() const { return QStringLiteral("nav_btn_sent_nt.png"); }
    // Rows 0 and 1 while the title and account show: the thread's title and
    // the account name.
    virtual platform::TableViewCell *titleCell(platform::TableView *tableView);
    virtual platform::TableViewCell *ownerCell(platform::TableView *tableView);
    // Checks the text (and whatever else the form asks) before a send; true
    // when the send goes ahead.
    virtual bool readyToSend(const QString &text);
    // The form is really closing after a back tap: its delegates are told.
    virtual void notifyCancel();
    // What the title was set to or loaded from the draft.
    QString storedPostTitle() const { return mPostTitle; }

private:
    QAbstractButton *barButton(const QString &image, int index, int tag);
    void slidePanel(QWidget *panel, bool in);
    void openPicker(VTImagePickerController::SourceType source);
    void pictureReady(const PreparedPicture &picture);
    void updateTitleArrow();

    PostSendSequence *mSequence;
    ReplyTextThreadProtocal *mDelegate = nullptr;
    BBSItemPtr mBbsItem;
    QString mPostTitle;
    QString mInitContent;
    QList<BBSPostImage> mImages;
    bool mShowUser = false;
    int mPreparing = 0;
    NavigationView *mNav = nullptr;
    QToolButton *mBtnBack = nullptr;
    QToolButton *mBtnSend = nullptr;
    QToolButton *mTitleButton = nullptr;
    platform::TableView *mTableView = nullptr;
    QPointer<QPlainTextEdit> mTextView;
    QPointer<VTKeyboardExView> mKeyboardBar;
    QPointer<VTWordsView> mWordsView;
    QPointer<SmiliesView> mSView;
    bool mClosing = false;
    bool mNavBarWasHidden = false;
};
