#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/posting/BBSComWord.h"
#include "screens/posting/VTWordsBaseView.h"

#include <QList>

class VTWordsView;

namespace platform {
class TableView;
}

class VTWordsViewInputDelegate
{
public:
    virtual ~VTWordsViewInputDelegate() = default;
    virtual void VTWordsViewInputObject(VTWordsView *view, const BBSComWordPtr &word) {}
};

// The stock-phrase panel the posting forms show in the keyboard's place:
// the reader's phrases, then the shipped fixed ones. A picked phrase goes to
// the delegate on the next turn of the event loop. The two lists are the
// base view's.
class VTWordsView : public VTWordsBaseView, public platform::TableViewDataSource, public platform::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;

    explicit VTWordsView(QWidget *parent = nullptr);
    ~VTWordsView() override;

    VTWordsViewInputDelegate *delegate() const { return mDelegate; }
    void setDelegate(VTWordsViewInputDelegate *delegate) { mDelegate = delegate; }
    platform::TableView *tableView() const { return mTableView; }

    // The reader's phrases followed by the fixed ones.
    QList<BBSComWordPtr> dataSources() const override;
    void update();
    void autoUpdate() { update(); }
    void updateBackground();

    // --- table ---
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void dataSourceChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    platform::TableView *mTableView;
    VTWordsViewInputDelegate *mDelegate = nullptr;
};
