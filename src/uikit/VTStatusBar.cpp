#include "uikit/VTStatusBar.h"

#include "uikit/VTStatusBarViewController.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <cmath>

using platform::ViewAnimation;

const QString VTStatusBar::kWillChangeOrientationNotification =
    QStringLiteral("UIApplicationWillChangeStatusBarOrientationNotification");
const QString VTStatusBar::kOrientationKey = QStringLiteral("UIApplicationStatusBarOrientationUserInfoKey");

namespace {

QWidget *keyWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->isWindow() && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

QFont labelFont()
{
    return platform::View::systemFont(12);
}

} // namespace

VTStatusBar::VTStatusBar(QWidget *host) : QWidget(nullptr), mHost(host ? host : keyWindow())
{
    if (mHost) {
        setParent(mHost);
        mHost->installEventFilter(this);
    } else {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    if (mHost)
        setGeometry(mHost->rect());
    if (Utility::IOSVersion70Late())
        mRootViewController = new VTStatusBarViewController(this);

    mLabelBackground = QColor(157, 200, 240);
    mLabelTextColor = QColor(Qt::white);
    mHideTimer.setSingleShot(true);
    connect(&mHideTimer, &QTimer::timeout, this, &VTStatusBar::hideTips);

    platform::NotificationCenter::defaultCenter()->addObserver(
        this, kWillChangeOrientationNotification, [this](const platform::Notification &notification) {
            const QVariant value = notification.userInfo.value(kOrientationKey);
            if (value.isValid())
                updateOrientation(Orientation(value.toInt()));
        });
    updateOrientation();
    mLabelFrame = mGeometry.bounds;
    mIconFrame = QRectF(0, 0, 20, 20);
    hide();
}

VTStatusBar::~VTStatusBar()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    stopTimer();
}

std::optional<VTStatusBarGeometry> VTStatusBar::geometryFor(Orientation orientation, const QSizeF &screen)
{
    const qreal w = screen.width();
    const qreal h = screen.height();
    switch (orientation) {
    case Orientation::Portrait:
        return VTStatusBarGeometry{0, QPointF(w / 2, kHeight / 2), QRectF(0, 0, w, kHeight)};
    case Orientation::PortraitUpsideDown:
        return VTStatusBarGeometry{180, QPointF(w / 2, h - kHeight / 2), QRectF(0, 0, w, kHeight)};
    case Orientation::LandscapeRight:
        return VTStatusBarGeometry{90, QPointF(w - kHeight / 2, h / 2), QRectF(0, 0, h, kHeight)};
    case Orientation::LandscapeLeft:
        return VTStatusBarGeometry{-90, QPointF(kHeight / 2, h / 2), QRectF(0, 0, h, kHeight)};
    }
    return std::nullopt;
}

qreal VTStatusBar::tipWidth(std::optional<qreal> textWidth, bool phone, Orientation orientation,
                            std::optional<QSize> currentMode, qreal windowWidth)
{
    const qreal width = textWidth ? *textWidth + 20 : 20;
    if (!phone)
        return std::min(width, windowWidth - 20);
    if (orientation == Orientation::Portrait || orientation == Orientation::PortraitUpsideDown)
        return 320;
    return currentMode == QSize(640, 1136) ? 568 : 480;
}

