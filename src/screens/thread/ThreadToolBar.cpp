/*
 * Shows the thread page's option panel: six action cells in two fixed rows, above a sideways strip
 * of font sizes, a day/night switch, background colours and a brightness slider. A button click
 * passes its option number through optionSelect() to the caller's block; brightness goes straight
 * to Settings. The strip has no visible scroll bar, so an event filter on its widgets turns wheel
 * turns, drags and arrow label clicks into scrolling. The same filter watches the parent for
 * presses outside the panel. The constructor leaves buttons 0 to 9 without text or picture, so
 * updateStatus() or updateButtonColor() must run before they show any.
 */
#include "screens/thread/ThreadToolBar.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/UIKitImages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QTransform>

#include <cmath>

namespace {

constexpr int kOptionCount = 14;
constexpr int kCellWidth = 107;
constexpr int kCellHeight = 50;
constexpr int kFontButtonWidth = 80;
// Background buttons 10 to 13 start at 330, 410, 490 and 570. Each is 12 narrower than the step,
// so the last one ends at 638, short of the slider at 650.
constexpr int kBackgroundX = 330;
constexpr int kBackgroundStep = 80;
constexpr int kHintSize = 20;

// Indexed by option. An empty title belongs to a button that shows only a picture or a colour; the
// titles of options 1, 2 and 9 depend on state and are replaced in updateButtonColor().
const char *const kTitles[kOptionCount] = {"回复本帖", "只看楼主", "收藏帖子", "原始页面", "邮件转发", "分享",
                                           "",         "",         "",         "夜晚模式", "",         "",
                                           "",         ""};

// A picture of the resources folder by that name, else a drawn glyph.
QPixmap menuImage(const QString &name)
{
    const QPixmap shipped = UIKitImages::imageNamed(name);
    if (!shipped.isNull())
        return shipped;
    // Only drawn glyphs are kept here, keyed by the full name, so the night and selected variants
    // are separate entries. There is no lock: pixmaps are for the interface thread.
    static QHash<QString, QPixmap> drawn;
    auto it = drawn.constFind(name);
    if (it != drawn.constEnd())
        return *it;
    // The variant is read back from the name withNight() builds: "menu_btn_view_nt_s.png" is both
    // night and selected, and then the selected ink wins.
    const bool night = name.contains(QLatin1String("_nt"));
    const bool selected = name.endsWith(QLatin1String("_s.png"));
    // 48 pixels at a ratio of 2 make a picture of 24 by 24 points, the buttons' icon size; the
    // drawing below is in points.
    QPixmap pixmap(QSize(48, 48));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = selected ? QColor(0xd0, 0x7a, 0x1e) : night ? QColor(0xaa, 0xaa, 0xaa) : QColor(0x55, 0x55, 0x55);
    painter.setPen(ink);
    QString glyph = QStringLiteral("•");
    int size = 15;
    const struct { const char *key; const char *glyph; } glyphs[] = {
        {"btn_reply", "✎"}, {"btn_view", "☺"}, {"btn_favor", selected ? "★" : "☆"}, {"btn_org", "⌂"},
        {"btn_weibo", "⇪"}, {"btn_more", "✉"}, {"btn_night", "☾"}, {"btn_day", "☀"},
        {"btn_f1", "A"},    {"btn_f2", "A"},   {"btn_f3", "A"},   {"btn_left", "‹"},
    };
    // The first key found in the name decides; a name with none of them keeps the bullet.
    for (const auto &g : glyphs) {
        if (name.contains(QLatin1String(g.key))) {
            glyph = QString::fromUtf8(g.glyph);
            break;
        }
    }
    // The three font buttons share the letter A and differ only in its size.
    if (name.contains(QLatin1String("btn_f1")))
        size = 10;
    else if (name.contains(QLatin1String("btn_f2")))
        size = 13;
    else if (name.contains(QLatin1String("btn_f3")))
        size = 17;
    QFont font = painter.font();
    font.setPixelSize(size);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, glyph);
    // Painting ends before the pixmap is copied into the cache, so the copies can share one
    // finished picture.
    painter.end();
    drawn.insert(name, pixmap);
    return pixmap;
}

