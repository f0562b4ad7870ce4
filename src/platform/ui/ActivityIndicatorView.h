#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace platform {

// The spinning busy indicator: twelve spokes that turn while animating. The
// style gives its size (37 points large, 20 otherwise) and colour.
class ActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget *parent = nullptr);

    Style style() const { return mStyle; }
    // Sets the colour and size of the style.
    void setStyle(Style style);
    QColor color() const { return mColor; }
    void setColor(const QColor &color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return mTimer.isActive(); }

    // Hidden while stopped (true by default).
    bool hidesWhenStopped() const { return mHidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style mStyle;
    QColor mColor;
    bool mHidesWhenStopped = true;
    int mStep = 0;
    QTimer mTimer;
};

} // namespace platform
