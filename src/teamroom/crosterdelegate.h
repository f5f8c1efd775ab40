#ifndef CROSTERDELEGATE_H
#define CROSTERDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints the roster's rows and sizes them: a team row is one line of blue
// text; a member row shows portrait, name, local time, status icon and
// activity picture, and either when the member last worked or, for a
// working member, the expand/collapse arrow and the memo. An expanded
// working member's row grows to show the latest snapshot with the camera
// picture over its corner, a menu arrow and the team name.
//
// The hit tests answer the view's mouse handling; the only role written is
// the collapsed flag (switchState). Keeps nothing per row.
class CRosterDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum UserNameDrawMode : int { FirstNameMode = 0, LastNameMode = 1, UserNameMode = 2 };
    Q_ENUM(UserNameDrawMode)
    enum UserNameReductionBehaviour : int { ReduceWhenNeeded = 0, AlwaysReduce = 1 };
    Q_ENUM(UserNameReductionBehaviour)

    explicit CRosterDelegate(QObject *parent = nullptr);
    ~CRosterDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The expand/collapse arrow of a working member; when hit, toggles the
    // collapsed flag through the model.
    bool switchState(const QRect &rect, const QPoint &pos, const QModelIndex &index, QAbstractItemModel *model) const;
    bool isOverWebcamImage(const QRect &rect, const QPoint &pos, const QModelIndex &index) const;
    bool isOverScreenImage(const QRect &rect, const QPoint &pos, const QModelIndex &index) const;
    bool isOverActivityImage(const QPoint &pos, QAbstractItemView *view, const QModelIndex &index) const;
    bool isOverMenuArrow(const QRect &rect, const QPoint &pos, const QModelIndex &index) const;
    void emitSizeHintChanged(const QModelIndex &index);

    UserNameDrawMode userNameDrawMode() const { return mUserNameDrawMode; }
    UserNameReductionBehaviour userNameReductionBehaviour() const { return mUserNameReductionBehaviour; }

    // The member's name as the row shows it in the given option: the shown
    // name, or the reduced one when it does not fit or always reduce is on.
    QString nameText(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The name in the current draw mode (the JID when that is empty), and
    // its shortened form ("J. Smith", "Smith, J.").
    QString shownName(const QModelIndex &index) const;
    QString reducedName(const QString &name) const;
    // "Last worked: " with the time, and the date before it unless today.
    static QString lastWorkedText(const QString &secondsSinceEpoch);

public slots:
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    void setUserNameDrawMode(CRosterDelegate::UserNameDrawMode mode);
    void setUserNameReductionBehabiour(CRosterDelegate::UserNameReductionBehaviour behaviour);

private:
    void paintTeam(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintMember(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Height of the last activity picture painted or tested; places the
    // snapshot of an expanded row.
    mutable int activityImageHeight = 0;
    // Width of the last status icon painted; places the local time's tip.
    mutable int statusIconWidth = 0;
    UserNameDrawMode mUserNameDrawMode = FirstNameMode;
    UserNameReductionBehaviour mUserNameReductionBehaviour = ReduceWhenNeeded;

    QPixmap mNotificationPixmap;
    QPixmap mExpandedArrow;
    QPixmap mCollapsedArrow;
    QPixmap mMenuArrow;
    QPixmap mNoScreenshot;
};

#endif // CROSTERDELEGATE_H
