#pragma once

#include <QDateTime>
#include <QWidget>

// A news list's section header drawn as a tab: a four-cornered shape 120
// points wide at the top, slanting to 101 at the bottom, in the block
// colour with a border. The date is held, not drawn.
class NewsHeader : public QWidget
{
    Q_OBJECT
public:
    explicit NewsHeader(QWidget *parent = nullptr);

    QDateTime pubDate() const { return mPubDate; }
    void setPubDate(const QDateTime &date) { mPubDate = date; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDateTime mPubDate;
};
