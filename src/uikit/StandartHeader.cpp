#include "uikit/StandartHeader.h"

#include "forum/model/Settings.h"
#include "platform/ui/View.h"

#include <QPainter>

StandartHeader::StandartHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("standartHeader"));
    resize(320, 22);
}

void StandartHeader::setTitle(const QString &title)
{
    mTitle = title;
    update();
}

void StandartHeader::setColor(const QColor &color)
{
    mColor = color;
    update();
}

void StandartHeader::setTitleColor(const QColor &color)
{
    mTitleColor = color;
    update();
}

void StandartHeader::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    QPainter painter(this);
    const QRectF r = rect();
    painter.fillRect(r, mColor.isValid() ? mColor : settings->blockColor());
    if (mTitle.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(mTitleColor.isValid() ? mTitleColor : settings->frontColor());
    painter.setFont(platform::View::systemFont(11));
    painter.drawText(QRectF(10, 4.5, 65, r.height() - 3), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, mTitle);
}
