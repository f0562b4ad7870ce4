#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

// A button of a navigation bar or toolbar: a title, an icon, or a custom
// view of the item's own, with an action. Flexible and fixed spaces lay
// out toolbars. The bar that shows an item makes its button (or borrows the
// custom view) and follows the item's changes.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Plain, FlexibleSpace, FixedSpace };

    BarButtonItem(const QString &title, std::function<void()> action = {}, QObject *parent = nullptr);
    BarButtonItem(const QIcon &icon, std::function<void()> action = {}, QObject *parent = nullptr);
    // The item owns the custom view (and deletes it with itself). A bar shows
    // it at its own size; its own signals do the work, the action is not used.
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    ~BarButtonItem() override;

    static BarButtonItem *flexibleSpace(QObject *parent = nullptr);
    static BarButtonItem *fixedSpace(int width, QObject *parent = nullptr);

    Kind kind() const { return mKind; }

    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    QIcon icon() const { return mIcon; }
    void setIcon(const QIcon &icon);
    QWidget *customView() const { return mCustomView; }
    void setCustomView(QWidget *view);

    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);

    // The width of a fixed space.
    int width() const { return mWidth; }
    void setWidth(int width);

    void setAction(std::function<void()> action) { mAction = std::move(action); }
    // Runs the action when the item is enabled (what a tap on its button does).
    void trigger();

Q_SIGNALS:
    void changed();

private:
    BarButtonItem(Kind kind, QObject *parent);

    Kind mKind = Kind::Plain;
    QString mTitle;
    QIcon mIcon;
    QPointer<QWidget> mCustomView;
    bool mEnabled = true;
    int mWidth = 0;
    std::function<void()> mAction;
};

} // namespace platform
