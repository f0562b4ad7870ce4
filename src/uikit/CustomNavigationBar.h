#pragma once

#include "platform/ui/NavigationBar.h"

#include <QPixmap>
#include <QPointer>

#include "platform/ui/NavigationController.h"

// A navigation bar drawn with a picture, with a drawn back button (the
// picture "back.png" stretched behind the back item's title) in place of
// the bar's own.
class CustomNavigationBar : public platform::NavigationBar
{
    Q_OBJECT
public:
    // The widest drawn back button.
    static constexpr int kMaxBackButtonWidth = 160;

    explicit CustomNavigationBar(QWidget *parent = nullptr);

    QPixmap image() const { return mImage; }
    // Stores the picture and redraws.
    void setImage(const QPixmap &image);

    // The controller whose top screen back() pops. Not owned.
    platform::NavigationController *navigationController() const { return mNavigationController; }
    void setNavigationController(platform::NavigationController *controller) { mNavigationController = controller; }

    // With a picture, a back item with a title, and a top item without a
    // custom left view: makes the drawn back button the top item's left
    // button. Runs when the bar is resized or shown.
    void layoutSubviews();
    // Pops the top screen, animated.
    void back();

    // The width of a drawn back button for the title.
    static int backButtonWidth(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPixmap mImage;
    QPointer<platform::NavigationController> mNavigationController;
};
