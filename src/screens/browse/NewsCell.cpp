#include "screens/browse/NewsCell.h"

#include "forum/model/BBSNews.h"
#include "forum/model/Settings.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/browse/ListImageLoader.h"

#include <QFontMetricsF>
#include <QPixmap>
#include <cmath>

const QString NewsCell::kReuseIdentifier = QStringLiteral("NewsCell");

namespace {

constexpr qreal kMaxThumbWidth = 60;
constexpr qreal kMaxTextHeight = 50;
constexpr qreal kMaxPhotoWidth = 250;

const QFont &titleFont()
{
    static const QFont font = platform::View::systemFont(15, true);
    return font;
}

const QFont &dateFont()
{
    static const QFont font = platform::View::systemFont(9);
    return font;
}

const QFont &detailFont()
{
    static const QFont font = platform::View::systemFont(13);
    return font;
}

QRect pixelRect(const QRectF &rect)
{
    return rect.toAlignedRect();
}

void setColour(QWidget *view, const QColor &colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, colour);
    view->setPalette(palette);
}

} // namespace

NewsCell::NewsCell(const QString &reuseIdentifier, QWidget *parent) : ItemCell(reuseIdentifier, parent)
{
    // The card has labels of its own.
    for (QLabel *label : {titleLabel(), dateLabel(), writterLabel(), replyLabel(), indicatorView()})
        label->hide();
    auto *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(this, BBSNews::kDownloadPhotoNotification, &NewsCell::updatePhoto);
    center->addObserver(this, BBSNews::kDownloadThumbnailNotification, &NewsCell::updateThunbnail);
}

NewsCell::~NewsCell()
{
    if (mThumbnailView)
        ListImageLoader::shared()->cancel(mThumbnailView);
    if (mImageView)
        ListImageLoader::shared()->cancel(mImageView);
}

BBSNews *NewsCell::news() const
{
    return qobject_cast<BBSNews *>(item().data());
}

// --- Layout computation ---

