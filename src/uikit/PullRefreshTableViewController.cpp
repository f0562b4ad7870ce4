/*
 * Turns drags, wheel turns and shortcuts on a table into one refresh cycle, and lays out the
 * channel bars that share the screen with it. Each of these inputs ends in startLoading(), which
 * opens the header through the table's top inset and calls refresh(); stopLoading() closes it
 * again. Both move the inset through animateTopInset(), where a newer move retires an older one.
 * mIsLoading and mIsDragging decide how a scroll is read, and mAdjustingInset marks the inset
 * changes made here. mSectionShow records whether the table has given up room to the section bar.
 */
#include "uikit/PullRefreshTableViewController.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/Clock.h"
#include "platform/Delayed.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/ChannelScrollView.h"
#include "uikit/ChannelView.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/PullRefreshRingView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QShortcut>
#include <QWheelEvent>

using platform::Autoresizing;

const QString PullRefreshTableViewController::kTextPull = QStringLiteral("下拉刷新");
const QString PullRefreshTableViewController::kTextRelease = QStringLiteral("释放立即刷新");
const QString PullRefreshTableViewController::kTextLoading = QStringLiteral("正在刷新...");
const QString PullRefreshTableViewController::kLoadErrorTip =
    QStringLiteral("刷新失败，请检查网络或下拉再次刷新。");

