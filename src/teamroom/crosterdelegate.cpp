#include "crosterdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include "core/imagehelpers.h"
#include "core/trace.h"
#include "core/zirko.h"
#include "teamroom/crostermodel.h"

namespace {
const QString TimeFormat = QStringLiteral("hh:mm");
const int TeamBlue = qRgb(64, 112, 196);

QFont withSize(QFont font, int points, bool bold = false)
{
    font.setPointSize(points);
    if (bold)
        font.setBold(true);
    return font;
}

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

QPixmap pixmapOf(const QModelIndex &index, int role)
{
    const QImage image = index.data(role).value<QImage>();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

bool working(const QModelIndex &index)
{
    return index.data(CRosterModel::WorkModeRole).toInt() == 1;
}

bool expanded(const QModelIndex &index)
{
    return working(index) && index.data(CRosterModel::CollapsedRole).toInt() == 0;
}

bool active(const QModelIndex &index)
{
    return index.data(CRosterModel::StatusRole).toInt() != Zirko::Offline || working(index);
}

QColor textColour(const QModelIndex &index)
{
    return active(index) ? QColor(Qt::black) : QColor(Qt::gray);
}

// The member's local time as "hh:mm"; empty while it is not known. The
// value already carries the member's offset: its clock fields are shown.
QString localTimeText(const QModelIndex &index)
{
    const QDateTime time = index.data(CRosterModel::LocalTimeRole).toDateTime();
    return time.isNull() ? QString() : time.time().toString(TimeFormat);
}

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

QRect menuArrowArea(const QRect &rect, int top, const QPixmap &arrow)
{
    // x = 5 of the viewport: the arrow does not move with the tree's indent.
    const QRect column(5, top, 43, rect.bottom() - top + 1);
    return QApplication::style()->itemPixmapRect(column, Qt::AlignRight | Qt::AlignCenter, arrow);
}

// Where the camera picture and the snapshot are hit-tested.
QPoint snapshotCorner(const QRect &rect)
{
    return QPoint(qMax(0, rect.left() + rect.width() - 99), qMax(0, rect.top() + rect.height() - 74));
}
} // namespace

CRosterDelegate::CRosterDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , mNotificationPixmap(resourcePixmap(QStringLiteral("event_notification.png")))
    , mExpandedArrow(resourcePixmap(QStringLiteral("group_expanded_arrow.png")))
    , mCollapsedArrow(resourcePixmap(QStringLiteral("group_collapsed_arrow.png")))
    , mMenuArrow(resourcePixmap(QStringLiteral("status_down_arrow_hot.png")))
    , mNoScreenshot(noScreenshotPixmap())
{
}

CRosterDelegate::~CRosterDelegate() = default;

void CRosterDelegate::setUserNameDrawMode(CRosterDelegate::UserNameDrawMode mode)
{
    mUserNameDrawMode = mode;
}

void CRosterDelegate::setUserNameReductionBehabiour(CRosterDelegate::UserNameReductionBehaviour behaviour)
{
    mUserNameReductionBehaviour = behaviour;
}

void CRosterDelegate::emitSizeHintChanged(const QModelIndex &index)
{
    emit sizeHintChanged(index);
}

QString CRosterDelegate::shownName(const QModelIndex &index) const
{
    QString name;
    switch (mUserNameDrawMode) {
    case LastNameMode: {
        name = index.data(Qt::DisplayRole).toString().trimmed();
        QStringList parts = name.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (parts.size() > 1) {
            const QString first = parts.takeFirst();
            name = (parts.join(QLatin1Char(' ')) + QStringLiteral(", ") + first).trimmed();
        }
        break;
    }
    case UserNameMode:
        name = index.data(CRosterModel::UserIdRole).toString();
        break;
    case FirstNameMode:
    default:
        name = index.data(Qt::DisplayRole).toString();
        break;
    }
    return name.isEmpty() ? index.data(CRosterModel::JidRole).toString() : name;
}

QString CRosterDelegate::reducedName(const QString &name) const
{
    if (mUserNameDrawMode == UserNameMode || name.isEmpty())
        return name;
    QStringList parts = name.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() == 1)
        return name;
    const int shortened = mUserNameDrawMode == LastNameMode ? parts.size() - 1 : 0;
    if (parts.at(shortened).isEmpty())
        return name;
    parts[shortened] = parts.at(shortened).left(1) + QLatin1Char('.');
    QString joined;
    for (const QString &part : parts)
        joined += part + QLatin1Char(' ');
    return joined.trimmed();
}

