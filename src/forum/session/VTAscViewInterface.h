#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QObject;
class VTAscViewHandleDelegate;

// The verify-code panel as the account drives it. The panel itself is a
// widget of the forum's view layer, which registers the factory at start-up;
// without one no panel can be made.
//
// The panel lives on the main thread: it is made, shown, driven and removed
// there. Another thread may only read its outcome through state(), which
// outlives the panel (a panel that goes away counts as cancelled).
class VTAscViewInterface
{
public:
    // Kinds of the requests the panel asks its delegate for.
    static constexpr int kGetVerityCode = 2;
    static constexpr int kSubmitVerityCode = 3;

    struct State
    {
        std::atomic<bool> isVeritySuccess{false};
        std::atomic<bool> isCancel{false};
    };

    virtual ~VTAscViewInterface();

    virtual QObject *qobject() = 0;
    virtual std::shared_ptr<State> state() const = 0;
    bool isVeritySuccess() const { return state()->isVeritySuccess.load(); }
    bool isCancel() const { return state()->isCancel.load(); }

    // Not owned.
    virtual VTAscViewHandleDelegate *delegate() const = 0;
    virtual void setDelegate(VTAscViewHandleDelegate *delegate) = 0;
    // Kept for the owner; the panel does not read them.
    virtual QString requestReferer() const = 0;
    virtual void setRequestReferer(const QString &referer) = 0;
    virtual QString mInitCode() const = 0;
    virtual void setMInitCode(const QString &code) = 0;

    // The typed text without line breaks and surrounding blanks; null when
    // the field is empty.
    virtual QString userInputMessage() const = 0;
    // Shows image data; false when it is no image or can't be kept.
    virtual bool loadVerityImageData(const QByteArray &data) = 0;
    // The cookies of the last image answer (and of an accepted check).
    virtual QList<QNetworkCookie> verityCookies() const = 0;

    // The panel's actions: fetch a new image, submit the typed code, cancel.
    virtual void refrush() = 0;
    virtual void submit() = 0;
    virtual void cancel() = 0;

    // Puts the panel over its host view, covering it, and gives the text
    // field the keyboard focus. False when there is no host.
    virtual bool showInHost() = 0;
    virtual bool isShownInHost() const = 0;
    // Takes the focus from the field, takes the panel off its host and
    // deletes it once control returns to the event loop.
    virtual void removeFromHost() = 0;

    // Main thread only.
    using Factory = std::function<VTAscViewInterface *()>;
    static void setFactory(Factory factory);
    static bool hasFactory();
    // A new panel, or null when none can be made.
    static VTAscViewInterface *create();
};