namespace {

// Points. The top bar has a fixed size because it stands in a navigation bar instead of following
// the width of the screen's view.
constexpr int kTopBarWidth = 280;
constexpr int kTopBarHeight = 40;
// The progress ring counts a pull of this many points as full.
constexpr qreal kRingFullPull = 60.0;
// The wheel's pull: points per notch, and the pause after which a new turn
// of the wheel starts a new pull.
constexpr qreal kWheelPullPerNotch = 30.0;
constexpr qint64 kWheelPullGapMs = 600;
constexpr double kBottomViewFadeSeconds = 0.75;

// Read when the spinner is built and again by updateHeaderView(), so a change of theme reaches a
// spinner that already exists. Any answer other than 1 gives grey.
platform::ActivityIndicatorView::Style spinnerStyle()
{
    // The settings answer 1 for white, 2 for grey.
    return Settings::defaultSetting()->activityIndicatorViewStyle() == 1 ? platform::ActivityIndicatorView::Style::White
                                                                          : platform::ActivityIndicatorView::Style::Gray;
}

void setTextColor(QLabel *label, const QColor &color)
{
    // The labels are built only with the pull header, so they can be null here.
    if (!label)
        return;
    // The palette is copied, changed in one role and set back, which leaves the label's other
    // colours as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

PullRefreshTableViewController::PullRefreshTableViewController(QObject *parent) : DownloadViewController(parent)
{
}

PullRefreshTableViewController::~PullRefreshTableViewController()
{
    // The observers go first, so that a settings change can't call into a screen that is being
    // taken down.
    autoRemoveObservers();
    if (mTableView) {
        // The widgets can outlive this object by a while; with their data source and delegates
        // cleared they have no pointer back to it.
        mTableView->setDataSource(nullptr);
        mTableView->setDelegate(nullptr);
    }
    if (mSectionScrollView)
        mSectionScrollView->channelView()->setDelegate(nullptr);
    // The top bar may be lent to a navigation bar: it goes with the screen.
    if (mTopSectionScrollView) {
        mTopSectionScrollView->channelView()->setDelegate(nullptr);
        delete mTopSectionScrollView.data();
    }
}

// Asking for the view first builds the table on demand, since loadView() creates it. The result
// can still be null when loadView() made no table, so callers that run early test it.
platform::TableView *PullRefreshTableViewController::tableView()
{
    if (!mTableView)
        view();
    return mTableView;
}

void PullRefreshTableViewController::loadView()
{
    // The base goes first, because view() is asked for the table's parent on the next line.
    DownloadViewController::loadView();
    QWidget *host = view();
    auto *table = new platform::TableView(host);
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(host->rect());
    Autoresizing::setMask(table, Autoresizing::fill());
    // The kit's cells draw their own separators.
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // Lets a list too short to fill the screen be dragged past its top as well; without it such a
    // list could not be pulled to refresh.
    table->setAlwaysBounceVertical(true);
    table->setDataSource(this);
    table->setDelegate(this);
    mTableView = table;
}

void PullRefreshTableViewController::viewDidLoad()
{
    if (mTableView) {
        auto *background = new QWidget;
        background->setGeometry(mTableView->rect());
        platform::View::setBackgroundColor(background, QColor(Qt::transparent));
        mTableView->setBackgroundView(background);
        // The header and the bars follow the width; the wheel pulls.
        mTableView->installEventFilter(this);
        mFilteredTable = mTableView.data();
    }
    // The pull from the keyboard, while the list shows.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        // Owned by the view, so the shortcut is destroyed together with it.
        auto *shortcut = new QShortcut(keys, view());
        connect(shortcut, &QShortcut::activated, this, &PullRefreshTableViewController::pullToRefresh);
    }
    DownloadViewController::viewDidLoad();
    // The header has to exist before updateBackground() below: that call gives its labels their
    // text colour for the first time.
    if (showPullRefresh())
        addPullToRefreshHeader();
    // Runs in a later turn of the event loop, after this method and the overrides around it have
    // returned, so the titles are asked for once a subclass has finished its own loading steps.
    platform::Delayed::nextTurn(this, [this] { loadSection(); });
    updateBackground();
}

bool PullRefreshTableViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor PullRefreshTableViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void PullRefreshTableViewController::addObservers()
{
    DownloadViewController::addObservers();
    // The connection is kept so that removeObservers() can cut exactly this one and leave other
    // connections to the shared settings object alone.
    mSettingsConnection =
        connect(Settings::defaultSetting(), &Settings::changed, this, &PullRefreshTableViewController::settingChanged);
}

void PullRefreshTableViewController::removeObservers()
{
    disconnect(mSettingsConnection);
    DownloadViewController::removeObservers();
}

void PullRefreshTableViewController::settingChanged(const QString &key)
{
    // A change of look repaints everything, bars included. A change of brightness touches just the
    // header colours and the rows, and is put off under a fixed name so that a burst ends in a
    // single update.
    if (Settings::changesLook(key)) {
        updateBackground();
    } else if (key == QLatin1String("brightness")) {
        platform::Delayed::after(this, QStringLiteral("updateFromBrightness"), kBrightnessDelayMs,
                                 [this] { updateFromBrightness(); });
    }
}

// --- The pull header ---

bool PullRefreshTableViewController::pullBottomViewShown()
{
    // True from the moment the bottom view is asked for, even while its widget is still hidden: it
    // tests the flag and the pointer, not the visibility. The header's height therefore counts the
    // view before upex() places it.
    return mShowPullBottomView && mPullBottomView;
}

// One height serves three purposes: the header's frame, the pull that starts a refresh and the
// inset that holds the header open while loading. With a top part of 60 and a bottom view of 50 it
// is 110, so the pull has to be 110 points too.
qreal PullRefreshTableViewController::pullBackgroundViewHeight()
{
    qreal height = pullTopViewHeight();
    if (pullBottomViewShown())
        height += mPullBottomView->height();
    return height;
}

// Builds the header once and lays it out on each call. It runs again when the table is resized,
// when a drag ends and when the bottom view is placed, so it has to stay cheap and repeatable.
void PullRefreshTableViewController::addPullToRefreshHeader()
{
    platform::TableView *table = tableView();
    if (!table)
        return;
    const qreal h = pullTopViewHeight();
    const qreal b = pullBackgroundViewHeight();
    const int w = table->width();
    // The frame ends where the rows begin: with b = 60 and a table 320 wide it is (0, -60, 320,
    // 60), above content position 0 and out of sight until the list is pulled or the inset opened.
    const QRect headerFrame(0, qRound(-b), w, qRound(b));
    if (!mRefreshHeaderView) {
        mTextPull = kTextPull;
        mTextRelease = kTextRelease;
        mTextLoading = kTextLoading;
        auto *header = new QWidget;
        header->setObjectName(QStringLiteral("refreshHeaderView"));
        mRefreshHeaderView = header;
        mRefreshLabel = new platform::Label(header);
        mRefreshLabel->setObjectName(QStringLiteral("refreshLabel"));
        mRefreshLabel->setFont(platform::View::systemFont(13, true));
        mRefreshLabel->setAlignment(Qt::AlignCenter);
        mRefreshLabel->setText(mTextPull);
        mRefreshDateLable = new platform::Label(header);
        mRefreshDateLable->setObjectName(QStringLiteral("refreshDateLable"));
        mRefreshDateLable->setFont(platform::View::systemFont(13));
        mRefreshDateLable->setAlignment(Qt::AlignCenter);
        mRefreshSpinner = new platform::ActivityIndicatorView(spinnerStyle(), header);
        mRefreshSpinner->setObjectName(QStringLiteral("refreshSpinner"));
        mRefreshSpinner->setHidesWhenStopped(true);
        mShapeLayer = new PullRefreshRingView(header);
        table->addSubview(header, headerFrame);
        // Fills the age line at once; otherwise it would stay empty until the first drag.
        updateRefreshText();
    }
    QWidget *header = mRefreshHeaderView;
    // The header may have been taken out of the table since the last layout. In that case it is
    // added again; otherwise just its frame changes.
    if (header->parentWidget() != table || !table->isSubview(header))
        table->addSubview(header, headerFrame);
    else
        table->setSubviewFrame(header, headerFrame);
    // The texts are placed by h, the top part alone, so that a bottom view gets the room below
    // them. With h = 60 the first label covers 8 to 38 and the date 30 to 60.
    mRefreshLabel->setGeometry(0, 8, w, qRound(h / 2));
    mRefreshDateLable->setGeometry(0, qRound(h / 2), w, qRound(h / 2));
    // Spinner and ring share one spot. With h = 60 the spinner's top is |60 - 20| / 2 = 20, so its
    // centre is (60 + 10, 20 + 10) = (70, 30), the ring's centre; startLoading() hides the one as
    // it starts the other.
    mRefreshSpinner->setGeometry(60, qRound(qAbs(h - 20) / 2), 20, 20);
    mShapeLayer->setCenter(QPointF(70, 30));
    header->raise();
    customRefreshHeader();
}

void PullRefreshTableViewController::setDragProgress(qreal progress)
{
    if (mShapeLayer)
        mShapeLayer->setDragProgress(progress);
}

// Moves the top inset to `top` and then runs `done`. Without a table nothing happens and `done` is
// not run. When a later call takes over, the earlier `done` is dropped too, so it must not hold
// work that has to happen in every case.
void PullRefreshTableViewController::animateTopInset(qreal top, std::function<void()> done)
{
    platform::TableView *table = mTableView;
    if (!table)
        return;
    // Each call takes a new number, even one that sets the inset at once. Steps and completions of
    // an older animation compare theirs with mInsetAnimation and do nothing, so two animations
    // can't fight over the inset.
    const int animation = ++mInsetAnimation;
    const qreal from = table->contentInset().top();
    auto apply = [this, table](qreal value) {
        QMarginsF inset = table->contentInset();
        inset.setTop(value);
        // Setting an inset can move the content and report a scroll. While loading,
        // scrollViewDidScroll() would answer with an inset of its own: at offset 0 it would set
        // the top to 0 and undo the opening of the header. The flag makes it return early.
        mAdjustingInset = true;
        table->setContentInset(inset);
        mAdjustingInset = false;
    };
    // Pulled past the header, the content settles against the new inset by
    // itself: set it at once.
    const bool pulledBeyond = table->contentOffset().y() < -from - 0.5;
    if (table->isDragging() || pulledBeyond) {
        apply(top);
        if (done)
            done();
        return;
    }
    QPointer<PullRefreshTableViewController> guard(this);
    platform::ViewAnimation::animate(
        table, kInsetAnimationSeconds,
        [this, animation, from, top, apply](qreal p) {
            if (animation == mInsetAnimation)
                apply(platform::ViewAnimation::interpolate(from, top, p));
        },
        [guard, animation, done] {
            // The guard is tested first, since the controller may be gone by the time the
            // animation ends.
            if (guard && animation == guard->mInsetAnimation && done)
                done();
        });
}

// The inset is opened before refresh() is called, and that order matters: an override may finish
// at once and call stopLoading() from inside refresh(). Its closing move then comes last and wins.
// The other way round, the header would be left open with nothing loading.
void PullRefreshTableViewController::startLoading()
{
    if (mIsLoading)
        return;
    // Set before anything else, so that a second call, from here or from an override of refresh(),
    // returns at the test above.
    mIsLoading = true;
    if (mRefreshLabel)
        mRefreshLabel->setText(mTextLoading);
    if (mShapeLayer)
        mShapeLayer->hide();
    if (mRefreshSpinner)
        mRefreshSpinner->startAnimating();
    const qreal b = pullBackgroundViewHeight();
    QPointer<PullRefreshTableViewController> guard(this);
    // A scroll during the animation may have changed the inset in the meantime; this puts it back
    // to the full height b.
    animateTopInset(b, [this, guard, b] {
        if (!guard || !mTableView)
            return;
        QMarginsF inset = mTableView->contentInset();
        inset.setTop(b);
        mAdjustingInset = true;
        mTableView->setContentInset(inset);
        mAdjustingInset = false;
    });
    refresh();
}

void PullRefreshTableViewController::refresh()
{
    platform::Delayed::after(this, QStringLiteral("refresh"), kDefaultRefreshMs, [this] { stopLoading(); });
}

void PullRefreshTableViewController::stopLoading()
{
    // Cleared before the inset moves, so that scrolls from here on are no longer read as scrolls
    // under an open header.
    mIsLoading = false;
    endUserReflushEvent();
    // A bottom view in use stays open after the refresh: the inset closes to its height, not to 0.
    const qreal rest = pullBottomViewShown() ? mPullBottomView->height() : 0.0;
    // The pull text, the ring and the spinner change back once the header has closed, so the
    // loading state stays visible on the way up. If a new startLoading() comes in during the 0.3
    // seconds, this completion is dropped and can't stop the new spinner.
    animateTopInset(rest, [this, rest] {
        if (mRefreshLabel)
            mRefreshLabel->setText(mTextPull);
        if (mShapeLayer)
            mShapeLayer->show();
        if (mRefreshSpinner)
            mRefreshSpinner->stopAnimating();
        if (mTableView) {
            QMarginsF inset = mTableView->contentInset();
            inset.setTop(rest);
            mAdjustingInset = true;
            mTableView->setContentInset(inset);
            mAdjustingInset = false;
        }
    });
}

void PullRefreshTableViewController::updateLastRefresh()
{
    mLastRefresh = platform::Clock::now();
}

QString PullRefreshTableViewController::refreshAgeText(const QDateTime &lastRefresh, const QDateTime &now)
{
    const QString justNow = QStringLiteral("上次刷新时间:刚刚");
    // No last refresh, or one that lies in the future after the clock was set back, reads as just
    // now, which avoids negative ages.
    if (!lastRefresh.isValid() || !now.isValid() || now < lastRefresh)
        return justNow;
    // Whole calendar months first, then days, hours and minutes of the rest.
    int months = (now.date().year() - lastRefresh.date().year()) * 12 + now.date().month()
        - lastRefresh.date().month();
    // The difference above counts month borders, not full months. From 30 April 12:00 to 2 May
    // 11:00 it is 1, but 30 May is still ahead, so it drops to 0.
    while (months > 0 && lastRefresh.addMonths(months) > now)
        --months;
    // In that example the rest is 47 hours, 169200 seconds, and 169200 / 86400 gives 1 day. Just
    // the largest unit that isn't zero is shown, rounded down; less than a minute falls through to
    // just now.
    const qint64 rest = lastRefresh.addMonths(months).secsTo(now);
    const qint64 days = rest / 86400;
    const qint64 hours = (rest % 86400) / 3600;
    const qint64 minutes = (rest % 3600) / 60;
    if (months >= 1)
        return QStringLiteral("上次刷新时间: %1个月前").arg(months);
    if (days >= 1)
        return QStringLiteral("上次刷新时间: %1天前").arg(days);
    if (hours >= 1)
        return QStringLiteral("上次刷新时间: %1小时前").arg(hours);
    if (minutes >= 1)
        return QStringLiteral("上次刷新时间: %1分钟前").arg(minutes);
    return justNow;
}

void PullRefreshTableViewController::updateRefreshText()
{
    if (mRefreshDateLable)
        mRefreshDateLable->setText(refreshAgeText(mLastRefresh, platform::Clock::now()));
}

void PullRefreshTableViewController::loadErrorPage()
{
    NLBaseAlert::ShowTipMessage(kLoadErrorTip);
}

void PullRefreshTableViewController::reloadData()
{
    if (mTableView)
        mTableView->reloadData();
}

void PullRefreshTableViewController::pullToRefresh()
{
    if (!showPullRefresh() || mIsLoading || mIsDragging || !mTableView)
        return;
    // Brings the list to its resting top first, so that the header opens in view even when the
    // rows were scrolled far down.
    mTableView->setContentOffset(QPointF(mTableView->contentOffset().x(), -mTableView->contentInset().top()), false);
    // The mark has to be set before loading starts: refresh() may finish at once, and
    // stopLoading() then clears the mark. Set afterwards, it would stay on with no refresh
    // running.
    startUserReflushEvent();
    startLoading();
}

// Adds up wheel turns until they equal the pull a drag would need. Turns below that sum are taken
// as well, so the table doesn't scroll on them.
bool PullRefreshTableViewController::wheelPull(QWheelEvent *event)
{
    if (!showPullRefresh() || mIsLoading || mIsDragging || !mTableView)
        return false;
    // Touchpads report pixels, which count as points directly. A plain wheel reports 120 per
    // notch, which gives 120 / 120 x 30 = 30 points, so two notches reach a header of 60 and four
    // are needed for one of 110.
    qreal dy = event->pixelDelta().y();
    if (dy == 0)
        dy = event->angleDelta().y() / 120.0 * kWheelPullPerNotch;
    // Only a turn up, with the list already at its top, pulls; the turn
    // that brings the list to the top scrolls it.
    const bool atTop = mTableView->contentOffset().y() <= -mTableView->contentInset().top() + 0.5;
    if (dy <= 0 || !atTop) {
        // A turn down or a list away from its top ends the pull; turns made before it don't count
        // towards the next one.
        mWheelPull = 0;
        return false;
    }
    if (!mWheelPullTimer.isValid() || mWheelPullTimer.elapsed() > kWheelPullGapMs)
        mWheelPull = 0;
    // Restarted on each turn, so the limit applies to the pause between two turns and not to the
    // length of the whole pull.
    mWheelPullTimer.start();
    mWheelPull += dy;
    if (mWheelPull >= pullBackgroundViewHeight()) {
        mWheelPull = 0;
        pullToRefresh();
    }
    return true;
}

bool PullRefreshTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as a QObject: the filter also sees the last events of a table
    // being destroyed, which is no table view any more by then.
    if (watched == mFilteredTable && event->type() == QEvent::Wheel && wheelPull(static_cast<QWheelEvent *>(event)))
        return true;
    // A new width needs a new layout of the header. It is not built here: a screen without a pull
    // header has no mRefreshHeaderView and skips this.
    if (watched == mFilteredTable && event->type() == QEvent::Resize && mRefreshHeaderView)
        addPullToRefreshHeader();
    return DownloadViewController::eventFilter(watched, event);
}