QString CRosterDelegate::nameText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect &row = option.rect;
    const QFont nameFont = withSize(option.font, 9, true);
    const QString name = shownName(index);
    int available = (row.right() - (row.left() + 55) + 1)
        - (index.data(CRosterModel::StatusIconRole).value<QImage>().width() + 107);
    const QString time = localTimeText(index);
    if (!time.isEmpty())
        available -= QFontMetrics(withSize(option.font, 8, true)).horizontalAdvance(time);
    if (index.data(CRosterModel::NotificationRole).toBool())
        available -= mNotificationPixmap.width() + 4;
    if (mUserNameReductionBehaviour == AlwaysReduce
        || QFontMetrics(nameFont).tightBoundingRect(name + QLatin1Char(' ')).width() >= available)
        return reducedName(name);
    return name;
}

QString CRosterDelegate::lastWorkedText(const QString &secondsSinceEpoch)
{
    const QDateTime when = QDateTime::fromSecsSinceEpoch(qint64(secondsSinceEpoch.toULongLong()), Qt::UTC).toLocalTime();
    const QString format = when.date() == QDate::currentDate() ? TimeFormat : QStringLiteral("dd.MM.yyyy hh:mm");
    return QStringLiteral("Last worked: ") + when.toString(format);
}

void CRosterDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Background, selection and the row's border come from the view's style sheet.
    styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
    if (index.data(CRosterModel::TypeRole).toInt() != 0)
        paintTeam(painter, option, index);
    else
        paintMember(painter, option, index);
}

void CRosterDelegate::paintTeam(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setFont(withSize(option.font, 9));
    painter->setPen(QColor(TeamBlue));
    const QString text = QLatin1Char(' ') + index.data(Qt::DisplayRole).toString();
    const QString shown = option.fontMetrics.elidedText(text, option.textElideMode, option.rect.width());
    painter->drawText(option.rect, Qt::AlignVCenter, shown);
    painter->restore();
}

