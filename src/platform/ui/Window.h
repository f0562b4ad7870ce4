#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace platform {

class ViewController;

// The application's window: phone-proportioned (375 x 667 points unless the
// environment's DRAVIK_WINDOW_SIZE, "WxH", says otherwise) and hosting one
// root view controller, whose view fills it. Showing the window makes the
// root appear, hiding it makes the root disappear. Presented controllers
// show above the root inside the window.
class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    static QSize defaultSize();
    // The Window a widget is shown in, or null.
    static Window *of(const QWidget *widget);

    ViewController *rootViewController() const { return mRoot; }
    // A root without a parent becomes the window's; the old root leaves as a
    // container's child would.
    void setRootViewController(ViewController *controller);

    void makeKeyAndVisible() { show(); }

    // Applies the governing controller's status-bar wishes (see
    // ViewController) to StatusBar::shared().
    void updateStatusBarAppearance();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRoot();

    QPointer<ViewController> mRoot;
};

} // namespace platform