// --- Dragging ---

void PullRefreshTableViewController::scrollViewWillBeginDragging(platform::ScrollView *)
{
    // A drag begun while loading moves the list under the open header; it isn't a pull, and its
    // end is ignored as well.
    if (!mIsLoading)
        mIsDragging = true;
}

void PullRefreshTableViewController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (scrollView != mTableView || !showPullRefresh() || mAdjustingInset)
        return;
    const qreal offset = scrollView->contentOffset().y();
    const qreal b = pullBackgroundViewHeight();
    if (mIsLoading) {
        // The open header scrolls away with the list.
        QMarginsF inset = scrollView->contentInset();
        // The inset shrinks as the list moves up, so the header doesn't hold an empty band above
        // the rows. With b = 60, offset -25 sets the top to 25 and offset 10 clears the inset; at
        // -80, past the header, it stays as it is.
        if (offset > 0)
            inset = QMarginsF();
        else if (offset >= -b)
            inset.setTop(-offset);
        mAdjustingInset = true;
        scrollView->setContentInset(inset);
        mAdjustingInset = false;
        return;
    }
    if (!mIsDragging)
        return;
    // Pulling down makes the offset negative: -30 gives 0.5 and -90 gives 1.5, which the ring
    // counts as full. Scrolling down the list gives a negative progress, which the ring ignores.
    setDragProgress(offset / -kRingFullPull);
    if (offset >= 2)
        return;
    if (mRefreshLabel)
        mRefreshLabel->setText(offset < -b ? mTextRelease : mTextPull);
    updateRefreshText();
}