QSizeF NewsCell::titlesize(const QString &text, const QFont &font, const QSizeF &size)
{
    if (text.isEmpty())
        return QSizeF();
    const QRectF measured = QFontMetricsF(font).boundingRect(
        QRectF(QPointF(0, 0), size), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return QSizeF(std::min(measured.width(), size.width()), std::min(measured.height(), size.height()));
}

NewsItemLayout NewsCell::layoutForItem(const BBSNews &item, qreal width)
{
    NewsItemLayout layout;
    qreal y = thumbnailYSetOff() + 16;
    const bool hasThumbnail = !item.thumbnail().isEmpty();
    const qreal gap = hasThumbnail ? 10 : 0;
    const qreal textWidth = width - 32;
    qreal thumbWidth =
        item.thumbWidth() < 1 ? kMaxThumbWidth : std::min<qreal>(item.thumbWidth(), kMaxThumbWidth);

    const QSizeF title = titlesize(
        item.title(), titleFont(),
        QSizeF(std::max<qreal>(0, textWidth - (hasThumbnail ? thumbWidth : 0) - gap), kMaxTextHeight));
    layout.setTitleRect(QRectF(14, y, title.width(), std::min(title.height(), kMaxTextHeight)));

    qreal block = layout.titleRect().height();
    if (hasThumbnail) {
        // Without both sizes the thumbnail is square; a width below 1 has no
        // proportions to scale by.
        const qreal height = item.thumbHeight() < 1 || item.thumbWidth() < 1
                                 ? kMaxThumbWidth
                                 : std::floor(thumbWidth * item.thumbHeight() / item.thumbWidth());
        layout.setThumbnialRect(QRectF(width - 6 - gap - thumbWidth, y, thumbWidth, height));
        block = std::max(block, height);
    }

    y += block + 3;
    layout.setSourceRect(QRectF(14, y, 120, 13));
    layout.setPubRect(QRectF(width - 136, y, 120, 13));
    y += 13 + 6;

    if (!item.photo().isEmpty() && item.photoWidth() > 0 && item.photoHeight() > 0) {
        const qreal photoWidth = std::min<qreal>(item.photoWidth(), kMaxPhotoWidth);
        const qreal photoHeight = std::floor(qreal(item.photoHeight()) / item.photoWidth() * photoWidth);
        layout.setImageRect(QRectF((width - photoWidth) / 2, y, photoWidth, photoHeight));
        y += photoHeight + 12;
    }

    if (!item.detail().isEmpty()) {
        layout.setLineRect(QRectF(14, y - 3, width - 28, 0.6));
        const QSizeF detail = titlesize(item.detail(), detailFont(), QSizeF(textWidth, kMaxTextHeight));
        layout.setDetailRect(QRectF(14, y, detail.width(), detail.height()));
        y += detail.height() + 6;
    }

    layout.setContainerRect(QRectF(8, 10, width - 16, y));
    layout.setHeight(y + 10);
    return layout;
}

std::optional<NewsItemLayout> NewsCell::storedLayout(const BBSNews &item)
{
    const QVariant stored = item.layout();
    if (!stored.canConvert<NewsItemLayout>() || stored.typeId() != qMetaTypeId<NewsItemLayout>())
        return std::nullopt;
    return stored.value<NewsItemLayout>();
}

qreal NewsCell::heightOfCell(BBSNews *item, qreal width)
{
    if (!item)
        return 0;
    if (const std::optional<NewsItemLayout> stored = storedLayout(*item))
        return stored->height();
    const NewsItemLayout layout = layoutForItem(*item, width);
    item->setLayout(QVariant::fromValue(layout));
    return layout.height();
}

// --- Views ---

void NewsCell::buildViews()
{
    if (mContainerView)
        return;
    QWidget *content = contentView();
    mContainerView = new QWidget(content);
    mContainerView->setObjectName(QStringLiteral("newsContainer"));
    mContainerView->setAttribute(Qt::WA_StyledBackground);
    mSelectedFlagView = new QWidget(content);
    mSelectedFlagView->setObjectName(QStringLiteral("newsSelectedFlag"));
    auto *title = new platform::Label(content);
    title->setElideMode(Qt::ElideRight);
    mTitleLab = title;
    mTitleLab->setObjectName(QStringLiteral("newsTitle"));
    mTitleLab->setWordWrap(true);
    mTitleLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mSourceLabel = new platform::Label(content);
    mSourceLabel->setObjectName(QStringLiteral("newsSource"));
    mSourceLabel->setFont(dateFont());
    mPubdateLable = new platform::Label(content);
    mPubdateLable->setObjectName(QStringLiteral("newsPubdate"));
    mPubdateLable->setFont(dateFont());
    mPubdateLable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *detail = new platform::Label(content);
    detail->setElideMode(Qt::ElideRight);
    mDetailLabel = detail;
    mDetailLabel->setObjectName(QStringLiteral("newsDetail"));
    mDetailLabel->setFont(detailFont());
    mDetailLabel->setWordWrap(true);
    mDetailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mThumbnailView = new platform::Label(content);
    mThumbnailView->setObjectName(QStringLiteral("newsThumbnail"));
    mThumbnailView->setScaledContents(true);
    mImageView = new platform::Label(content);
    mImageView->setObjectName(QStringLiteral("newsPhoto"));
    mImageView->setScaledContents(true);
    mLineView = new QWidget(content);
    mLineView->setObjectName(QStringLiteral("newsLine"));
    mLineView->setAutoFillBackground(true);
}

void NewsCell::layout()
{
    buildViews();
    const Settings *settings = Settings::defaultSetting();
    BBSNews *item = news();
    const NewsItemLayout frames = item ? storedLayout(*item).value_or(NewsItemLayout()) : NewsItemLayout();

    mContainerView->setStyleSheet(QStringLiteral("#newsContainer { background: %1; border: 1px solid %2; }")
                                      .arg(settings->blockColor().name(QColor::HexArgb),
                                           settings->borderColor().name(QColor::HexArgb)));
    mContainerView->setGeometry(pixelRect(frames.containerRect()));

    mTitleLab->setFont(titleFont());
    mTitleLab->setText(item ? item->title() : QString());
    mTitleLab->setGeometry(pixelRect(frames.titleRect()));
    setColour(mTitleLab, settings->frontColor());

    mSourceLabel->setText(item ? item->postDateString() : QString());
    mSourceLabel->setGeometry(pixelRect(frames.sourceRect()));
    setColour(mSourceLabel, settings->frontGrayColor());
    mPubdateLable->setGeometry(pixelRect(frames.pubRect()));

    platform::View::setBackgroundColor(mLineView, settings->borderColor());
    mLineView->setGeometry(QRect(frames.lineRect().topLeft().toPoint(),
                                 QSize(int(frames.lineRect().width()), frames.lineRect().isEmpty() ? 0 : 1)));
    mLineView->setVisible(!frames.lineRect().isNull());

    mDetailLabel->setText(item ? item->detail() : QString());
    mDetailLabel->setGeometry(pixelRect(frames.detailRect()));
    setColour(mDetailLabel, settings->frontGrayColor());

    const QString referer = item ? item->urlString() : QString();
    mThumbnailView->setGeometry(pixelRect(frames.thumbnialRect()));
    mThumbnailView->setVisible(item && !item->thumbnail().isEmpty());
    if (item && !item->thumbnail().isEmpty())
        ListImageLoader::shared()->load(mThumbnailView, item->thumbnail(), referer,
                                        settings->placeholderImage());
    mImageView->setGeometry(pixelRect(frames.imageRect()));
    mImageView->setVisible(item && !item->photo().isEmpty() && !frames.imageRect().isNull());
    if (item && !item->photo().isEmpty())
        ListImageLoader::shared()->load(mImageView, item->photo(), referer, settings->placeholderImage());

    mSelectedFlagView->setGeometry(
        QRect(0, int(frames.containerRect().top()), 3, int(frames.containerRect().height())));
    mNight = settings->night();
}

void NewsCell::updateUI()
{
    BBSNews *item = news();
    if (item && !storedLayout(*item))
        heightOfCell(item, width());
    layout();
}

void NewsCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(this, settings->blockColor());
    platform::View::setBackgroundColor(contentView(), settings->blockColor());
    setSelectedBackgroundView(new QWidget);
    layout();
}

