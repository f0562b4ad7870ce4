/*
 * Searches for a city while the user types and reports the chosen row, or no row on cancel. Each
 * text change refills mFiltered from the city database and reloads the table, which asks this
 * controller for its rows; a selection goes out through disVisable() on a later turn. Colours are
 * applied by configureSearchBar() at load and again when "night" changes. The field and the rows
 * paint themselves from a kept picture and kept text layouts, so that typing repaints little.
 */
#include "weather/AddSearchViewController.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "weather/AddSearchViewControllerResultDelegate.h"
#include "weather/WeatherCityListDB.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// CityNameCell registers under this identifier and cellForRow() dequeues by it and casts without a
// check, so no other cell type may use it in this table.
const QString kCellIdentifier = QStringLiteral("_SearchTableCell_");
constexpr int kMaxNameLayouts = 512;

// Reports its size changes to the controller, which places the widgets by hand without a Qt
// layout.
class SearchScreenView : public QWidget
{
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

// The search field: a frameless line edit over a rounded field of its own
// colour, on the bar's colour. The field is a picture made once per size and
// colours, and it covers the whole field, so a keystroke paints a copy of it
// and the text, nothing behind it.
class SearchField : public QLineEdit
{
public:
    static constexpr qreal kRadius = 5;
    static constexpr int kTextMargin = 6;

