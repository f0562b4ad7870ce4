#pragma once

#include "forum/session/VTAscViewInterface.h"
#include "foundation/net/HttpRequest.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The panel that asks the user for a verify code: the code's picture, a
// field for the answer, a state line, and the actions refresh, submit and
// cancel. It knows no service: its delegate builds every request and judges
// every answer. The owner reads the outcome through isVeritySuccess() and
// isCancel() (see VTAscViewInterface), also from another thread.
//
// The picture is decoded as an image; an answer that is no image is refused,
// never shown as a page.
//
// Main thread only.
class VTAscView : public QWidget, public VTAscViewInterface
{
    Q_OBJECT

public:
    // Seconds each request may take.
    static constexpr double kRequestTimeout = 30.0;
    // Wait before a new picture after a refused code.
    static constexpr int kAutoRefreshMs = 500;
    static constexpr int kPanelTop = 50;

    explicit VTAscView(QWidget *parent = nullptr);
    ~VTAscView() override;

    // A laid-out panel (what the account's factory makes).
    static VTAscView *create();
    // Makes this class the verify-code panel of the forum's accounts.
    static void installAsVerifyPanel();
    // The view a panel covers when it is shown; by default the active
    // window, else the first visible top-level window. The application
    // shell points it at its main window.
    using HostProvider = std::function<QWidget *()>;
    static void setHostProvider(HostProvider provider);
    static QWidget *hostView();

    void InitSize();
    void InitIPhonePanelRect();
    static void hideGradientBackground(QWidget *view);

    // --- VTAscViewInterface ---
    QObject *qobject() override { return this; }
    std::shared_ptr<State> state() const override { return mFlags; }
    VTAscViewHandleDelegate *delegate() const override { return mDelegate; }
    void setDelegate(VTAscViewHandleDelegate *delegate) override { mDelegate = delegate; }
    QString requestReferer() const override { return mRequestReferer; }
    void setRequestReferer(const QString &referer) override { mRequestReferer = referer; }
    QString mInitCode() const override { return mInitCodeText; }
    void setMInitCode(const QString &code) override { mInitCodeText = code; }
    QString userInputMessage() const override;
    bool loadVerityImageData(const QByteArray &data) override;
    QList<QNetworkCookie> verityCookies() const override { return mVerityCookies; }
    void refrush() override;
    void submit() override;
    void cancel() override;
    bool showInHost() override;
    bool isShownInHost() const override;
    void removeFromHost() override;

    // Shows a text in the picture's place, as plain text.
    void loadVerityXMLString(const QString &text);
    void setStateText(const QString &text);
    QString stateText() const;
    bool isDownloading() const;
    bool startHttpGetVerityCodeRequest();
    bool startHttpSubmitVerityCodeRequest();
    void startRefrushTime();
    void autoRefrushCode();
    void releaseRequest();

    // The questions to the delegate (nothing without one).
    HttpRequest *startHttpRequestEvent(int kind);
    bool HandleGetVerityCodeRequest(HttpRequest *request);
    bool HandleSubmitVerityCodeRequest(HttpRequest *request);
    void HandleHTTPRequestProgress(float progress);
    bool autoGetCode();
    void HandleRequest(HttpRequest *request);
    void setProgress(float progress);
    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);

    // --- views and state ---
    QFrame *mPanelView() const { return mPanel; }
    QLabel *mImageView() const { return mImage; }
    QLineEdit *mTextField() const { return mField; }
    QLabel *mStateLabel() const { return mStateLine; }
    QPushButton *refreshButton() const { return mRefreshButton; }
    QPushButton *submitButton() const { return mSubmitButton; }
    QPushButton *cancelButton() const { return mCancelButton; }
    HttpRequest *mURLRequest() const { return mRequest.data(); }
    int mState() const { return mStateKind; }
    bool isloading() const { return mIsLoading; }
    QString secqString() const { return mSecqString; }
    QString resultString() const { return mResultString; }
    bool isAutoRefreshPending() const { return mAutoRefresh.isActive(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startRequest(int kind);
    void layoutPanel();

    std::shared_ptr<State> mFlags = std::make_shared<State>();
    VTAscViewHandleDelegate *mDelegate = nullptr;
    QString mRequestReferer;
    QString mInitCodeText;
    QList<QNetworkCookie> mVerityCookies;
    QString mSecqString;
    QString mResultString;
    int mStateKind = 0;
    bool mIsLoading = false;
    QPointer<HttpRequest> mRequest;
    QTimer mAutoRefresh;
    QPointer<QWidget> mHost;

    QFrame *mPanel = nullptr;
    QLabel *mImage = nullptr;
    QLineEdit *mField = nullptr;
    QLabel *mStateLine = nullptr;
    QPushButton *mRefreshButton = nullptr;
    QPushButton *mSubmitButton = nullptr;
    QPushButton *mCancelButton = nullptr;
};
