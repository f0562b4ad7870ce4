#pragma once

#include <QColor>
#include <QWidget>

// The drawn section header of the topic lists: a fill (its colour, else the
// settings' block colour) and a small title at the left (its title colour,
// else the settings' text colour). Reads the palette whenever it draws.
class StandartHeader : public QWidget
{
    Q_OBJECT
public:
    explicit StandartHeader(QWidget *parent = nullptr);

    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    // Invalid: the settings' colour.
    QColor color() const { return mColor; }
    void setColor(const QColor &color);
    QColor titleColor() const { return mTitleColor; }
    void setTitleColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mTitle;
    QColor mColor;
    QColor mTitleColor;
};