    explicit SearchField(QWidget *parent) : QLineEdit(parent)
    {
        setFrame(false);
        setTextMargins(kTextMargin, 0, kTextMargin, 0);
        // Promises Qt that paintEvent() fills every pixel, so nothing is erased or drawn behind
        // the field first. The picture has to go on covering the whole widget, or stale pixels
        // would show.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The field's colour and the bar's behind its corners; the line edit's
    // own base stays clear over them.
    void setFieldColors(const QColor &field, const QColor &behind)
    {
        if (field == mFieldColor && behind == mBehindColor)
            return;
        mFieldColor = field;
        mBehindColor = behind;
        // A null picture makes the next paint build a new one.
        mField = QPixmap();
        QPalette clear = palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        setPalette(clear);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const qreal ratio = devicePixelRatioF();
        // The picture is also rebuilt when the widget's size or the screen's pixel ratio changes.
        // A field of 200 by 32 at ratio 2 gets an image of 400 by 64 pixels, whose
        // device-independent size is 200 by 32 again, so the next paint reuses it.
        if (mField.isNull() || mField.deviceIndependentSize() != QSizeF(size())
            || mField.devicePixelRatio() != ratio) {
            // RGB32 has no transparency, so the corners outside the rounded field need a real
            // colour: the bar's, or white until one has been set.
            QImage field((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
            field.setDevicePixelRatio(ratio);
            field.fill(mBehindColor.isValid() ? mBehindColor : QColor(Qt::white));
            {
                // The inner block ends this painter before the image is moved into the pixmap.
                QPainter painter(&field);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(mFieldColor);
                painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
            }
            mField = QPixmap::fromImage(std::move(field));
        }
        {
            // This painter must also end first, since QLineEdit opens its own on the same widget
            // and Qt allows one at a time.
            QPainter painter(this);
            painter.drawPixmap(0, 0, mField);
        }
        QLineEdit::paintEvent(event);
    }

private:
    QColor mFieldColor;
    QColor mBehindColor;
    QPixmap mField;
};

// A result row: the city's name, drawn by the row itself from a layout the
// screen keeps. The content view stays empty and hidden, so a keystroke that
// changes a row's name repaints that one widget, not a cell, its content view
// and a label in it (this is most of a keystroke's paint). A child would cover
// the name, so the row draws its own pressed look instead of a
// selected-background view; its accessible name is the city's.
class CityNameCell : public platform::TableViewCell
{
public:
    CityNameCell() : platform::TableViewCell(Style::Default, kCellIdentifier)
    {
        contentView()->hide();
        setSelectionStyle(SelectionStyle::None);
        setFont(platform::View::systemFont(18));
        platform::View::setBackgroundColor(this, Qt::transparent);
    }

    void setName(const QStaticText &name, const QColor &color)
    {
        // A reused row that gets the same name and colour again is not repainted. The font needs
        // no check, as the constructor sets it once.
        if (name.text() == mName.text() && color == mColor)
            return;
        mName = name;
        mColor = color;
        setAccessibleName(name.text());
        update();
    }

    void setHighlighted(bool highlighted, bool animated = false) override
    {
        const bool was = pressed();
        platform::TableViewCell::setHighlighted(highlighted, animated);
        // Only a change of look repaints: a selected row that loses its highlight still looks
        // pressed and is left alone.
        if (was != pressed())
            update();
    }

    void setSelected(bool selected, bool animated = false) override
    {
        const bool was = pressed();
        platform::TableViewCell::setSelected(selected, animated);
        if (was != pressed())
            update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (pressed())
            painter.fillRect(rect(), platform::View::selectionColor());
        painter.setPen(mColor);
        const QRect area = rect().adjusted(kMargin, 0, -kMargin, 0);
        const QSizeF size = mName.size();
        // The name starts at the left margin, and the clip keeps a long one out of the right
        // margin. It is set only when needed.
        if (size.width() > area.width())
            painter.setClipRect(area);
        // Centres the text vertically: in a row 44 high, a layout 22 high starts at 11.
        painter.drawStaticText(QPointF(area.left(), area.top() + (area.height() - size.height()) / 2), mName);
    }

private:
    bool pressed() const { return isHighlighted() || isSelected(); }

    static constexpr int kMargin = 15;
    QStaticText mName;
    QColor mColor;
};

// Sets the text colours of a widget; nothing when they are already so (a
// reused cell keeps its palette).
void setTextColor(QWidget *widget, const QColor &color)
{
    const QPalette &current = widget->palette();
    if (current.color(QPalette::WindowText) == color && current.color(QPalette::Text) == color
        && current.color(QPalette::ButtonText) == color)
        return;
    // A copy to change; current above only refers to the widget's own palette.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    // Labels draw with WindowText, edit fields with Text and buttons with ButtonText, so setting
    // all three serves each kind of widget.
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

AddSearchViewController::AddSearchViewController(QObject *parent) : BaseModalViewController(parent)
{
    setTitle(QStringLiteral("添加城市"));
}

AddSearchViewController::~AddSearchViewController()
{
    // The table may still be alive here and holds this controller as its data source and delegate,
    // so both links are cut before the controller goes.
    if (mListTable) {
        mListTable->setDataSource(nullptr);
        mListTable->setDelegate(nullptr);
    }
}

void AddSearchViewController::loadView()
{
    auto *view = new SearchScreenView;
    view->setObjectName(QStringLiteral("AddSearchViewController"));
    view->resize(375, 667);
    view->onResize = [this] { layoutContent(); };
    setView(view);

    mBar = new QWidget(view);
    mBar->setObjectName(QStringLiteral("searchBar"));
    mTitleLabel = new platform::Label(mBar);
    mTitleLabel->setObjectName(QStringLiteral("searchBarTitleLabel"));
    mTitleLabel->setAlignment(Qt::AlignCenter);
    QFont font = mTitleLabel->font();
    font.setPixelSize(12);
    mTitleLabel->setFont(font);
    mSearchBar = new SearchField(mBar);
    mSearchBar->setObjectName(QStringLiteral("pSearchBar"));
    mSearchBar->setClearButtonEnabled(true);
    mCancelButton = new QPushButton(QStringLiteral("取消"), mBar);
    mCancelButton->setObjectName(QStringLiteral("cancelButton"));
    mCancelButton->setFlat(true);
    mListTable = new platform::TableView(view);
    mListTable->setObjectName(QStringLiteral("listTable"));
    mListTable->setRowHeight(kRowHeight);

    connect(mSearchBar, &QLineEdit::textChanged, this, &AddSearchViewController::searchBarTextDidChange);
    connect(mSearchBar, &QLineEdit::returnPressed, this, &AddSearchViewController::searchBarSearchButtonClicked);
    connect(mCancelButton, &QPushButton::clicked, this, &AddSearchViewController::searchBarCancelButtonClicked);
    layoutContent();
}

void AddSearchViewController::viewDidLoad()
{
    mTitleLabel->setText(QStringLiteral("通过名称、拼音、区号检索并添加城市"));
    BaseModalViewController::viewDidLoad();
    configureSearchBar();
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night")) {
            configureSearchBar();
            // Rows get their text colour in cellForRow(), so new bar colours alone would leave the
            // old colour in the list.
            mListTable->reloadData();
        }
    });
    mListTable->setDataSource(this);
    mListTable->setDelegate(this);
    mListTable->reloadData();
}

void AddSearchViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    layoutContent();
    mSearchBar->setFocus(Qt::OtherFocusReason);
}

bool AddSearchViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor AddSearchViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void AddSearchViewController::configureSearchBar()
{
    const Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(view(), settings->backgroundColor());
    platform::View::setBackgroundColor(mListTable, settings->backgroundColor());
    mListTable->setSeparatorColor(settings->seperateColor());
    setTextColor(mTitleLabel, settings->frontColor());
    platform::View::setBackgroundColor(mBar, settings->backgroundColor());
    // The cast relies on loadView() having made a SearchField. The call comes before the palette
    // is copied below, so that the copy already has the clear base; the other order would put the
    // old base back.
    static_cast<SearchField *>(mSearchBar.data())->setFieldColors(settings->blockColor(), settings->backgroundColor());
    QPalette field = mSearchBar->palette();
    field.setColor(QPalette::Text, settings->frontColor());
    mSearchBar->setPalette(field);
    setTextColor(mCancelButton, settings->frontColor());
}

void AddSearchViewController::layoutContent()
{
    // A resize can arrive before loadView() has made the bar, and is then ignored; loadView() ends
    // with a layout of its own.
    QWidget *host = view();
    if (!host || !mBar)
        return;
    const int top = isHandleCustomTopView() ? kStatusBarHeight : 0;
    const int width = host->width();
    mBar->setGeometry(0, top, width, kTitleHeight + kBarHeight);
    mTitleLabel->setGeometry(0, 2, width, kTitleHeight);
    // Positions of the field and button are relative to the bar, not the screen. At a width of 375
    // the field runs from 8 to 303 and the button from 307 to 371.
    mSearchBar->setGeometry(8, kTitleHeight + 6, qMax(0, width - 80), kBarHeight - 12);
    mCancelButton->setGeometry(width - 68, kTitleHeight, 64, kBarHeight);
    const int tableTop = top + kTitleHeight + kBarHeight;
    mListTable->setGeometry(0, tableTop, width, qMax(0, host->height() - tableTop));
}

void AddSearchViewController::searchBarTextDidChange(const QString &text)
{
    // "0" or "0" and one more digit: too short an area code to list.
    if (text.startsWith(u'0') && text.size() <= 2)
        mFiltered.clear();
    else
        filterContentForSearchText(text);
    // The reload follows the clearing case too, so the rows of an earlier search go away.
    if (mListTable)
        mListTable->reloadData();
}

void AddSearchViewController::filterContentForSearchText(const QString &text, const QString &scope)
{
    Q_UNUSED(scope)
    mFiltered.clear();
    // An empty text lists nothing and does not reach the database.
    if (text.isEmpty())
        return;
    mFiltered = WeatherCityListDB::defaultDB()->searchCities(text);
}

void AddSearchViewController::searchBarSearchButtonClicked()
{
    // The keyboard goes; the cancel button stays usable.
    if (mSearchBar)
        mSearchBar->clearFocus();
    if (mCancelButton)
        mCancelButton->setEnabled(true);
}

void AddSearchViewController::searchBarCancelButtonClicked()
{
    disVisable(std::nullopt);
}

// A row means a city was picked, and std::nullopt that the user cancelled. With a delegate set,
// the screen does not dismiss itself; that is left to the delegate.
void AddSearchViewController::disVisable(const std::optional<QVariantMap> &row)
{
    if (mDelegate) {
        mDelegate->SearchViewController(this, row);
        return;
    }
    dismissViewController(true);
}

int AddSearchViewController::numberOfRows(platform::TableView *, int)
{
    return int(mFiltered.size());
}

platform::TableViewCell *AddSearchViewController::cellForRow(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<CityNameCell *>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new CityNameCell;
    // value() gives an empty map for a row outside the list, so the cell then shows an empty name
    // where at() would assert.
    cell->setName(nameLayout(mFiltered.value(indexPath.row).value(QStringLiteral("city_name")).toString(), cell->font()),
                  Settings::defaultSetting()->frontColor());
    return cell;
}

// Layouts are kept by name alone, which holds only while every caller passes the same font, as the
// rows here do. A second font would need to be part of the key.
QStaticText AddSearchViewController::nameLayout(const QString &name, const QFont &font)
{
    if (const auto known = mNameLayouts.constFind(name); known != mNameLayouts.cend())
        return *known;
    // When 512 names are held, the next new one empties the whole store. Rows on screen are
    // unaffected, because each keeps its own QStaticText.
    if (mNameLayouts.size() >= kMaxNameLayouts)
        mNameLayouts.clear();
    QStaticText text(name);
    // Plain text stops Qt from testing whether a name is rich text.
    text.setTextFormat(Qt::PlainText);
    // Does the layout work now for an unscaled painter with this font; drawing under another font
    // or transform would make Qt lay the text out again.
    text.prepare(QTransform(), font);
    mNameLayouts.insert(name, text);
    return text;
}

qreal AddSearchViewController::heightForRow(platform::TableView *, const platform::IndexPath &)
{
    return kRowHeight;
}

void AddSearchViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    // The keyboard goes even when the row turns out to be out of range.
    if (mSearchBar)
        mSearchBar->clearFocus();
    if (indexPath.row < 0 || indexPath.row >= mFiltered.size())
        return;
    // A copy, since mFiltered may be refilled before the delayed call runs.
    const QVariantMap row = mFiltered.at(indexPath.row);
    tableView->deselectRow(indexPath, true);
    // disVisable() can close this screen, so it waits until the table's own selection call has
    // returned.
    platform::Delayed::nextTurn(this, [this, row] { disVisable(row); });
}
