#include "screens/posting/PostingImages.h"

#include "uikit/UIKitImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kScale = 2;
constexpr int kPoints = 30;
const QColor kInk(0x7a, 0x80, 0x8c); // reads on the day and the night bar alike

QPixmap canvas()
{
    QPixmap pixmap(kPoints * kScale, kPoints * kScale);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(kScale);
    return pixmap;
}

QPixmap drawPhoto()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.8));
    p.drawRoundedRect(QRectF(5, 8, 20, 15), 2.5, 2.5);
    QPainterPath hills;
    hills.moveTo(7, 21);
    hills.lineTo(12.5, 14.5);
    hills.lineTo(16, 18);
    hills.lineTo(19, 15.5);
    hills.lineTo(23, 21);
    p.drawPath(hills);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(20, 12), 1.6, 1.6);
    return pixmap;
}

QPixmap drawEmotion()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.8));
    p.drawEllipse(QPointF(15, 15), 10, 10);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(11.5, 12.5), 1.4, 1.4);
    p.drawEllipse(QPointF(18.5, 12.5), 1.4, 1.4);
    p.setBrush(Qt::NoBrush);
    QPainterPath smile;
    smile.moveTo(10.5, 17.5);
    smile.quadTo(15, 22.5, 19.5, 17.5);
    p.drawPath(smile);
    return pixmap;
}

QPixmap drawKeyboard()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.8));
    p.drawRoundedRect(QRectF(4, 8, 22, 14), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col)
            p.drawRect(QRectF(7 + col * 3.6, 10.5 + row * 3.5, 2, 2));
    }
    p.drawRect(QRectF(10, 18, 10, 1.8));
    return pixmap;
}

QPixmap drawWords()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.8));
    p.drawRoundedRect(QRectF(5, 6, 20, 15), 3, 3);
    QPainterPath tail;
    tail.moveTo(10, 21);
    tail.lineTo(9, 25.5);
    tail.lineTo(14.5, 21);
    p.drawPath(tail);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(9, 10.5 + i * 3.5), QPointF(21 - i * 3, 10.5 + i * 3.5));
    return pixmap;
}

} // namespace

QPixmap PostingImages::imageNamed(const QString &name)
{
    static QHash<QString, QPixmap> made;
    if (const auto it = made.constFind(name); it != made.cend())
        return *it;
    QPixmap pixmap = UIKitImages::imageNamed(name);
    if (pixmap.isNull()) {
        if (name == QLatin1String("key_img_photo.png"))
            pixmap = drawPhoto();
        else if (name == QLatin1String("key_img_emotion.png"))
            pixmap = drawEmotion();
        else if (name == QLatin1String("key_img_keyborad.png") ||
                 name == QLatin1String("key_img_keyboard.png"))
            pixmap = drawKeyboard();
        else if (name == QLatin1String("key_img_words.png") || name == QLatin1String("key_img_word.png"))
            pixmap = drawWords();
    }
    made.insert(name, pixmap);
    return pixmap;
}
