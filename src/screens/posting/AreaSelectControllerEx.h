#pragma once

#include "screens/browse/ListViewController_iPhone.h"

class TopicSelectDelegate;

// The board directory as a picker: a tapped board closes the picker and
// goes to its delegate instead of opening the board's list.
class AreaSelectControllerEx : public ListViewController_iPhone
{
    Q_OBJECT
public:
    explicit AreaSelectControllerEx(QObject *parent = nullptr);
    ~AreaSelectControllerEx() override;

    TopicSelectDelegate *topicSelectDelegate() const { return mTopicSelectDelegate; }
    void setTopicSelectDelegate(TopicSelectDelegate *delegate) { mTopicSelectDelegate = delegate; }

    bool needAddImagBackButton() override { return true; }
    CategoryViewController *getCategoryController() override { return nullptr; }
    void didSelectTopic(const BBSTopicPtr &topic) override;

private:
    TopicSelectDelegate *mTopicSelectDelegate = nullptr;
};
