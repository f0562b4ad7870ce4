#include "platform/ui/TableViewCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <QPixmap>
#include <QToolButton>

namespace platform {

namespace {

constexpr int kMargin = 15;

} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), mStyle(style), mReuseIdentifier(reuseIdentifier)
{
    resize(320, 44);
    View::setBackgroundColor(this, Qt::white);
    mContentView = new QWidget(this);
    mSeparator = new QWidget(this);
    mSeparator->setAttribute(Qt::WA_TransparentForMouseEvents);
    mSeparator->hide();
    layoutSubviews();
}

TableViewCell::~TableViewCell() = default;

QLabel *TableViewCell::textLabel()
{
    if (!mTextLabel) {
        mTextLabel = new Label(mContentView);
        mTextLabel->setFont(View::systemFont(mStyle == Style::Value2 ? 12 : 18, mStyle == Style::Value2));
        if (mStyle == Style::Value2) {
            mTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QPalette p = mTextLabel->palette();
            p.setColor(QPalette::WindowText, View::tintColor());
            mTextLabel->setPalette(p);
        }
        mTextLabel->show();
        layoutSubviews();
    }
    return mTextLabel;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (mStyle == Style::Default)
        return nullptr;
    if (!mDetailLabel) {
        mDetailLabel = new Label(mContentView);
        mDetailLabel->setFont(View::systemFont(mStyle == Style::Subtitle ? 12 : (mStyle == Style::Value2 ? 15 : 17)));
        if (mStyle == Style::Value1) {
            mDetailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QPalette p = mDetailLabel->palette();
            p.setColor(QPalette::WindowText, QColor(142, 142, 147));
            mDetailLabel->setPalette(p);
        }
        mDetailLabel->show();
        layoutSubviews();
    }
    return mDetailLabel;
}

QLabel *TableViewCell::imageView()
{
    if (!mImageView) {
        mImageView = new Label(mContentView);
        mImageView->show();
        layoutSubviews();
    }
    return mImageView;
}

void TableViewCell::setBackgroundView(QWidget *view)
{
    if (view == mBackgroundView)
        return;
    delete mBackgroundView;
    mBackgroundView = view;
    if (view) {
        view->setParent(this);
        view->lower();
        view->show();
    }
    updateSelectionLook();
    layoutSubviews();
}

QWidget *TableViewCell::selectedBackgroundView()
{
    if (!mSelectedBackgroundView) {
        auto *view = new QWidget(this);
        View::setBackgroundColor(view, View::selectionColor());
        view->hide();
        mSelectedBackgroundView = view;
        mCustomSelectedBackground = false;
        updateSelectionLook();
        layoutSubviews();
    }
    return mSelectedBackgroundView;
}

void TableViewCell::setSelectedBackgroundView(QWidget *view)
{
    if (view == mSelectedBackgroundView)
        return;
    delete mSelectedBackgroundView;
    mSelectedBackgroundView = view;
    mCustomSelectedBackground = view != nullptr;
    if (view) {
        view->setParent(this);
        view->hide();
    }
    updateSelectionLook();
    layoutSubviews();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    mSelectionStyle = style;
    updateSelectionLook();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    if (type == mAccessoryType)
        return;
    mAccessoryType = type;
    delete mBuiltInAccessory;
    mBuiltInAccessory = nullptr;
    switch (type) {
    case AccessoryType::None:
        break;
    case AccessoryType::DisclosureIndicator:
    case AccessoryType::Checkmark: {
        auto *label = new Label(type == AccessoryType::Checkmark ? QStringLiteral("\u2713") : QStringLiteral("\u203A"),
                                 this);
        label->setFont(View::systemFont(type == AccessoryType::Checkmark ? 18 : 24));
        label->setAlignment(Qt::AlignCenter);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText,
                   type == AccessoryType::Checkmark ? View::tintColor() : QColor(199, 199, 204));
        label->setPalette(p);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        mBuiltInAccessory = label;
        break;
    }
    case AccessoryType::DetailDisclosureButton: {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setText(QStringLiteral("\u24D8"));
        button->setFont(View::systemFont(20));
        connect(button, &QToolButton::clicked, this, &TableViewCell::accessoryButtonTapped);
        mBuiltInAccessory = button;
        break;
    }
    }
    if (mBuiltInAccessory)
        mBuiltInAccessory->setVisible(!mAccessoryView);
    layoutSubviews();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    if (view == mAccessoryView)
        return;
    delete mAccessoryView;
    mAccessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    if (mBuiltInAccessory)
        mBuiltInAccessory->setVisible(!view);
    layoutSubviews();
}

