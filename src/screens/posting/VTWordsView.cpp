#include "screens/posting/VTWordsView.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "screens/posting/BBSComWordManager.h"
#include "uikit/VTTableViewCell.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString kWordCellIdentifier = QStringLiteral("WordCell");

class WordCell : public VTTableViewCell
{
public:
    explicit WordCell(QWidget *parent = nullptr)
        : VTTableViewCell(Style::Default, kWordCellIdentifier, parent)
    {
        mTextLabel = new platform::Label(contentView());
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        mTextLabel->setGeometry(14, 0, qMax(0, contentView()->width() - 28), contentView()->height());
    }
    void updateBackground() override
    {
        VTTableViewCell::updateBackground();
        QPalette palette = mTextLabel->palette();
        palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontColor());
        mTextLabel->setPalette(palette);
    }
    QLabel *mTextLabel;
};

} // namespace

VTWordsView::VTWordsView(QWidget *parent) : VTWordsBaseView(parent), mTableView(new platform::TableView(this))
{
    setAutoFillBackground(true);
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    loadDataSource();
    updateBackground();
}

VTWordsView::~VTWordsView() = default;

QList<BBSComWordPtr> VTWordsView::dataSources() const
{
    QList<BBSComWordPtr> words;
    if (mCustomWM())
        words << mCustomWM()->getWords();
    if (mCWM())
        words << mCWM()->getWords();
    return words;
}

void VTWordsView::dataSourceChanged()
{
    mTableView->reloadData();
}

void VTWordsView::update()
{
    mTableView->reloadData();
}

void VTWordsView::updateBackground()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor());
    setPalette(palette);
}

void VTWordsView::resizeEvent(QResizeEvent *event)
{
    VTWordsBaseView::resizeEvent(event);
    updateBackground();
    mTableView->setGeometry(rect());
}

int VTWordsView::numberOfRows(platform::TableView *, int)
{
    return int(dataSources().size());
}

platform::TableViewCell *VTWordsView::cellForRow(platform::TableView *table,
                                                 const platform::IndexPath &indexPath)
{
    auto *cell = static_cast<WordCell *>(table->dequeueReusableCell(kWordCellIdentifier));
    if (cell)
        cell->mTextLabel->clear();
    else
        cell = new WordCell;
    const QList<BBSComWordPtr> words = dataSources();
    if (indexPath.row >= 0 && indexPath.row < words.size() && words[indexPath.row])
        // A phrase typed on several lines is listed on one.
        cell->mTextLabel->setText(words[indexPath.row]->des().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    cell->updateBackground();
    return cell;
}

qreal VTWordsView::heightForRow(platform::TableView *, const platform::IndexPath &)
{
    return kRowHeight;
}

void VTWordsView::didSelectRow(platform::TableView *table, const platform::IndexPath &indexPath)
{
    const QList<BBSComWordPtr> words = dataSources();
    if (indexPath.row >= 0 && indexPath.row < words.size() && mDelegate) {
        const BBSComWordPtr word = words[indexPath.row];
        QTimer::singleShot(0, this, [this, word] {
            if (mDelegate)
                mDelegate->VTWordsViewInputObject(this, word);
        });
    }
    table->deselectRow(indexPath, true);
}
