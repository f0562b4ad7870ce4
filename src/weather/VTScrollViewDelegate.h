#pragma once

class QWidget;
class VTCustomScrollView;

// The data source and listener of a paging scroll view.
class VTScrollViewDelegate
{
public:
    virtual ~VTScrollViewDelegate() = default;
    virtual int pageCountsAtVTScrollView(VTCustomScrollView *view) = 0;
    // A new page (a widget with an "index" the scroll view sets).
    virtual QWidget *pageViewForVTScrollView(VTCustomScrollView *view) = 0;
    virtual void VTScrollView_WillShowPage(VTCustomScrollView *view, QWidget *page, int index) = 0;
    virtual void VTScrollView_DidShowPageForIndex(VTCustomScrollView *view, int index) {}
};