void PullRefreshTableViewController::scrollViewDidEndDragging(platform::ScrollView *scrollView, bool)
{
    if (scrollView != mTableView || !showPullRefresh() || mIsLoading)
        return;
    mIsDragging = false;
    // Laid out before the distance is judged, so that the header stands at its present height if
    // it opens now.
    addPullToRefreshHeader();
    const qreal offset = scrollView->contentOffset().y();
    // The limit itself counts: with a header of 60, releasing at -60 starts a refresh and at -59
    // doesn't.
    if (offset <= -pullBackgroundViewHeight()) {
        startUserReflushEvent();
        startLoading();
    } else if (scrollView->contentInset() != QMarginsF()) {
        // A pull that was too short closes a top inset that is still open, such as the room held
        // for the bottom view.
        animateTopInset(0);
    }
}

// --- Bars ---

ChannelScrollView *PullRefreshTableViewController::makeChannelBar(const QSize &size)
{
    auto *bar = new ChannelScrollView;
    bar->setFrame(QRect(QPoint(), size));
    bar->setShowIndicator(false);
    ChannelView *channel = bar->channelView();
    channel->setDelegate(this);
    styleChannel(channel);
    return bar;
}

void PullRefreshTableViewController::styleChannel(ChannelView *channel)
{
    const Settings *settings = Settings::defaultSetting();
    const QColor selected = settings->channelTitleColor(true);
    channel->setSelectUnderLineColor(selected);
    channel->setTitleSelectedColor(selected);
    channel->setTitleNormalColor(settings->channelTitleColor(false));
    if (QWidget *line = channel->underLine())
        platform::View::setBackgroundColor(line, selected);
    channel->update();
}

