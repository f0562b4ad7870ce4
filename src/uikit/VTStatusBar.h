#pragma once

#include "platform/ui/StatusBar.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <optional>

class VTStatusBarViewController;

// Where the tip window lies for an interface orientation: turned by
// `rotation` degrees about `centre`, `bounds` in its own coordinates.
struct VTStatusBarGeometry
{
    qreal rotation = 0;
    QPointF centre;
    QRectF bounds;
};

// A one-line tip over the status bar, with an optional icon: it slides in
// under the status bar and can hide itself after a delay.
//
// A desktop window has no status bar of its own, so the tip window is an
// overlay over the top of its host window (the phone-shaped main window by
// default), drawn by hand and transparent to touches. Positions below are in
// the tip window's coordinates: a strip as wide as the status bar and 20
// high; the label slides to y = 20, just under it.
//
// The label colours of the pad layout and of icon tips are the settings
// record's background and front colours at the time of the show.
class VTStatusBar : public QWidget
{
    Q_OBJECT
public:
    using Orientation = platform::StatusBar::Orientation;

    static constexpr qreal kHeight = 20;
    // The notification a change of interface orientation is announced with;
    // its user info holds the new orientation (an int of Orientation) under
    // kOrientationKey.
    static const QString kWillChangeOrientationNotification;
    static const QString kOrientationKey;

    // Without a host, the key window (or the first window) hosts the tip.
    explicit VTStatusBar(QWidget *host = nullptr);
    ~VTStatusBar() override;

    void updateOrientation();
    void updateOrientation(Orientation newOrientation);
    void upNewOrientation(Orientation orientation);

    void showTips(const QString &text);
    void showTips(const QString &text, double hideAfterDelay);
    void showTipsWithImage(const QImage &image, const QString &message);
    void hideTips();
    void startHideTimer(double seconds);
    void stopTimer();

    // What the tip window shows.
    bool isTipVisible() const { return isVisible(); }
    QString text() const { return mText; }
    QRectF labelFrame() const { return mLabelFrame; }
    QColor labelBackgroundColor() const { return mLabelBackground; }
    QColor labelTextColor() const { return mLabelTextColor; }
    bool isIconVisible() const { return mIconVisible; }
    QRectF iconFrame() const { return mIconFrame; }
    bool isHideTimerActive() const { return mHideTimer.isActive(); }
    VTStatusBarGeometry geometryInHost() const { return mGeometry; }
    VTStatusBarViewController *rootViewController() const { return mRootViewController; }

    // The tip window's place for an orientation on a screen of `screen` size;
    // nothing for an orientation it doesn't know.
    static std::optional<VTStatusBarGeometry> geometryFor(Orientation orientation, const QSizeF &screen);

    // The label's width: the text's width plus 20 (20 without a text), at
    // most the window's width - 20. On a phone the status bar's full length
    // instead: 320 upright; on its side 568 when the screen's current mode is
    // 640 x 1136 pixels, else 480 (also without a current mode).
    static qreal tipWidth(std::optional<qreal> textWidth, bool phone, Orientation orientation,
                          std::optional<QSize> currentMode, qreal windowWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal widthForText(const QString &text, const QSizeF &constraint) const;
    QSizeF screenSize() const;
    void animateLabelTo(qreal y, double seconds, std::function<void()> done);
    void takeSettingsColors();

    QPointer<QWidget> mHost;
    VTStatusBarViewController *mRootViewController = nullptr;
    Orientation mOrientation = Orientation::Portrait;
    VTStatusBarGeometry mGeometry;

    QString mText;
    QRectF mLabelFrame;
    QColor mLabelBackground;
    QColor mLabelTextColor;
    bool mIconVisible = false;
    QImage mIcon;
    QRectF mIconFrame;
    QTimer mHideTimer;
    quint64 mAnimationGeneration = 0;
};
