#pragma once

// The loading state of a list screen's pull-to-refresh base, for the
// delegates that stand in for the screen in the tests of its model (the
// board directory's, a topic list's loader): entering the state is counted
// and asks the model to reload, unless the state is already on; the
// "refresh failed" tips are counted.

template <class Delegate>
class RecordingLoadingState : public Delegate
{
public:
    bool loading = false;
    int loadingStarts = 0;
    int errorTips = 0;

    bool isLoading() override { return loading; }
    void startLoading() override
    {
        if (loading)
            return;
        loading = true;
        ++loadingStarts;
        reload();
    }
    void stopLoading() override { loading = false; }
    void loadErrorPage() override { ++errorTips; }

protected:
    // What entering the state asks of the model.
    virtual void reload() = 0;
};
