/*
 * Shows a row of forecast days, one grid column per slot, each with date, icon, weather, two
 * temperatures and wind. The constructor builds the labels once and keeps them in mSlots;
 * updateWeatherInfo() then only changes their contents, and reSet() blanks them. Colours are
 * applied separately by recolor(), so a change of theme needs no new weather data.
 */
#include "weather/CellPage.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "weather/WDSetting.h"
#include "weather/WDUtility.h"

#include <QGridLayout>

namespace {

constexpr int kIconSize = 44;

QLabel *label(QWidget *parent, const QString &name, int pixelSize)
{
    auto *l = new platform::Label(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    return l;
}

} // namespace

CellPage::CellPage(QWidget *parent) : CellPage(kSlots, parent) {}

CellPage::CellPage(int slotCount, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CellPage"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setVerticalSpacing(6);
    for (int i = 0; i < slotCount; ++i) {
        // Object names count from 1 while columns count from 0: the first slot's labels are
        // "mDay1", "mIcon1" and so on.
        const QString n = QString::number(i + 1);
        Slot slot;
        slot.mDay = label(this, QStringLiteral("mDay") + n, 12);
        slot.mIcon = label(this, QStringLiteral("mIcon") + n, 12);
        slot.mIcon->setFixedSize(kIconSize, kIconSize);
        // Pixmaps of other sizes are scaled to the fixed 44 × 44 label.
        slot.mIcon->setScaledContents(true);
        slot.mWeather = label(this, QStringLiteral("mWeather") + n, 13);
        slot.mWeather->setWordWrap(true);
        slot.mFeng = label(this, QStringLiteral("mFeng") + n, 11);
        slot.mFeng->setWordWrap(true);
        slot.mH = label(this, QStringLiteral("mH") + n, 15);
        slot.mL = label(this, QStringLiteral("mL") + n, 15);
        int row = 0;
        layout->addWidget(slot.mDay, row++, i);
        layout->addWidget(slot.mIcon, row++, i, Qt::AlignHCenter);
        layout->addWidget(slot.mWeather, row++, i);
        layout->addWidget(slot.mH, row++, i);
        layout->addWidget(slot.mL, row++, i);
        layout->addWidget(slot.mFeng, row++, i);
        // Equal stretch gives the columns equal shares of spare width.
        layout->setColumnStretch(i, 1);
        mSlots << slot;
    }
    // The labels take rows 0 to 5, so the empty row 6 absorbs spare height and keeps them at the
    // top. Another label per slot would have to move this number.
    layout->setRowStretch(6, 1);
    setProperty("index", 0);
    recolor();
}

int CellPage::index() const
{
    return property("index").toInt();
}

void CellPage::setIndex(int index)
{
    // The index lives in a dynamic property, which the constructor starts at 0. Setting it does
    // not refresh the labels.
    setProperty("index", index);
}

void CellPage::recolor()
{
    const QColor color = Settings::defaultSetting()->frontColor();
    for (const Slot &slot : std::as_const(mSlots)) {
        // mIcon is left out because it shows a pixmap, which the text colour does not affect.
        for (QLabel *l : {slot.mDay, slot.mWeather, slot.mFeng, slot.mH, slot.mL}) {
            QPalette palette = l->palette();
            palette.setColor(QPalette::WindowText, color);
            l->setPalette(palette);
        }
    }
}

void CellPage::reSet()
{
    for (const Slot &slot : std::as_const(mSlots)) {
        for (QLabel *l : {slot.mDay, slot.mIcon, slot.mWeather, slot.mFeng, slot.mH, slot.mL})
            l->clear();
    }
}

void CellPage::updateWeatherInfo(const UCityInfoPtr &city)
{
    // Without a city the labels are cleared, so the previous city's weather does not stay on
    // screen.
    if (!city) {
        reSet();
        return;
    }
    // Both flags are read once, so all slots of one update agree on day or night and on the unit.
    const bool day = WDUtility::getChinaDay();
    const bool celsius = WDSetting::getTempUnitFlag();
    // If the two offsets add up to 1, slots 0, 1 and 2 show day indexes 1, 2 and 3.
    const int first = city->justtingSetOff() + firstDayFromToday();
    for (int i = 0; i < mSlots.size(); ++i) {
        const Slot &slot = mSlots.at(i);
        const int d = first + i;
        slot.mDay->setText(city->weatherDateOfIndex(d));
        const QString state = day ? city->weatherAMStateOfIndex(d) : city->weatherPMStateOfIndex(d);
        // The night argument is the reverse of day, matching the daytime or night-time state
        // picked just above.
        slot.mIcon->setPixmap(QPixmap::fromImage(WDUtility::ImageOfWeatherState(state, !day)));
        slot.mWeather->setText(city->weatherStateOfIndex(d, day));
        slot.mFeng->setText(city->weatherWindOfIndex(d));
        slot.mH->setText(city->weatherAMTempStringOfIndex(d, celsius));
        slot.mL->setText(city->weatherPMTempStringOfIndex(d, celsius));
    }
}
