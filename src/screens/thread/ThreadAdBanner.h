#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class ThreadViewController;

// The banner ad of a thread screen: the ad centre's container at the
// bottom edge of the screen while its bottom bar is hidden. A banner that
// arrives while the bar is hidden comes at once; showing the bar takes the
// banner away, hiding it brings the banner back (sliding up from below the
// edge), and leaving the screen takes it away for good.
class ThreadAdBanner : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.25;

    explicit ThreadAdBanner(ThreadViewController *screen);
    ~ThreadAdBanner() override;

    // The bar came up: the banner leaves.
    void barShown();
    // The bar goes down: true when a banner takes its place (it slides up
    // from below the edge).
    bool barHidden();
    // The screen is left.
    void hideAd();
    // Whether the banner sits in the screen now.
    bool isShown() const;

private:
    // Places the container centred across with its bottom at `bottom`.
    bool place(int bottom);
    bool canShow() const;

    QPointer<ThreadViewController> mScreen;
};