QString withNight(const QString &base, bool night, bool selected)
{
    return QStringLiteral("menu_btn_") + base + (night ? QStringLiteral("_nt") : QString())
        + (selected ? QStringLiteral("_s") : QString()) + QStringLiteral(".png");
}

} // namespace

ThreadToolBar::ThreadToolBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("threadToolBar"));
    setFixedSize(kWidth, kHeight);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    // makeButton() stores each button by its option number, so the list needs its full length
    // first.
    mButtons.resize(kOptionCount);

    // Two rows of three thread actions.
    for (int option = 0; option < 6; ++option) {
        // Option 5, for example, gives column 2 and row 1: a cell at x 214, y 50. paintEvent()
        // draws its lines at these same positions.
        const QRect cell((option % 3) * kCellWidth, (option / 3) * kCellHeight, kCellWidth, kCellHeight);
        makeButton(this, option, cell);
    }

    // The sideways strip.
    mFontContainer = new QScrollArea(this);
    mFontContainer->setGeometry(0, 100, kWidth, kStripHeight);
    mFontContainer->setFrameShape(QFrame::NoFrame);
    mFontContainer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mFontContainer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mFontContainer->setWidgetResizable(false);
    mFontContainer->setStyleSheet(QStringLiteral("background: transparent;"));
    mStrip = new QWidget;
    mStrip->setFixedSize(kStripContentWidth, kStripHeight);
    mFontContainer->setWidget(mStrip);
    for (int option = 6; option <= 9; ++option)
        makeButton(mStrip, option, QRect((option - 6) * kFontButtonWidth, 0, kFontButtonWidth, kStripHeight));
    const QList<QColor> colors = Settings::threadBKColors();
    for (int option = 10; option <= 13; ++option) {
        // Options 10, 11 and 12 take colours 1, 2 and 3 of the list; a list too short for one of
        // them leaves that button white.
        QToolButton *b = makeButton(mStrip, option,
                                    QRect(kBackgroundX + (option - 10) * kBackgroundStep, 8, kBackgroundStep - 12, 34));
        // Background 0 (the last button) is the theme's own page colour.
        const QColor fill = option < 13 && option - 9 < colors.size() ? colors.at(option - 9) : QColor(Qt::white);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 0.5px solid lightgray; }")
                             .arg(fill.name()));
    }
    mFontIndicator = new QWidget(mStrip);
    mFontIndicator->setObjectName(QStringLiteral("fontIndicator"));
    mFontIndicator->setGeometry(25, 45, 30, 3);
    mBrightnessSlider = new QSlider(Qt::Horizontal, mStrip);
    mBrightnessSlider->setRange(0, 100);
    mBrightnessSlider->setGeometry(650, 10, 170, 30);
    // Set before the signal is connected, so opening the panel does not write the rounded value
    // back to Settings.
    mBrightnessSlider->setValue(qRound(Settings::defaultSetting()->screenBrightness() * 100));
    connect(mBrightnessSlider, &QSlider::valueChanged, this,
            [this](int value) { brightnessChanged(float(value) / 100.0f); });

    // The strip opens at its start: the font sizes and the day/night switch.
    scrollStripToVisible(0, kWidth, false);
    connect(mFontContainer->horizontalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        mScroolIndicator1->hide();
        mScroolIndicator2->hide();
    });
    connect(mFontContainer->horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { platform::Delayed::nextTurn(this, [this] { updateIndicator(); }); });
    // Makes the arrow labels if they are not there yet. They must exist before the loop below,
    // which finds them among the strip's children and has their clicks watched.
    updateIndicator();
    watchStrip(mFontContainer->viewport());
    watchStrip(mStrip);
    for (QWidget *child : mStrip->findChildren<QWidget *>())
        watchStrip(child);
}

void ThreadToolBar::watchStrip(QWidget *widget)
{
    widget->installEventFilter(this);
}

ThreadToolBar::~ThreadToolBar()
{
    if (mWatchedParent)
        mWatchedParent->removeEventFilter(this);
    mOptionBlock = nullptr;
}