// Can be called again whenever the titles change. A bar is made for two or more titles, but one
// that exists is kept with a single title and goes only when the list is empty.
void PullRefreshTableViewController::loadSection()
{
    QWidget *host = view();
    platform::TableView *table = tableView();
    const QStringList titles = getSectionArray();
    const int barHeight = sectionHeight();
    if (mSectionScrollView) {
        mSectionScrollView->channelView()->setItems(titles);
        if (!titles.isEmpty()) {
            mSectionScrollView->setContentSize(QSizeF(mSectionScrollView->channelView()->totalWidth(), barHeight));
            mSectionScrollView->channelView()->update();
        } else {
            mSectionShow = false;
            // Gives the bar's room back to the table: 560 points below a bar of 40 become 600 from
            // the top.
            Autoresizing::setFrame(table, QRect(0, 0, host->width(), table->height() + barHeight));
            // deleteLater() leaves the bar alive until control returns to the event loop, so it is
            // cut off from this object and hidden right away.
            mSectionScrollView->channelView()->setDelegate(nullptr);
            mSectionScrollView->hide();
            mSectionScrollView->deleteLater();
            // The QPointer clears itself only once the bar is destroyed. Without this line the
            // test at the end of the method would show the dying bar again and record it as
            // present.
            mSectionScrollView = nullptr;
        }
    } else {
        mSectionShow = false;
        if (titles.size() >= 2) {
            ChannelScrollView *bar = makeChannelBar(QSize(host->width() - 2 * sectionXOffset(), barHeight));
            bar->setParent(host);
            bar->setFrame(QRect(sectionXOffset(), qRound(sectionYOffset()), host->width() - 2 * sectionXOffset(),
                                barHeight));
            Autoresizing::setMask(bar, Autoresizing::FlexibleWidth);
            bar->setShowBottomLine(true);
            bar->setBottomSingleLine(true);
            bar->setBackgroundColor(Settings::defaultSetting()->backgroundColor2());
            ChannelView *channel = bar->channelView();
            channel->setSelectedItem(defaultSelectedIndex());
            channel->setItems(titles);
            // Read after setItems(), so that the scrollable width covers the new titles.
            bar->setContentSize(QSizeF(channel->totalWidth(), bar->height()));
            mSectionScrollView = bar;
            // The table starts below the bar and loses the bar's height: 600 points become 560
            // with a bar of 40.
            Autoresizing::setFrame(table, QRect(0, barHeight + qRound(sectionYOffset()), host->width(),
                                                table->height() - barHeight));
        }
    }
    if (mSectionScrollView) {
        mSectionScrollView->show();
        mSectionScrollView->raise();
        mSectionShow = true;
    }
}

