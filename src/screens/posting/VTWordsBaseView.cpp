#include "screens/posting/VTWordsBaseView.h"

#include "screens/posting/BBSComWordManager.h"

VTWordsBaseView::VTWordsBaseView(QWidget *parent) : QWidget(parent) {}

VTWordsBaseView::~VTWordsBaseView() = default;

void VTWordsBaseView::loadDataSource()
{
    bool changed = false;
    if (!mFixed) {
        mFixed = BBSComWordManager::initWithPath(BBSComWordManager::fixedWordsPath());
        changed |= bool(mFixed);
    }
    if (!mCustom) {
        mCustom = BBSComWordManager::customWordManager();
        changed |= bool(mCustom);
    }
    if (changed)
        dataSourceChanged();
}

void VTWordsBaseView::reloadDataSource()
{
    mFixed.reset();
    mCustom.reset();
    loadDataSource();
    // Lists that could not be made anew are gone from the view as well.
    if (!mFixed && !mCustom)
        dataSourceChanged();
}

bool VTWordsBaseView::updateCuostomDataSource()
{
    return mCustom && mCustom->update();
}

void VTWordsBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    loadDataSource();
}
