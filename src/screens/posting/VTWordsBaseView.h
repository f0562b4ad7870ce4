#pragma once

#include "screens/posting/BBSComWord.h"

#include <QList>
#include <QWidget>
#include <memory>

class BBSComWordManager;

// The two stock-phrase lists a phrase view shows: the fixed phrases shipped
// with the application (mCWM) and the reader's own (mCustomWM, in
// Documents, copied there from the shipped starting set when missing).
// Each layout pass makes whichever list is still missing; one that cannot be
// read stays missing and is tried again on the next pass.
class VTWordsBaseView : public QWidget
{
    Q_OBJECT
public:
    explicit VTWordsBaseView(QWidget *parent = nullptr);
    ~VTWordsBaseView() override;

    BBSComWordManager *mCWM() const { return mFixed.get(); }
    BBSComWordManager *mCustomWM() const { return mCustom.get(); }

    // Makes each missing list.
    void loadDataSource();
    // Drops both lists and makes both anew from their files.
    void reloadDataSource();
    // Writes the reader's list back to its file; false when there is no such
    // list or the write failed.
    bool updateCuostomDataSource();
    // The phrases the view lists; none in the base.
    virtual QList<BBSComWordPtr> dataSources() const { return {}; }

protected:
    // A list was made or dropped: what shows the phrases refreshes.
    virtual void dataSourceChanged() {}
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<BBSComWordManager> mFixed;
    std::unique_ptr<BBSComWordManager> mCustom;
};