// Creates the bar on the first call that finds titles and returns the same one from then on, with
// titles and selection set anew. When the titles run out later, the bar is emptied rather than
// deleted, since a navigation bar may still hold it.
ChannelScrollView *PullRefreshTableViewController::topSectionScrollView()
{
    const QStringList items = topSectionScrollViewItems();
    if (mTopSectionScrollView) {
        ChannelView *channel = mTopSectionScrollView->channelView();
        if (!items.isEmpty()) {
            channel->setSelectedItem(defaultTopSectionSelectedIndex());
            channel->setItems(items);
        } else {
            channel->setSelectedItem(0);
            channel->setItems(QStringList());
        }
        mTopSectionScrollView->update();
    } else if (!items.isEmpty()) {
        ChannelScrollView *bar = makeChannelBar(QSize(kTopBarWidth, kTopBarHeight));
        // Kept by the screen's view while no navigation bar shows it.
        bar->setParent(view());
        bar->hide();
        bar->setShowBottomLine(false);
        bar->setBottomSingleLine(false);
        bar->setBackgroundColor(Settings::defaultSetting()->backgroundColor());
        ChannelView *channel = bar->channelView();
        channel->setSelectedItem(defaultTopSectionSelectedIndex());
        channel->setItems(items);
        bar->setContentSize(QSizeF(channel->totalWidth(), kTopBarHeight));
        mTopSectionScrollView = bar;
        bar->update();
    }
    return mTopSectionScrollView;
}

