#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace platform {

class TableView;

// A table row. Subclasses put their views in contentView() with absolute
// frames (or layouts); the built-in labels and image view are made on first
// use and laid out by layoutSubviews() according to the style.
//
// A cell is reused: the table keeps cells that scrolled out of view by their
// reuse identifier and hands them out again through dequeueReusableCell,
// after prepareForReuse().
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return mStyle; }
    QString reuseIdentifier() const { return mReuseIdentifier; }

    QWidget *contentView() const { return mContentView; }
    QLabel *textLabel();
    // Null for the Default style, which has none.
    QLabel *detailTextLabel();
    QLabel *imageView();

    // Behind the content, over the cell's own background colour (white at
    // first); none by default. Owned; replacing deletes the old one.
    QWidget *backgroundView() const { return mBackgroundView; }
    void setBackgroundView(QWidget *view);
    // Shown behind the content while the cell is highlighted or selected;
    // made from the selection style on first use when none is set.
    QWidget *selectedBackgroundView();
    void setSelectedBackgroundView(QWidget *view);

    SelectionStyle selectionStyle() const { return mSelectionStyle; }
    void setSelectionStyle(SelectionStyle style);

    AccessoryType accessoryType() const { return mAccessoryType; }
    void setAccessoryType(AccessoryType type);
    // A custom accessory replaces the type's; owned.
    QWidget *accessoryView() const { return mAccessoryView; }
    void setAccessoryView(QWidget *view);

    bool isSelected() const { return mSelected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return mHighlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

    // Places the content view, accessory and built-in labels; runs on every
    // resize and when the accessory or style parts change.
    virtual void layoutSubviews();

    // The table showing the cell, or null.
    TableView *tableView() const;

Q_SIGNALS:
    void accessoryButtonTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableView;

    void updateSelectionLook();
    void setSeparator(bool visible, const QColor &color);
    int accessoryWidth() const;

    Style mStyle;
    QString mReuseIdentifier;
    QWidget *mContentView = nullptr;
    QLabel *mTextLabel = nullptr;
    QLabel *mDetailLabel = nullptr;
    QLabel *mImageView = nullptr;
    QPointer<QWidget> mBackgroundView;
    QPointer<QWidget> mSelectedBackgroundView;
    bool mCustomSelectedBackground = false;
    SelectionStyle mSelectionStyle = SelectionStyle::Blue;
    AccessoryType mAccessoryType = AccessoryType::None;
    QPointer<QWidget> mAccessoryView;
    QWidget *mBuiltInAccessory = nullptr;
    QWidget *mSeparator = nullptr;
    bool mSelected = false;
    bool mHighlighted = false;
    QPointer<TableView> mTableView;
};

} // namespace platform