void CRosterDelegate::paintMember(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyle *style = styleOf(option);
    const QRect &row = option.rect;
    const int L = row.left();
    const int T = row.top();
    const QFont font8 = withSize(option.font, 8);
    const int h8 = lineHeight(font8);
    const QColor colour = textColour(index);
    const bool isWorking = working(index);
    const bool isExpanded = expanded(index);
    painter->save();

    // Portrait.
    const QImage avatar = index.data(CRosterModel::AvatarRole).value<QImage>();
    if (!avatar.isNull())
        painter->drawImage(QPoint(L + 5, T + 5),
                           avatar.scaled(43, 43, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    // Name, with the bell of a notification rule before it.
    {
        QRect text(QPoint(L + 55, T + 5), row.bottomRight());
        if (index.data(CRosterModel::NotificationRole).toBool()) {
            painter->drawPixmap(text.topLeft(), mNotificationPixmap);
            text.setLeft(text.left() + mNotificationPixmap.width() + 4);
        }
        painter->setFont(withSize(option.font, 9, true));
        painter->setPen(colour);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, nameText(option, index));
    }

    // Second line: the switch of a working member, else when the member last worked.
    {
        const QRect line(QPoint(L + 60, T + h8 + h8 / 2 + 8), row.bottomRight());
        if (isWorking) {
            painter->drawPixmap(line.topLeft(), isExpanded ? mExpandedArrow : mCollapsedArrow);
        } else {
            const QString lastWorked = index.data(CRosterModel::LastWorkedRole).toString();
            if (!lastWorked.isEmpty()) {
                painter->setFont(font8);
                painter->setPen(colour);
                painter->drawText(line, Qt::AlignLeft, lastWorkedText(lastWorked));
            }
        }
    }

    // Top right: activity picture, status icon, local time.
    {
        QRect corner = row.adjusted(5, 5, -5, 0);
        const QPixmap activity = pixmapOf(index, CRosterModel::ActivityImageRole);
        style->drawItemPixmap(painter, corner, Qt::AlignRight | Qt::AlignTop, activity);
        activityImageHeight = activity.height();
        corner.setRight(corner.right() - (activity.width() + 3));
        const QPixmap icon = pixmapOf(index, CRosterModel::StatusIconRole);
        style->drawItemPixmap(painter, corner, Qt::AlignRight | Qt::AlignTop, icon);
        statusIconWidth = icon.width();
        const QString time = localTimeText(index);
        if (!time.isEmpty()) {
            corner.setRight(corner.right() - (icon.width() + 3));
            painter->setFont(font8);
            painter->setPen(colour);
            painter->drawText(corner, Qt::AlignRight | Qt::AlignTop, time);
        }
    }

    if (isWorking) {
        if (isExpanded) {
            const QRect snapshot = row.adjusted(5, activityImageHeight + 8, -5, 0);
            const QImage screen = index.data(CRosterModel::ScreenImageRole).value<QImage>();
            const QPixmap shot = screen.isNull() ? mNoScreenshot : QPixmap::fromImage(screen);
            style->drawItemPixmap(painter, snapshot, Qt::AlignRight | Qt::AlignTop,
                                  shot.scaled(96, 74, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            const QImage camera = index.data(CRosterModel::CameraImageRole).value<QImage>();
            if (!camera.isNull()) {
                const QRect column(snapshot.right() - 95, snapshot.top(), 96, snapshot.height());
                style->drawItemPixmap(painter, column, Qt::AlignLeft | Qt::AlignTop,
                                      QPixmap::fromImage(camera.scaled(48, 37, Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation)));
            }
        }

        // Memo: wrapped beside the snapshot in an expanded row, one line otherwise.
        const QString memo = index.data(CRosterModel::MemoRole).toString();
        QRect memoRect(QPoint(L + 73, T + 5 + h8 + h8 / 2), row.bottomRight());
        painter->setFont(font8);
        painter->setPen(Qt::black);
        const QFontMetrics fm8(font8);
        if (isExpanded) {
            memoRect.setRight(L + row.width() - 107);
            const QRect teamRect(55, T, row.width() - 55 - 101, row.height());
            const QString team = option.fontMetrics.elidedText(
                index.data(CRosterModel::GroupNameRole).toString().isEmpty()
                    ? tr("<unknown>") : index.data(CRosterModel::GroupNameRole).toString(),
                option.textElideMode, 2 * teamRect.width());
            const int teamHeight
                = fm8.boundingRect(teamRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, team).height();
            memoRect.setHeight(memoRect.height() - (teamHeight > h8 + 2 * fm8.leading() ? 2 * h8 : h8));
            const int lines = qMax(1, memoRect.height() / h8);
            painter->drawText(memoRect,
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere | Qt::TextJustificationForced,
                              fm8.elidedText(memo, Qt::ElideRight, lines * memoRect.width()));

            // Menu arrow and team name.
            style->drawItemPixmap(painter, QRect(5, T + 48, 43, row.bottom() - (T + 48) + 1),
                                  Qt::AlignRight | Qt::AlignCenter, mMenuArrow);
            painter->setFont(withSize(option.font, 7));
            painter->setPen(Qt::gray);
            painter->drawText(teamRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, team);
        } else {
            const QString shown = fm8.horizontalAdvance(memo) > memoRect.width()
                ? fm8.elidedText(memo, option.textElideMode, memoRect.width())
                : memo;
            painter->drawText(memoRect, Qt::AlignLeft | Qt::AlignTop, shown);
        }
    }
    painter->restore();
}

QSize CRosterDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(CRosterModel::TypeRole).toInt() != 0)
        return QSize(0, QStyledItemDelegate::sizeHint(option, index).height());
    int width = QFontMetrics(boldFont(option.font)).tightBoundingRect(reducedName(shownName(index))).width() + 64
        + index.data(CRosterModel::StatusIconRole).value<QImage>().width() + 101;
    const QString time = localTimeText(index);
    if (!time.isEmpty())
        width += QFontMetrics(withSize(option.font, 8)).tightBoundingRect(time).width();
    const int height = expanded(index)
        ? index.data(CRosterModel::ActivityImageRole).value<QImage>().height() + 84
        : 53;
    return QSize(width, height);
}

bool CRosterDelegate::switchState(const QRect &rect, const QPoint &pos, const QModelIndex &index,
                                  QAbstractItemModel *model) const
{
    if (!working(index))
        return false;
    const QRect area(rect.left() + 60, rect.top() + lineHeight(QApplication::font()) + 8, 10, 10);
    qDebug() << Z_FUNC << ": rect == " << area;
    qDebug() << Z_FUNC << ": pos == " << pos;
    if (!area.contains(pos) || !model)
        return false;
    const int collapsed = index.data(CRosterModel::CollapsedRole).toInt();
    model->setData(index, collapsed != 0 ? 0 : 1, CRosterModel::CollapsedRole);
    return true;
}

bool CRosterDelegate::isOverWebcamImage(const QRect &rect, const QPoint &pos, const QModelIndex &index) const
{
    if (index.data(CRosterModel::CameraImageRole).value<QImage>().isNull() || !expanded(index))
        return false;
    return QRect(snapshotCorner(rect), QSize(48, 37)).contains(pos, true);
}

bool CRosterDelegate::isOverScreenImage(const QRect &rect, const QPoint &pos, const QModelIndex &index) const
{
    if (!expanded(index) || index.data(CRosterModel::ScreenImageRole).value<QImage>().isNull())
        return false;
    return QRect(snapshotCorner(rect), QSize(96, 74)).contains(pos);
}

bool CRosterDelegate::isOverActivityImage(const QPoint &pos, QAbstractItemView *view, const QModelIndex &index) const
{
    if (!view)
        return false;
    const QPixmap activity = pixmapOf(index, CRosterModel::ActivityImageRole);
    activityImageHeight = activity.height();
    const QRect corner = view->visualRect(index).adjusted(5, 5, -5, 0);
    return view->style()->itemPixmapRect(corner, Qt::AlignRight | Qt::AlignTop, activity).contains(pos);
}

bool CRosterDelegate::isOverMenuArrow(const QRect &rect, const QPoint &pos, const QModelIndex &index) const
{
    if (!expanded(index))
        return false;
    return menuArrowArea(rect, rect.top() + 43, mMenuArrow).contains(pos);
}

bool CRosterDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    if (!event || !view || !index.isValid() || index.data(CRosterModel::TypeRole).toInt() != 0) {
        QToolTip::hideText();
        return false;
    }
    const QRect &row = option.rect;
    const QPoint pos = event->pos();
    auto show = [&](const QString &text) {
        // Names, time zones and status texts come from the roster and the
        // server: shown as the characters they are, never as markup.
        const QString shown = Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
        QToolTip::showText(event->globalPos(), shown, view, row);
        return true;
    };

    const QString time = localTimeText(index);
    if (!time.isEmpty()) {
        const int timeWidth = QFontMetrics(withSize(option.font, 8)).horizontalAdvance(time);
        const QRect area(row.left() + row.width() - statusIconWidth - timeWidth - 107, row.top(), timeWidth,
                         option.fontMetrics.height());
        if (area.contains(pos))
            return show(index.data(CRosterModel::TimezoneRole).toString());
    }

    const QRect nameArea = view->style()->itemTextRect(option.fontMetrics, QRect(QPoint(row.left() + 55, row.top() + 5), row.bottomRight()),
                                                        Qt::AlignLeft | Qt::AlignTop, true, shownName(index));
    if (nameArea.contains(pos))
        return show(mUserNameDrawMode == UserNameMode ? index.data(Qt::DisplayRole).toString()
                                                      : index.data(CRosterModel::UserIdRole).toString());

    if (!index.data(CRosterModel::ActivityImageRole).value<QImage>().isNull()
        && isOverActivityImage(pos, view, index))
        return show(tr("Activity last 24 hours"));

    if (expanded(index)) {
        if (isOverMenuArrow(row, pos, index))
            return show(tr("Click for more options"));
        if (isOverScreenImage(row, pos, index))
            return show(tr("Snapshot taken at ")
                        + index.data(CRosterModel::SnapshotTimeRole).toTime().toString(TimeFormat));
    }

    const QImage icon = index.data(CRosterModel::StatusIconRole).value<QImage>();
    if (QRect(row.left() + row.width() - 104 - icon.width(), row.top() + 5, 101, icon.height()).contains(pos))
        return show(index.data(CRosterModel::StatusTextRole).toString());

    QToolTip::hideText();
    return false;
}