// Needs an existing bar; the callers test for it. It also brings back a bar that hidSection() left
// above the top edge.
void PullRefreshTableViewController::placeSection()
{
    QWidget *host = view();
    mSectionScrollView->setFrame(QRect(sectionXOffset(), qRound(sectionYOffset()),
                                       host->width() - 2 * sectionXOffset(), sectionHeight()));
    mSectionScrollView->show();
    mSectionScrollView->raise();
}

// Slides the table down to uncover the bar, which is put in place at once. The test of
// mSectionShow matters: the new height is taken from the present one, so a second run would take
// off the bar's height twice.
void PullRefreshTableViewController::showSection(int index)
{
    if (!mSectionScrollView || mSectionShow)
        return;
    mSectionScrollView->channelView()->setSelectedItem(index);
    mSectionScrollView->update();
    placeSection();
    platform::TableView *table = tableView();
    const int barHeight = sectionHeight();
    const QRect to(table->x(), barHeight + qRound(sectionYOffset()), table->width(), table->height() - barHeight);
    platform::ViewAnimation::animateGeometry(table, to, kInsetAnimationSeconds);
    mSectionShow = true;
}

void PullRefreshTableViewController::showSectionNoAnimation(int index)
{
    if (!mSectionScrollView || mSectionShow)
        return;
    mSectionScrollView->channelView()->setSelectedItem(index);
    mSectionScrollView->update();
    placeSection();
    platform::TableView *table = tableView();
    const int barHeight = sectionHeight();
    Autoresizing::setFrame(
        table, QRect(table->x(), barHeight + qRound(sectionYOffset()), table->width(), table->height() - barHeight));
    mSectionShow = true;
}

// The reverse of showSection(): a table at 40 with height 560 goes to 0 with height 600. The bar
// is moved out of view but kept, with its titles and selection, for the next showing.
void PullRefreshTableViewController::hidSection()
{
    if (!mSectionScrollView || !mSectionShow)
        return;
    platform::TableView *table = tableView();
    // Taken from the bar itself and not from the hook, so the table gets back the height the bar
    // really has.
    const int barHeight = mSectionScrollView->height();
    const QRect to(table->x(), table->y() - barHeight, table->width(), table->height() + barHeight);
    platform::ViewAnimation::animateGeometry(table, to, kInsetAnimationSeconds);
    // The bar leaves upwards with the table.
    QRect barTo = mSectionScrollView->geometry();
    barTo.moveTop(-barHeight);
    platform::ViewAnimation::animateGeometry(mSectionScrollView, barTo, kInsetAnimationSeconds);
    mSectionShow = false;
}

void PullRefreshTableViewController::hidSectionNoAnimation()
{
    if (!mSectionScrollView || !mSectionShow)
        return;
    platform::TableView *table = tableView();
    const int barHeight = mSectionScrollView->height();
    Autoresizing::setFrame(table, QRect(table->x(), table->y() - barHeight, table->width(), table->height() + barHeight));
    QRect bar = mSectionScrollView->geometry();
    bar.moveTop(-barHeight);
    mSectionScrollView->setFrame(bar);
    mSectionShow = false;
}

void PullRefreshTableViewController::revertSection()
{
    if (!mSectionScrollView)
        return;
    // The selected item is read from the hidden bar and handed back, so that toggling doesn't
    // change the selection.
    if (mSectionShow)
        hidSection();
    else
        showSection(mSectionScrollView->channelView()->selectedItem());
}

// Exchanges titles in place. Unlike loadSection(), it neither makes nor removes a bar and leaves
// the table's frame alone, even for an empty list.
void PullRefreshTableViewController::resetSectionArray(const QStringList &titles)
{
    if (!mSectionScrollView)
        return;
    ChannelView *channel = mSectionScrollView->channelView();
    channel->setItems(titles);
    mSectionScrollView->setContentSize(QSizeF(channel->totalWidth(), 40));
    mSectionScrollView->update();
}

int PullRefreshTableViewController::currentSectionIndex() const
{
    // 0 is also the answer without a bar, so it doesn't prove that a first channel exists.
    return mSectionScrollView ? mSectionScrollView->channelView()->selectedItem() : 0;
}

void PullRefreshTableViewController::setNeedsSectionDisplay()
{
    if (!mSectionScrollView || !mSectionShow)
        return;
    QWidget *host = view();
    platform::TableView *table = tableView();
    const int barHeight = sectionHeight();
    mSectionScrollView->setFrame(
        QRect(sectionXOffset(), qRound(sectionYOffset()), host->width() - 2 * sectionXOffset(), barHeight));
    mSectionScrollView->setContentSize(QSizeF(mSectionScrollView->channelView()->totalWidth(), barHeight));
    Autoresizing::setFrame(table, QRect(0, barHeight, host->width(), table->height()));
    mSectionScrollView->update();
}