void NewsCell::setHighlighted(bool highlighted, bool animated)
{
    ItemCell::setHighlighted(highlighted, animated);
    if (!mContainerView)
        return;
    const Settings *settings = Settings::defaultSetting();
    const QColor fill = highlighted ? settings->hightLightColor() : settings->blockColor();
    mContainerView->setStyleSheet(
        QStringLiteral("#newsContainer { background: %1; border: 1px solid %2; }")
            .arg(fill.name(QColor::HexArgb), settings->borderColor().name(QColor::HexArgb)));
}

void NewsCell::setItemSelected(bool selected)
{
    buildViews();
    platform::View::setBackgroundColor(mSelectedFlagView, selected ? mSelectColor : QColor(Qt::transparent));
}

void NewsCell::layoutSubviews()
{
    ItemCell::layoutSubviews();
    for (QLabel *label : {titleLabel(), dateLabel(), writterLabel(), replyLabel(), indicatorView()}) {
        if (label)
            label->hide();
    }
}

void NewsCell::itemWillChanged()
{
    if (mThumbnailView)
        ListImageLoader::shared()->cancel(mThumbnailView);
    if (mImageView)
        ListImageLoader::shared()->cancel(mImageView);
}

void NewsCell::updateThunbnail(const platform::Notification &notification)
{
    BBSNews *item = news();
    if (!item || !mThumbnailView || notification.object.value<QObject *>() != item)
        return;
    const QImage image = item->getThumbnail();
    if (!image.isNull())
        mThumbnailView->setPixmap(QPixmap::fromImage(image));
}

void NewsCell::updatePhoto(const platform::Notification &notification)
{
    BBSNews *item = news();
    if (!item || !mImageView || notification.object.value<QObject *>() != item)
        return;
    const QImage image = item->getPhoto();
    if (!image.isNull())
        mImageView->setPixmap(QPixmap::fromImage(image));
}