void TableViewCell::setSelected(bool selected, bool)
{
    mSelected = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    mHighlighted = highlighted;
    updateSelectionLook();
}

void TableViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
}

void TableViewCell::updateSelectionLook()
{
    const bool show = (mSelected || mHighlighted) && mSelectionStyle != SelectionStyle::None;
    if (show)
        selectedBackgroundView();
    if (mSelectedBackgroundView) {
        mSelectedBackgroundView->setVisible(show);
        if (show) {
            mSelectedBackgroundView->stackUnder(mContentView);
            if (mBackgroundView)
                mBackgroundView->stackUnder(mSelectedBackgroundView);
        }
    }
}

int TableViewCell::accessoryWidth() const
{
    if (mAccessoryView)
        return mAccessoryView->width() + 2 * kMargin;
    switch (mAccessoryType) {
    case AccessoryType::None:
        return 0;
    case AccessoryType::DisclosureIndicator:
        return 33;
    case AccessoryType::Checkmark:
        return 39;
    case AccessoryType::DetailDisclosureButton:
        return 48;
    }
    return 0;
}

void TableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    const int aw = accessoryWidth();
    if (mBackgroundView)
        mBackgroundView->setGeometry(0, 0, w, h);
    if (mSelectedBackgroundView)
        mSelectedBackgroundView->setGeometry(0, 0, w, h);
    mContentView->setGeometry(0, 0, qMax(0, w - aw), h);
    if (mAccessoryView) {
        const QSize s = mAccessoryView->size();
        mAccessoryView->move(w - kMargin - s.width(), (h - s.height()) / 2);
    } else if (mBuiltInAccessory) {
        mBuiltInAccessory->setGeometry(w - aw, 0, aw - 6, h);
    }
    mSeparator->setGeometry(kMargin, h - 1, qMax(0, w - kMargin), 1);
    mSeparator->raise();

    const int cw = mContentView->width();
    int x = kMargin;
    if (mImageView) {
        const QSize ps = mImageView->pixmap().isNull() ? QSize() : mImageView->pixmap().deviceIndependentSize().toSize();
        if (!ps.isEmpty()) {
            mImageView->setGeometry(kMargin, (h - ps.height()) / 2, ps.width(), ps.height());
            x += ps.width() + kMargin;
        } else {
            mImageView->setGeometry(0, 0, 0, 0);
        }
    }
    const int textWidth = qMax(0, cw - x - kMargin);
    switch (mStyle) {
    case Style::Default:
        if (mTextLabel)
            mTextLabel->setGeometry(x, 0, textWidth, h);
        break;
    case Style::Value1:
        if (mTextLabel)
            mTextLabel->setGeometry(x, 0, textWidth, h);
        if (mDetailLabel)
            mDetailLabel->setGeometry(x, 0, textWidth, h);
        break;
    case Style::Value2: {
        const int split = 67;
        if (mTextLabel)
            mTextLabel->setGeometry(x, 0, split, h);
        if (mDetailLabel)
            mDetailLabel->setGeometry(x + split + 6, 0, qMax(0, textWidth - split - 6), h);
        break;
    }
    case Style::Subtitle: {
        const int th = mTextLabel ? mTextLabel->fontMetrics().height() : 0;
        const int dh = mDetailLabel ? mDetailLabel->fontMetrics().height() : 0;
        const int top = (h - th - dh) / 2;
        if (mTextLabel)
            mTextLabel->setGeometry(x, top, textWidth, th);
        if (mDetailLabel)
            mDetailLabel->setGeometry(x, top + th, textWidth, dh);
        break;
    }
    }
}

void TableViewCell::setSeparator(bool visible, const QColor &color)
{
    // Asked again each time the cell is shown: the palette only changes with
    // the colour.
    if (View::backgroundColor(mSeparator) != color)
        View::setBackgroundColor(mSeparator, color);
    mSeparator->setVisible(visible);
    if (visible)
        mSeparator->raise();
}

TableView *TableViewCell::tableView() const
{
    return mTableView;
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

} // namespace platform