// --- Theme ---

void PullRefreshTableViewController::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(view(), settings->backgroundColor2());
    if (mTableView) {
        platform::View::setBackgroundColor(mTableView, settings->backgroundColor2());
        if (QWidget *background = mTableView->backgroundView())
            platform::View::setBackgroundColor(background, QColor(Qt::transparent));
    }
    // Recoloured from statusBarBackgroundColor().
    statusBarBackgroundView();
    updateHeaderView();
    if (mSectionScrollView) {
        mSectionScrollView->setBackgroundColor(settings->backgroundColor2());
        styleChannel(mSectionScrollView->channelView());
        mSectionScrollView->update();
    }
    if (mTopSectionScrollView) {
        mTopSectionScrollView->setBackgroundColor(settings->backgroundColor());
        styleChannel(mTopSectionScrollView->channelView());
        mTopSectionScrollView->update();
    }
    updateStatuesBar(true);
    // The rows come last, so that they are asked for again under the new colours.
    reloadData();
}

void PullRefreshTableViewController::updateHeaderView()
{
    if (!showPullRefresh())
        return;
    const QColor color = Settings::defaultSetting()->frontColor();
    setTextColor(mRefreshLabel, color);
    setTextColor(mRefreshDateLable, color);
    if (mRefreshSpinner)
        mRefreshSpinner->setStyle(spinnerStyle());
}

void PullRefreshTableViewController::updateFromBrightness()
{
    updateHeaderView();
    reloadData();
}

void PullRefreshTableViewController::autoFullLayoutTableView(bool full)
{
    if (!Utility::IOSVersion70Late() || !mTableView)
        return;
    const int strip = kStatusBarHeight;
    if (full) {
        resetView(mTableView, strip, -strip);
        showStatusBarBackgroundView();
    } else {
        // Passes the same two amounts with their signs swapped, so that turning the full layout
        // off undoes turning it on.
        resetView(mTableView, -strip, strip);
        hideStatusBarBackgroundView();
    }
}

// --- The optional bottom view of the header ---

void PullRefreshTableViewController::headerViewExtendHeight(qreal height, bool didEnd)
{
    if (!havePullBottomView() || !mTableView)
        return;
    // The bottom view is made on first use and kept. An override that returns null ends the call
    // before the flag or the inset has changed.
    if (!mPullBottomView) {
        mPullBottomView = loadPullBottomView();
        if (!mPullBottomView)
            return;
        mPullBottomView->hide();
    }
    mShowPullBottomView = true;
    // Counts from the present inset, so repeated calls add up: 0 with a height of 20 gives 20, and
    // a second such call after it 40.
    animateTopInset(mTableView->contentInset().top() + height);
    if (didEnd)
        upex();
}

void PullRefreshTableViewController::upex()
{
    if (!pullBottomViewShown() || !mTableView || !mRefreshHeaderView)
        return;
    // The header is laid out first so that its frame includes the bottom view. With a top part of
    // 60 and a view of 50, the header is 110 high and the view starts at 60 within it.
    addPullToRefreshHeader();
    const int h = qRound(pullTopViewHeight());
    const int bottomHeight = qMax(mPullBottomView->height(), qRound(loadPullButtomViewMinHeight()));
    mPullBottomView->setParent(mRefreshHeaderView);
    mPullBottomView->setGeometry(0, h, mTableView->width(), bottomHeight);
    // Needed after setParent(), which hides a widget even if it was visible before.
    mPullBottomView->show();
    mPullBottomViewVisable = true;
}

void PullRefreshTableViewController::headerViewExtendReset()
{
    if (!mPullBottomView)
        return;
    // Cleared before anything moves, so that the header's height, and with it the pull needed for
    // a refresh, goes back to the top part alone.
    mShowPullBottomView = false;
    mPullBottomViewVisable = false;
    animateTopInset(0);
    auto *fade = new QGraphicsOpacityEffect(mPullBottomView);
    fade->setOpacity(0);
    mPullBottomView->setGraphicsEffect(fade);
    // Setting a new effect on a widget deletes the one it had. If the reset runs again within the
    // 0.75 seconds, the earlier animation finds its effect gone and skips its steps.
    QPointer<QGraphicsOpacityEffect> guard(fade);
    platform::ViewAnimation::animate(mPullBottomView, kBottomViewFadeSeconds, [guard](qreal p) {
        if (guard)
            guard->setOpacity(p);
    });
}
