#pragma once

// The thread screens' shared test set-up: a screen that reads through a
// RecordingWebView and counts the pages it shows, and a fixture with the
// fake service as the application proxy, the favourites and the history
// empty, and timers and animations run fast.

#include "FakeService.h"
#include "ReaderRecordingWebView.h"
#include "ReaderTestPages.h"
#include "forum/model/BBSItem.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "screens/thread/ThreadViewController.h"
#include "support/TestSupport.h"

#include <QSize>
#include <gtest/gtest.h>

namespace readertest {

// `Screen` (a thread screen) with the recording web view.
template <class Screen>
class RecordingScreen : public Screen
{
public:
    RecordingWebView *web = nullptr;
    int shown = 0;

    RecordingScreen()
    {
        QObject::connect(this, &ThreadViewController::pageShown, this, [this] { ++shown; });
    }

    // Starts loading `thread` in a view of `size`.
    void open(const BBSItemPtr &thread, QSize size)
    {
        this->setMBBSItem(thread);
        this->view()->resize(size);
    }

    // Waits (up to ten seconds) until `count` pages have been shown.
    bool waitShown(int count = 1) const
    {
        return test::waitUntil([this, count] { return shown >= count; }, 10000);
    }

protected:
    ReaderWebView *createWebView(QWidget *parent) override
    {
        web = new RecordingWebView(parent);
        return web;
    }
};

class ServedThreadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
    }

    void TearDown() override
    {
        mProxy.reset();
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
    }

    // Serves `page` on the forum host; the answer is a thread item for it.
    BBSItemPtr serve(const ThreadPage &page)
    {
        mFake.route("GET", QStringLiteral("bbs.dravik.example"), path(page.board, page.threadId, page.page))
            ->respond(FakeResponse::html(pageHtml(page), "gbk"));
        auto thread = BBSItemPtr::create();
        thread->setUrlString(address(page.board, page.threadId, page.page));
        return thread;
    }

    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    platform::ScopedTimeScale mTimeScale{0.01};
    platform::ScopedInstantAnimations mInstant;
};

} // namespace readertest