QToolButton *ThreadToolBar::makeButton(QWidget *parent, int option, const QRect &frame)
{
    auto *button = new QToolButton(parent);
    button->setGeometry(frame);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    // Only the options that have a title leave room for text under the picture.
    button->setToolButtonStyle(option < 6 || option == 9 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    button->setProperty("option", option);
    connect(button, &QToolButton::clicked, this, [this, option] { optionSelect(option); });
    mButtons[option] = button;
    return button;
}

// Null for a number outside the options.
QToolButton *ThreadToolBar::button(int option) const
{
    return option >= 0 && option < mButtons.size() ? mButtons.at(option) : nullptr;
}

QString ThreadToolBar::imageName(int option, bool night, bool favor, bool owner)
{
    switch (option) {
    case 0: return withNight(QStringLiteral("reply"), night, false);
    case 1: return withNight(QStringLiteral("view"), night, owner);
    case 2: return withNight(QStringLiteral("favor"), night, favor);
    case 3: return withNight(QStringLiteral("org"), night, false);
    case 4: return withNight(QStringLiteral("more"), night, false);
    case 5: return withNight(QStringLiteral("weibo"), night, false);
    case 6: return withNight(QStringLiteral("f1"), night, false);
    case 7: return withNight(QStringLiteral("f2"), night, false);
    case 8: return withNight(QStringLiteral("f3"), night, false);
    // Shows the mode a click leads to, not the present one: the day picture at night and the night
    // picture by day. The title in updateButtonColor() follows the same rule.
    case 9: return night ? QStringLiteral("menu_btn_day_nt.png") : QStringLiteral("menu_btn_night.png");
    default: return QString();
    }
}

void ThreadToolBar::updateButtonColor()
{
    Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    platform::View::setBackgroundColor(this, settings->backgroundColor2());
    const QString titleStyle = QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                                   .arg(settings->frontColor().name(QColor::HexArgb));
    // Stops at 9: the style sheet set here would wipe the fill colours the constructor gave
    // buttons 10 to 13.
    for (int option = 0; option <= 9; ++option) {
        QToolButton *b = mButtons.at(option);
        QString title = QString::fromUtf8(kTitles[option]);
        if (option == 1)
            title = mOwner ? QStringLiteral("全部文章") : QStringLiteral("只看楼主");
        else if (option == 2)
            title = mFavor ? QStringLiteral("取消收藏") : QStringLiteral("收藏帖子");
        else if (option == 9)
            title = night ? QStringLiteral("白天模式") : QStringLiteral("夜晚模式");
        b->setText(title);
        b->setIcon(QIcon(menuImage(imageName(option, night, mFavor, mOwner))));
        b->setStyleSheet(titleStyle);
    }
    mFontIndicator->setStyleSheet(QStringLiteral("background: %1;").arg(settings->frontColor().name()));
    update();
}

void ThreadToolBar::updateStatus(bool favor, bool onlyAuthor)
{
    // Both flags are stored first because updateButtonColor() picks titles and pictures from them.
    mFavor = favor;
    mOwner = onlyAuthor;
    const int fontType = Settings::defaultSetting()->fontType();
    // Font types 0 to 2 belong to buttons 6 to 8. Any other type leaves the indicator where it
    // was.
    if (fontType >= 0 && fontType <= 2)
        placeFontIndicator(6 + fontType, false);
    updateButtonColor();
}

// Moves the mark under the chosen font button and nothing more; an option that is not a font size
// is ignored.
void ThreadToolBar::updateFont(int option)
{
    if (option < 6 || option > 8)
        return;
    placeFontIndicator(option, true);
}

void ThreadToolBar::placeFontIndicator(int option, bool animated)
{
    QToolButton *target = mButtons.at(option);
    QRect frame = mFontIndicator->geometry();
    // QRect::center() rounds down, which the 1 makes up for: button 6 spans 0 to 79, its centre is
    // 39, and 39 - 15 + 1 gives 25, the x the constructor starts with. Button 7 gives 105.
    frame.moveLeft(target->geometry().center().x() - frame.width() / 2 + 1);
    if (animated)
        platform::ViewAnimation::animateGeometry(mFontIndicator, frame, 0.25);
    else
        mFontIndicator->setGeometry(frame);
}

void ThreadToolBar::optionSelect(int option)
{
    // The strip stays where the user left it, whatever the option.
    if (mOptionBlock)
        mOptionBlock(option);
}

void ThreadToolBar::brightnessChanged(float value)
{
    Settings::defaultSetting()->setScreenBrightness(value);
}

void ThreadToolBar::touchOutside()
{
    if (!mOptionBlock || mFireBlock)
        return;
    // Set before the call, so a further press outside, even one arriving while the block runs, is
    // not reported again.
    mFireBlock = true;
    mOptionBlock(kOutsideOption);
}

int ThreadToolBar::stripOffset() const
{
    return mFontContainer->horizontalScrollBar()->value();
}

// Moves the strip the least distance that brings the span into view. For a span as wide as the
// panel that means exactly to `x`, which scrollStripByPage() relies on.
void ThreadToolBar::scrollStripToVisible(int x, int width, bool animated)
{
    QScrollBar *bar = mFontContainer->horizontalScrollBar();
    // The strip's range is known only once laid out; it is fixed here.
    bar->setRange(0, kStripContentWidth - kWidth);
    const int viewport = kWidth;
    int offset = bar->value();
    if (x < offset)
        offset = x;
    else if (x + width > offset + viewport)
        offset = x + width - viewport;
    offset = qBound(0, offset, kStripContentWidth - kWidth);
    if (!animated) {
        bar->setValue(offset);
        updateIndicator();
        return;
    }
    const int from = bar->value();
    // The closing step may come when the tool bar is already gone; the guard then skips it.
    QPointer<ThreadToolBar> guard(this);
    platform::ViewAnimation::animate(
        this, 0.3, [bar, from, offset](qreal p) { bar->setValue(qRound(platform::ViewAnimation::interpolate(from, offset, p))); },
        [guard] {
            if (guard)
                guard->updateIndicator();
        });
}

// Places the arrow labels for the present offset and fades them in again. The first is the way
// forward and the second the way back, as stripEvent() reads their clicks.
void ThreadToolBar::updateIndicator()
{
    if (!mScroolIndicator1) {
        const QPixmap hint = menuImage(QStringLiteral("topic_btn_left.png"));
        mScroolIndicator1 = new platform::Label(mStrip);
        mScroolIndicator1->setPixmap(hint);
        mScroolIndicator1->resize(kHintSize, kHintSize);
        mScroolIndicator2 = new platform::Label(mStrip);
        mScroolIndicator2->setPixmap(hint.transformed(QTransform().rotate(180)));
        mScroolIndicator2->resize(kHintSize, kHintSize);
        // The label owns its effect. `place` casts the label's effect without a check, so both
        // labels need this one from the start.
        for (QLabel *hint : {mScroolIndicator1, mScroolIndicator2})
            hint->setGraphicsEffect(new QGraphicsOpacityEffect(hint));
    }
    // The centres given below are in strip coordinates, since the labels are children of the strip
    // and travel with it.
    const int x = stripOffset();
    const auto place = [](QLabel *label, int cx, int cy) {
        label->move(cx - label->width() / 2, cy - label->height() / 2);
        label->show();
        label->raise();
        auto *effect = static_cast<QGraphicsOpacityEffect *>(label->graphicsEffect());
        effect->setOpacity(0.0);
        QPointer<QGraphicsOpacityEffect> fade(effect);
        platform::ViewAnimation::animate(label, 1.0, [fade](qreal p) {
            if (fade)
                fade->setOpacity(p);
        });
    };
    // Both go first, because either end of the strip shows only one of them.
    mScroolIndicator1->hide();
    mScroolIndicator2->hide();
    if (x <= 0) {
        place(mScroolIndicator1, 311, 25);
    } else if (x <= 500) {
        place(mScroolIndicator1, 632, 25);
        place(mScroolIndicator2, 328, 25);
    } else {
        place(mScroolIndicator2, 520, 25);
    }
}

void ThreadToolBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A press anywhere else on the screen is a touch outside the panel.
    if (parentWidget() && mWatchedParent != parentWidget()) {
        if (mWatchedParent)
            mWatchedParent->removeEventFilter(this);
        mWatchedParent = parentWidget();
        mWatchedParent->installEventFilter(this);
    }
}

