#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class BBSDelegate;
class QWidget;

// The life cycle of a desktop application told to its delegate the way a
// phone tells it: minimising or hiding the window is going to the
// background, restoring or showing it again is returning to the foreground
// (then becoming active), and quitting terminates. A mere change of focus
// is neither. Closing the window quits; it does not go to the background
// first.
class ApplicationLifecycle : public QObject
{
    Q_OBJECT
public:
    enum class State { NotLaunched, Active, Background, Terminated };

    explicit ApplicationLifecycle(BBSDelegate *delegate, QObject *parent = nullptr);
    ~ApplicationLifecycle() override;

    // Launches the delegate, makes it active, and from then on follows its
    // window and the application's quit.
    void launch(const QVariantMap &launchOptions = QVariantMap());

    State state() const { return mState; }

    // The transitions, also for callers that learn of them otherwise.
    void enterBackground();
    void returnToForeground();
    void terminate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *window);

    QPointer<BBSDelegate> mDelegate;
    QPointer<QWidget> mWindow;
    State mState = State::NotLaunched;
    bool mClosing = false;
};
