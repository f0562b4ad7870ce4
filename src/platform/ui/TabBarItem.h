#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <optional>

namespace platform {

// A tab of a tab bar: title, image, the image shown while selected, and
// title colours for the normal and selected states (the bar's own when
// unset).
class TabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);
    TabBarItem(const QString &title, const QIcon &image, QObject *parent = nullptr);

    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    QIcon image() const { return mImage; }
    void setImage(const QIcon &image);
    // Null: the image is shown selected too.
    QIcon selectedImage() const { return mSelectedImage; }
    void setSelectedImage(const QIcon &image);
    // Both images at once, as a theme sets them.
    void setImages(const QIcon &selected, const QIcon &normal);

    std::optional<QColor> titleColor(bool selected) const { return selected ? mSelectedColor : mNormalColor; }
    void setTitleColor(const QColor &color, bool selected);

    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

Q_SIGNALS:
    void changed();

private:
    QString mTitle;
    QIcon mImage;
    QIcon mSelectedImage;
    std::optional<QColor> mNormalColor;
    std::optional<QColor> mSelectedColor;
    int mTag = 0;
};

} // namespace platform