bool ThreadToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWatchedParent && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // Both sides are in the parent's coordinates. The test is needed because a press the panel
        // itself does not accept passes on to the parent.
        if (!geometry().contains(press->position().toPoint()))
            touchOutside();
    }
    // stripEvent() casts to QWidget without a check, so other objects are kept from it.
    if (watched != mWatchedParent && watched->isWidgetType() && stripEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Starts from the offset of the moment, so a click during a running scroll counts from where the
// strip then stands.
void ThreadToolBar::scrollStripByPage(bool forward)
{
    const int offset = stripOffset() + (forward ? kWidth : -kWidth);
    scrollStripToVisible(qBound(0, offset, kStripContentWidth - kWidth), kWidth, true);
}

bool ThreadToolBar::stripEvent(QObject *watched, QEvent *event)
{
    constexpr qreal kDragSlop = 8;
    auto *widget = static_cast<QWidget *>(watched);
    const bool onSlider = widget == mBrightnessSlider;
    switch (event->type()) {
    case QEvent::Wheel: {
        // The slider turns with the wheel only while it has the focus.
        if (onSlider && mBrightnessSlider->hasFocus())
            return false;
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        // The axis with the larger turn counts, so a sideways wheel or touchpad works as well as
        // an upright one.
        const int d = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        QScrollBar *bar = mFontContainer->horizontalScrollBar();
        // A notch (120) moves the strip 40 points; turning down goes on.
        bar->setValue(bar->value() - d / 3);
        updateIndicator();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The slider keeps its presses for its own handle; a drag that begins there never moves
        // the strip.
        if (press->button() != Qt::LeftButton || onSlider)
            return false;
        mStripPressed = true;
        mStripDragged = false;
        // Global, because the strip moves under the pointer during a drag and positions local to
        // its widgets would move with it.
        mStripPressPoint = press->globalPosition();
        mStripPressOffset = stripOffset();
        // Passed on, since the press may still turn out to be a click on the control below it.
        return false;
    }
    case QEvent::MouseMove: {
        if (!mStripPressed)
            return false;
        const qreal dx = static_cast<QMouseEvent *>(event)->globalPosition().x() - mStripPressPoint.x();
        // A move of exactly 8 points still counts as a click. Once past that the press remains a
        // drag, even if the pointer comes back.
        if (!mStripDragged && std::abs(dx) <= kDragSlop)
            return false;
        if (!mStripDragged) {
            mStripDragged = true;
            // The control under the press is not clicked by a drag.
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setDown(false);
            mScroolIndicator1->hide();
            mScroolIndicator2->hide();
        }
        // Counted from the press rather than the last move: a pull of 100 to the left from offset
        // 0 gives 0 + 100. The bar keeps the value within its range.
        mFontContainer->horizontalScrollBar()->setValue(mStripPressOffset - qRound(dx));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!mStripPressed)
            return false;
        mStripPressed = false;
        if (mStripDragged) {
            mStripDragged = false;
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setDown(false);
            updateIndicator();
            // Swallowed, so the control the drag began on does not see the release as a click.
            return true;
        }
        // Labels have no click of their own; a release without a drag stands in for it.
        if (widget == mScroolIndicator1 || widget == mScroolIndicator2) {
            scrollStripByPage(widget == mScroolIndicator1);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void ThreadToolBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Settings::defaultSetting()->borderColor(), 0.5));
    painter.drawLine(QPointF(0, 0.2), QPointF(320, 0.2));
    painter.drawLine(QPointF(0, 50), QPointF(320, 50));
    // The lines repeat the cell sizes and the strip's top as plain numbers, so a change of
    // kCellWidth or kCellHeight has to be made here too.
    painter.drawLine(QPointF(0, 100), QPointF(320, 100));
    painter.drawLine(QPointF(107, 0), QPointF(107, 100));
    painter.drawLine(QPointF(214, 0), QPointF(214, 100));
    painter.drawLine(QPointF(319, 0), QPointF(319, 150));
}
