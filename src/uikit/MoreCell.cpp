/*
 * Builds a list row from a full-width centred label and a spinner placed by hand beside the text.
 * The row is registered by name at program start, so a list can create it without calling this
 * class. startLoad, stopLoad and updateBackground each read the settings when called and write the
 * same label palette, so the last call decides the text colour.
 */
#include "uikit/MoreCell.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QFontMetrics>

const QString MoreCell::kReuseIdentifier = QStringLiteral("MoreCell");

namespace {

// The list screens load the cell by its interface name.
void registerMoreCellNib()
{
    Utility::registerNib(QStringLiteral("MoreCell"), [] { return new MoreCell; });
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerMoreCellNib)

MoreCell::MoreCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    platform::View::setBackgroundColor(this, QColor(Qt::transparent));
    mTextLabel = new platform::Label(contentView());
    mTextLabel->setObjectName(QStringLiteral("moreTextLabel"));
    mTextLabel->setAlignment(Qt::AlignCenter);
    mTextLabel->setFont(platform::View::systemFont(15));
    mActiveView = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Gray, contentView());
    mActiveView->setObjectName(QStringLiteral("moreActiveView"));
    mActiveView->setHidesWhenStopped(true);
    // Runs last because the layout uses both the label and the spinner.
    layoutSubviews();
}

void MoreCell::setTextColor(const QColor &color)
{
    QPalette palette = mTextLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    mTextLabel->setPalette(palette);
}

void MoreCell::startLoad()
{
    if (Settings::defaultSetting()->night()) {
        setTextColor(QColor::fromRgbF(0.196f, 0.196f, 0.196f));
        mActiveView->setStyle(platform::ActivityIndicatorView::Style::White);
    } else {
        setTextColor(Qt::gray);
        mActiveView->setStyle(platform::ActivityIndicatorView::Style::Gray);
    }
    mActiveView->startAnimating();
}

void MoreCell::stopLoad()
{
    setTextColor(Settings::defaultSetting()->frontColor());
    mActiveView->stopAnimating();
}

void MoreCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    setTextColor(settings->frontGrayColor());
    platform::View::setBackgroundColor(this, settings->backgroundColor2());
}

void MoreCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // The label is null until the constructor has made it; a layout before that has nothing to
    // place.
    if (!mTextLabel)
        return;
    const QRect content = contentView()->rect();
    mTextLabel->setGeometry(content);
    // The spinner sits left of the centred title.
    const int textWidth = QFontMetrics(mTextLabel->font()).horizontalAdvance(mTextLabel->text());
    const QSize spinner = mActiveView->sizeHint();
    // With a row 320 wide, a title 60 wide and a spinner 20 wide, x is 130 - 20 - 8 = 102, so the
    // spinner ends 8 short of the title. A title too wide for that gives a negative value, and the
    // spinner stays at the left edge.
    const int x = qMax(0, (content.width() - textWidth) / 2 - spinner.width() - 8);
    mActiveView->setGeometry(x, (content.height() - spinner.height()) / 2, spinner.width(), spinner.height());
}
