#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebEngineProfile;
class VTWebView;

// The reader's web-engine home: the off-the-record profile every reader
// page shares, and one spare web view with the reader's template document
// already loaded (or loading) for the next thread screen.
//
// A new web view costs a new page process and a document load, a few
// hundred milliseconds before the first floor can show. A screen that
// opens takes the spare when the spare holds its template; a screen that
// goes hands its view back, and the view loads the template afresh (in the
// page process it already has, with nothing of the old document left) to
// become the spare. At most one spare is kept.
//
// The pool is the application's child; it deletes the spare before the
// profile. A web view must not outlive the start of the application's
// destruction: the spare goes when the event loop ends (and the pool keeps
// no view after that); a program without one calls clear() before it ends.
// Main thread only.
class ReaderPagePool : public QObject
{
    Q_OBJECT
public:
    // A template document and the address it is loaded against; a spare
    // serves a screen only when both are the same.
    struct Template
    {
        QString html;
        QUrl baseURL;
        bool isValid() const { return !html.isEmpty() && baseURL.isValid(); }
        bool operator==(const Template &) const = default;
    };

    static ReaderPagePool *shared();
    ~ReaderPagePool() override;

    // The shared profile, with the user agent registered for web views
    // applied (the desktop agent while the override is on).
    QWebEngineProfile *profile() const;

    // The spare when it holds `page` (loaded, or still loading: its load
    // reaches the taker's page delegate), taken out of the pool; else null.
    VTWebView *take(const Template &page);
    // Starts a spare for `page` unless the pool has one for it.
    void prepare(const Template &page);
    // Takes back a view its screen no longer needs: it is cleared, loads
    // `page` afresh and becomes the spare. A view the pool can't keep (an
    // invalid template, or a spare for it already there) is deleted.
    void recycle(VTWebView *view, const Template &page);

    bool hasSpare() const { return !mSpare.isNull(); }
    // A spare whose template has loaded.
    bool isSpareReady() const;
    // Deletes the spare.
    void clear();

private:
    ReaderPagePool();
    void keep(VTWebView *view, const Template &page);

    QWebEngineProfile *mProfile = nullptr;
    QPointer<VTWebView> mSpare;
    Template mSpareTemplate;
    bool mClosing = false;
};
