/*
 * Shows a navigation item's title or title view, its left and right bar items and a back button.
 * rebuild() is the hub: new items, a changed() from one of them and a new tint all lead there. It
 * drops the old views through clearViews(), makes or borrows new ones and ends in relayout(),
 * which also runs alone when only sizes, the top extension or the title's look change. The bar
 * deletes the buttons it makes, while custom and title views are on loan and are given back.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QToolButton>

namespace platform {

namespace {

constexpr int kSideMargin = 8;
constexpr int kSpacing = 8;
const QString kBackArrow = QStringLiteral("\u2039 ");

// A bar button shows its title as it stands: an "&" is no shortcut mark.
QString buttonText(QString title)
{
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Puts `prefix` and `title` on the button; a title too long for `room`
// points loses its end, never the prefix.
void fitTitle(QToolButton *button, const QString &prefix, const QString &title, int room)
{
    // The whole text is set first so that sizeHint() includes the button's padding. The excess
    // then comes off the title alone: a hint of 150 in a room of 125 is 25 over, so a title 100
    // wide is elided to 75.
    button->setText(buttonText(prefix + title));
    const int over = button->sizeHint().width() - room;
    if (over <= 0)
        return;
    const QFontMetrics metrics(button->font());
    const int left = qMax(0, metrics.horizontalAdvance(title) - over);
    button->setText(buttonText(prefix + metrics.elidedText(title, Qt::ElideRight, left)));
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), mBarTint(247, 247, 247), mTint(View::tintColor()), mTitleColor(Qt::black),
      mTitleFont(View::systemFont(17, true))
{
    // Promises Qt that the bar paints all its pixels, so paintEvent() has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mTitleLabel = new Label(this);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    // Presses on the title go to the bar beneath it.
    mTitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    mBackButton = new QToolButton(this);
    mBackButton->setAutoRaise(true);
    mBackButton->setCursor(Qt::PointingHandCursor);
    mBackButton->hide();
    connect(mBackButton, &QToolButton::clicked, this, &NavigationBar::backTriggered);
    // Needs the label and, through relayout(), the back button, so both are made before this call.
    setTitleTextAttributes(mTitleColor, mTitleFont);
    resize(375, kHeight);
}

NavigationBar::~NavigationBar()
{
    // Borrowed views go home rather than die with the bar.
    clearViews();
}

void NavigationBar::setItems(NavigationItem *top, NavigationItem *back)
{
    if (mTop != top || mBack != back) {
        // Both old items let go first: an item can move from one place to
        // the other (the item below comes to the top on a pop), and letting
        // go of its old place must not drop what it is connected for now.
        for (NavigationItem *old : {mTop.data(), mBack.data()}) {
            if (old)
                disconnect(old, nullptr, this, nullptr);
        }
        mTop = top;
        mBack = back;
        for (NavigationItem *item : {top, back}) {
            // Unique, so one item passed as both top and back still causes a single rebuild per
            // change.
            if (item)
                connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild, Qt::UniqueConnection);
        }
    }
    // Runs for an unchanged pair too, so passing the same items again refreshes the bar.
    rebuild();
}

NavigationItem *NavigationBar::topItem() const
{
    return mTop;
}

NavigationItem *NavigationBar::backItem() const
{
    return mBack;
}

void NavigationBar::setTopExtension(int points)
{
    if (points == mTopExtension)
        return;
    mTopExtension = points;
    // The contents move down by the extension; the bar's own height is not changed here.
    relayout();
    update();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    mBarTint = color;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    mTint = color;
    // The tint sits in each button's palette, so the buttons have to be styled again; a repaint
    // would not be enough.
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const QColor &color, const QFont &font)
{
    mTitleColor = color;
    mTitleFont = font;
    QPalette p = mTitleLabel->palette();
    p.setColor(QPalette::WindowText, color);
    mTitleLabel->setPalette(p);
    mTitleLabel->setFont(font);
    // Another font changes how much of the title fits, so it is elided anew.
    relayout();
}

void NavigationBar::setShadowHidden(bool hidden)
{
    mShadowHidden = hidden;
    update();
}

QWidget *NavigationBar::viewForItem(const BarButtonItem *item) const
{
    // Spaces are listed with a null view, so they give nullptr just like an item the bar does not
    // show.
    for (const QList<Shown> *side : {&mLeft, &mRight}) {
        for (const Shown &shown : *side) {
            if (shown.item == item)
                return shown.view;
        }
    }
    return nullptr;
}

void NavigationBar::styleButton(QToolButton *button) const
{
    button->setAutoRaise(true);
    button->setFont(View::systemFont(17));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, mTint);
    // The call above sets the colour for all palette groups, so the disabled one must come after
    // it: the tint at alpha 90 of 255, about a third opaque.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(mTint.red(), mTint.green(), mTint.blue(), 90));
    button->setPalette(p);
}

QWidget *NavigationBar::makeView(BarButtonItem *item)
{
    // A space gets no widget but stays in the list, where relayout() reads the width of a fixed
    // one.
    if (item->kind() != BarButtonItem::Kind::Plain)
        return nullptr;
    // A custom view wins over an icon, and an icon over the title.
    if (QWidget *custom = item->customView()) {
        View::lendTo(custom, this);
        custom->show();
        return custom;
    }
    auto *button = new QToolButton(this);
    styleButton(button);
    if (!item->icon().isNull()) {
        button->setIcon(item->icon());
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setText(buttonText(item->title()));
    }
    button->setEnabled(item->isEnabled());
    // The item may be deleted before its button is; a late click then does nothing.
    QPointer<BarButtonItem> guard(item);
    connect(button, &QToolButton::clicked, this, [guard]() {
        if (guard)
            guard->trigger();
    });
    button->show();
    return button;
}

void NavigationBar::clearViews()
{
    for (QList<Shown> *side : {&mLeft, &mRight}) {
        for (const Shown &shown : std::as_const(*side)) {
            // Comes before the view test, because spaces have no view but are connected as well.
            if (shown.item)
                disconnect(shown.item, nullptr, this, nullptr);
            if (!shown.view)
                continue;
            if (shown.borrowed) {
                View::giveBack(shown.view, this);
            } else {
                // Later: the button may be the one whose click got us here.
                shown.view->hide();
                // The button lives on until the event loop deletes it, so without the hide() it
                // would still show beside its replacement.
                shown.view->deleteLater();
            }
        }
        side->clear();
    }
    if (mTitleView) {
        View::giveBack(mTitleView, this);
        mTitleView = nullptr;
    }
}

QString NavigationBar::backTitle() const
{
    if (!mBack)
        return QString();
    // Null means that no back title was set. An empty one counts as set and leaves the arrow alone
    // on the button.
    if (!mBack->backButtonTitle().isNull())
        return mBack->backButtonTitle();
    if (!mBack->title().isEmpty())
        return mBack->title();
    return QStringLiteral("返回");
}

void NavigationBar::rebuild()
{
    // This also drops the connections to the old bar items; those the top item lists now are
    // connected again below, so an item taken off the list no longer rebuilds the bar.
    clearViews();
    if (mTop) {
        auto add = [this](QList<Shown> &side, const QList<BarButtonItem *> &items) {
            for (BarButtonItem *item : items) {
                QWidget *view = makeView(item);
                // The borrowed flag is recorded now, so clearViews() can tell a loan from a button
                // of the bar's own even if the item has changed since.
                side.append(Shown{item, view, item->customView() != nullptr});
                connect(item, &BarButtonItem::changed, this, &NavigationBar::rebuild, Qt::UniqueConnection);
            }
        };
        add(mLeft, mTop->leftBarButtonItems());
        add(mRight, mTop->rightBarButtonItems());
        if (QWidget *titleView = mTop->titleView()) {
            mTitleView = titleView;
            View::lendTo(titleView, this);
            titleView->show();
        }
    }
    // mLeft counts spaces too, so even a lone space on the left hides the back button.
    const bool showBack = mTop && mBack && !mTop->hidesBackButton() && mLeft.isEmpty();
    // The back button lives as long as the bar, so this is where a new tint reaches it.
    styleButton(mBackButton);
    mBackButton->setVisible(showBack);
    mTitleLabel->setText(mTop && !mTitleView ? mTop->title() : QString());
    mTitleLabel->setVisible(mTop && !mTitleView);
    relayout();
}

bool NavigationBar::isOwnButton(const QWidget *view) const
{
    if (view == mBackButton)
        return true;
    for (const QList<Shown> *side : {&mLeft, &mRight}) {
        for (const Shown &shown : *side) {
            if (shown.view == view)
                return !shown.borrowed;
        }
    }
    return false;
}

void NavigationBar::relayout()
{
    const int top = mTopExtension;
    const int w = width();
    auto place = [top](QWidget *view, int x, int width) {
        // Uses the view's present height, so heightFor() has to run before place().
        const int h = qMin(view->height(), kHeight);
        view->setGeometry(x, top + (kHeight - h) / 2, width, h);
    };
    // Buttons of the bar's own take their natural size, up to a third of
    // the bar; borrowed views keep theirs.
    const int buttonRoom = w / 3;
    auto widthOf = [this, buttonRoom](QWidget *view) {
        // On a bar 375 wide a third is 125: a hint of 20 gives 30 and a hint of 200 gives 125. On
        // a bar narrower than 90 the third wins over the minimum of 30.
        if (isOwnButton(view))
            return qMin(buttonRoom, qMax(30, view->sizeHint().width()));
        return view->width();
    };
    auto fitItemTitle = [buttonRoom](const Shown &shown) {
        auto *button = qobject_cast<QToolButton *>(shown.view.data());
        // Starts from the item's title, not the button's text, which may already be elided; a
        // wider bar thus gets the full title back.
        if (button && !shown.borrowed && shown.item && shown.item->icon().isNull())
            fitTitle(button, QString(), shown.item->title(), buttonRoom);
    };
    auto heightFor = [this](QWidget *view) {
        if (isOwnButton(view))
            view->resize(view->width(), qMin(kHeight, qMax(30, view->sizeHint().height())));
    };

    int left = kSideMargin;
    // isVisibleTo() tells whether the button would show once the bar does, so the layout also
    // works while the bar is hidden.
    if (mBackButton->isVisibleTo(this)) {
        fitTitle(mBackButton, kBackArrow, backTitle(), buttonRoom);
        heightFor(mBackButton);
        const int bw = widthOf(mBackButton);
        // Drawn 4 points further out, though the next position still counts from the margin: a
        // button 60 wide sits at x 4 and leaves `left` at 8 + 60 + 8 = 76.
        place(mBackButton, left - 4, bw);
        left += bw + kSpacing;
    }
    for (const Shown &shown : std::as_const(mLeft)) {
        // A fixed space adds just its width, without kSpacing.
        if (shown.item && shown.item->kind() == BarButtonItem::Kind::FixedSpace)
            left += shown.item->width();
        if (!shown.view)
            continue;
        fitItemTitle(shown);
        heightFor(shown.view);
        const int vw = widthOf(shown.view);
        place(shown.view, left, vw);
        left += vw + kSpacing;
    }
    // The right side fills inward, so its first item is the outermost. On a bar 375 wide a view of
    // 50 goes to x 317 and leaves `right` at 309.
    int right = w - kSideMargin;
    for (const Shown &shown : std::as_const(mRight)) {
        if (shown.item && shown.item->kind() == BarButtonItem::Kind::FixedSpace)
            right -= shown.item->width();
        if (!shown.view)
            continue;
        fitItemTitle(shown);
        heightFor(shown.view);
        const int vw = widthOf(shown.view);
        right -= vw;
        place(shown.view, right, vw);
        right -= kSpacing;
    }
    // The title is centred on the bar, and pushed aside only as far as the
    // buttons need.
    if (mTitleView) {
        const QSize s = mTitleView->size();
        int x = (w - s.width()) / 2;
        // With w 375, a view of 200, left 100 and right 309, the centred x of 87 moves to 100,
        // within the limit of 109. A view too wide for the gap starts at `left` and runs on to the
        // right.
        x = qMax(x, left);
        x = qMin(x, qMax(left, right - s.width()));
        mTitleView->setGeometry(x, top + (kHeight - s.height()) / 2, s.width(), s.height());
    }
    // The label stays centred and takes twice the tighter half: with w 375, left 76 and right 309
    // the halves are 111 and 122, so room is 222 and x is 76. Buttons that reach past the middle
    // leave it no room.
    const int room = qMax(0, 2 * qMin(w / 2 - left, right - w / 2));
    const QString text = mTop ? mTop->title() : QString();
    mTitleLabel->setText(mTitleLabel->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, room - 8)));
    mTitleLabel->setGeometry((w - room) / 2, top, room, kHeight);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An invalid tint falls back to the light grey the bar starts with.
    painter.fillRect(rect(), mBarTint.isValid() ? mBarTint : QColor(247, 247, 247));
    // The shadow is a single row along the bottom edge, black at alpha 76 of 255, drawn over the
    // fill.
    if (!mShadowHidden)
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 76));
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace platform
