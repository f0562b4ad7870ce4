#pragma once

// Shared pieces of the account tests: a verify-code panel without widgets
// that answers as a scripted user would, and a fixture with the fake service
// as the passport, fresh user defaults and an in-memory credential store.

#include "FakeService.h"
#include "forum/session/BBSUser.h"
#include "forum/session/VTAscViewHandleDelegate.h"
#include "forum/session/VTAscViewInterface.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/net/HttpRequest.h"
#include "platform/CredentialStore.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

// A verify-code panel as the account sees it, driven by a script instead of
// a person: on refresh it fetches the image through its delegate, then
// types `sAnswer` and submits it, or cancels when there is no answer.
class FakeVerifyPanel : public QObject, public VTAscViewInterface
{
public:
    // What the scripted user does once an image was taken.
    static inline std::optional<QString> sAnswer;
    // Whether the scripted user acts at all (false: the panel waits).
    static inline bool sActs = true;
    static inline bool sHasHost = true;
    static inline std::atomic<int> sCreated{0};
    static inline std::atomic<int> sImagesShown{0};
    static inline QString sLastReferer;

    static void install()
    {
        sAnswer.reset();
        sActs = true;
        sHasHost = true;
        sCreated = 0;
        sImagesShown = 0;
        sLastReferer.clear();
        VTAscViewInterface::setFactory([]() -> VTAscViewInterface * {
            ++sCreated;
            return new FakeVerifyPanel;
        });
    }
    static void uninstall() { VTAscViewInterface::setFactory({}); }

    ~FakeVerifyPanel() override
    {
        mState->isCancel = true;
        delete mRequest;
    }

    QObject *qobject() override { return this; }
    std::shared_ptr<State> state() const override { return mState; }
    VTAscViewHandleDelegate *delegate() const override { return mDelegate; }
    void setDelegate(VTAscViewHandleDelegate *delegate) override { mDelegate = delegate; }
    QString requestReferer() const override { return mReferer; }
    void setRequestReferer(const QString &referer) override
    {
        mReferer = referer;
        sLastReferer = referer;
    }
    QString mInitCode() const override { return mCode; }
    void setMInitCode(const QString &code) override { mCode = code; }
    QString userInputMessage() const override { return mTyped; }
    bool loadVerityImageData(const QByteArray &data) override
    {
        QImage image;
        if (!image.loadFromData(data))
            return false;
        ++sImagesShown;
        return true;
    }
    QList<QNetworkCookie> verityCookies() const override { return mCookies; }

    void refrush() override
    {
        if (!mDelegate)
            return;
        mRequest = mDelegate->VTAscViewStartHttpRequestEvent(this, kGetVerityCode);
        if (!mRequest)
            return;
        QObject::connect(mRequest, &HttpRequest::finished, this, [this](HttpRequest *request) {
            const bool taken = mDelegate && mDelegate->VTAscViewHandleGetVerityCodeRequest(this, request);
            if (taken)
                mCookies = request->responseCookies();
            if (!sActs)
                return;
            if (taken && sAnswer) {
                mTyped = *sAnswer;
                submit();
            } else {
                cancel();
            }
        });
        QObject::connect(mRequest, &HttpRequest::failed, this, [this] {
            if (sActs)
                cancel();
        });
        mRequest->startAsynchronous();
    }
    void submit() override
    {
        if (mTyped.isEmpty())
            return;
        if (mDelegate && !mDelegate->VTAscViewNeedSubmit(this))
            mState->isVeritySuccess = true;
    }
    void cancel() override { mState->isCancel = true; }
    bool showInHost() override
    {
        mShown = sHasHost;
        return mShown;
    }
    bool isShownInHost() const override { return mShown; }
    void removeFromHost() override
    {
        mShown = false;
        deleteLater();
    }

    // For a test that answers by hand.
    void type(const QString &text)
    {
        mTyped = text;
        submit();
    }

private:
    std::shared_ptr<State> mState = std::make_shared<State>();
    VTAscViewHandleDelegate *mDelegate = nullptr;
    QString mReferer;
    QString mCode;
    QString mTyped;
    QList<QNetworkCookie> mCookies;
    QPointer<HttpRequest> mRequest;
    bool mShown = false;
};

// A picture the verify-code image answers with.
inline QByteArray pngBytes()
{
    return test::solidPng(QSize(8, 4), Qt::darkGreen);
}

// The fake service as every host of the service, with the passport and the
// sister passports on plain http (the fake serves no https).
class SessionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setValue(QString::fromLatin1(dravikEndpoints::kPassportRootKey),
                          QStringLiteral("http://passport.dravik.example"));
        defaults.setValue(QString::fromLatin1(dravikEndpoints::kSisterDomainsKey),
                          QStringList{QStringLiteral("sister-a.example"), QStringLiteral("sister-b.example"),
                                      QStringLiteral("sister-c.example")});
        defaults.setValue(QString::fromLatin1(dravikEndpoints::kSisterPassportRootsKey),
                          QStringList{QStringLiteral("http://passport.sister-a.example"),
                                      QStringLiteral("http://passport.sister-b.example"),
                                      QStringLiteral("http://passport.sister-c.example")});
        FakeVerifyPanel::install();
    }

    void TearDown() override
    {
        FakeVerifyPanel::uninstall();
        mProxy.reset();
        mFake.stop();
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedCredentialStore mCredentials;
    platform::ScopedTimeScale mTimeScale{0.01};
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
};