QSizeF VTStatusBar::screenSize() const
{
    if (mHost)
        return QSizeF(mHost->size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return QSizeF(screen->geometry().size());
    return QSizeF(375, 667);
}

qreal VTStatusBar::widthForText(const QString &text, const QSizeF &constraint) const
{
    std::optional<qreal> textWidth;
    if (!text.isNull()) {
        const QRectF bounds = QFontMetricsF(labelFont()).boundingRect(QRectF(QPointF(0, 0), constraint),
                                                                      Qt::TextWordWrap, text);
        textWidth = std::min(std::ceil(bounds.width()), constraint.width());
    }
    const DeviceProfile device = Utility::deviceProfile();
    const std::optional<QSize> currentMode =
        device.hasCurrentMode ? std::optional<QSize>(device.currentModeSize) : std::nullopt;
    return tipWidth(textWidth, Utility::isiPhone(), mOrientation, currentMode, mGeometry.bounds.width());
}

void VTStatusBar::updateOrientation()
{
    upNewOrientation(platform::StatusBar::shared().orientation());
}

void VTStatusBar::updateOrientation(Orientation newOrientation)
{
    upNewOrientation(newOrientation);
}

void VTStatusBar::upNewOrientation(Orientation orientation)
{
    const auto geometry = geometryFor(orientation, screenSize());
    if (!geometry)
        return;
    mOrientation = orientation;
    mGeometry = *geometry;
    update();
}

void VTStatusBar::takeSettingsColors()
{
    const Settings *settings = Settings::defaultSetting();
    mLabelBackground = settings->backgroundColor();
    mLabelTextColor = settings->frontColor();
}

void VTStatusBar::animateLabelTo(qreal y, double seconds, std::function<void()> done)
{
    const QRectF from = mLabelFrame;
    QRectF to = mLabelFrame;
    to.moveTop(y);
    // A newer slide takes over from one still running.
    const quint64 generation = ++mAnimationGeneration;
    ViewAnimation::animate(
        this, seconds,
        [this, generation, from, to](qreal p) {
            if (generation != mAnimationGeneration)
                return;
            mLabelFrame.moveTop(ViewAnimation::interpolate(from.top(), to.top(), p));
            update();
        },
        [this, generation, done = std::move(done)] {
            if (generation == mAnimationGeneration && done)
                done();
        });
}

void VTStatusBar::showTips(const QString &text)
{
    stopTimer();
    if (isVisible()) {
        mText = text;
        update();
        return;
    }
    mIconVisible = false;
    mIcon = QImage();
    const qreal w = widthForText(text, QSizeF(320, 30));
    mText = text;
    if (Utility::isiPad() && Utility::IOSVersion70Late())
        takeSettingsColors();
    const QRectF bounds = mGeometry.bounds;
    mLabelFrame = QRectF(bounds.width() - w, 0, w, bounds.height());
    show();
    raise();
    animateLabelTo(kHeight, 0.5, {});
}

void VTStatusBar::showTips(const QString &text, double hideAfterDelay)
{
    showTips(text);
    startHideTimer(hideAfterDelay);
}

void VTStatusBar::showTipsWithImage(const QImage &image, const QString &message)
{
    stopTimer();
    const QRectF bounds = mGeometry.bounds;
    const qreal w = widthForText(message, bounds.size());
    mLabelFrame = QRectF(bounds.width() - w, 0, w, bounds.height());
    mText = message;
    mIconFrame.moveCenter(QPointF(bounds.width() - mLabelFrame.width() - 15, bounds.height() / 2));
    mIcon = image;
    mIconVisible = true;
    takeSettingsColors();
    ++mAnimationGeneration;
    show();
    raise();
    update();
}

void VTStatusBar::hideTips()
{
    animateLabelTo(0, 0.35, [this] {
        stopTimer();
        hide();
    });
}

void VTStatusBar::startHideTimer(double seconds)
{
    stopTimer();
    mHideTimer.start(std::max(0, int(std::lround(seconds * 1000))));
}

void VTStatusBar::stopTimer()
{
    mHideTimer.stop();
}

bool VTStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mHost && event->type() == QEvent::Resize) {
        setGeometry(mHost->rect());
        upNewOrientation(mOrientation);
    }
    return QWidget::eventFilter(watched, event);
}

void VTStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Into the tip window's own coordinates.
    painter.translate(mGeometry.centre);
    painter.rotate(mGeometry.rotation);
    painter.translate(-mGeometry.bounds.width() / 2, -mGeometry.bounds.height() / 2);

    painter.fillRect(mLabelFrame, mLabelBackground);
    painter.setFont(labelFont());
    painter.setPen(mLabelTextColor);
    const QString shown = QFontMetricsF(labelFont()).elidedText(mText, Qt::ElideRight, mLabelFrame.width());
    painter.drawText(mLabelFrame, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    if (mIconVisible) {
        painter.fillRect(mIconFrame, Qt::red);
        if (!mIcon.isNull())
            painter.drawImage(mIconFrame, mIcon);
    }
}
